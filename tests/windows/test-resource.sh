#!/bin/sh
# Compiles the generated Windows resource script with MinGW-w64's windres and reads the values
# back from the compiled resource. Usage: test-resource.sh WINDRES RC_FILE
set -eu
windres=$1
rc=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$windres" -i "$rc" -O res -o "$work/zinobra.res"
"$windres" -i "$work/zinobra.res" -O rc -o "$work/back.rc"

fail=0
expect() {
    grep -qF -- "$1" "$work/back.rc" || { echo "not in the compiled resource: $1"; fail=1; }
}
expect 'VALUE "ProductName", "Zinobra"'
expect 'VALUE "InternalName", "Zinobra"'
expect 'VALUE "FileDescription", "Farb-Tool"'
expect 'VALUE "FileVersion", "0.0.1"'
expect 'VALUE "ProductVersion", "0.0.1"'
expect 'FILEVERSION 0, 0, 1, 0'
expect 'BLOCK "040704B0"'
expect 'VALUE "Translation", 0x407, 1200'
# The icon group with its 16, 32, 48 and 256 px images.
expect 'RT_GROUP_ICON'
expect '"\020\020\000\000", 1, 32'
expect '"\040\040\000\000", 1, 32'
expect '"\060\060\000\000", 1, 32'
expect '"\000\000\000\000", 1, 32'
[ "$(grep -c 'RT_ICON \*/' "$work/back.rc")" -eq 4 ] || { echo "not four icon images"; fail=1; }
[ $fail -eq 0 ] && echo "resource round trip: ok"
exit $fail
