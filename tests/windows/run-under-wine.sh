#!/bin/sh
# Runs the Windows reader's test under Wine on the current X server: for each case, a known
# colour on the root window and the pointer at a known spot. Usage: run-under-wine.sh EXE
set -eu
exe=$1
failed=0
for case in "1 1 #0102ff" "321 123 #fe0180" "1279 1023 #000000" "640 511 #ffffff"; do
    set -- $case
    xsetroot -solid "$3"
    xdotool mousemove "$1" "$2"
    hex=${3#\#}
    red=$(printf '%d' "0x$(echo "$hex" | cut -c1-2)")
    green=$(printf '%d' "0x$(echo "$hex" | cut -c3-4)")
    blue=$(printf '%d' "0x$(echo "$hex" | cut -c5-6)")
    wine "$exe" "$1" "$2" "$red" "$green" "$blue" || failed=$((failed + 1))
done
[ "$failed" -eq 0 ]
