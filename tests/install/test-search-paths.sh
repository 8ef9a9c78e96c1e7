#!/bin/sh
# Every ELF file that the build made (the program, the tests, the helpers) looks for shared
# libraries in no folder relative to the working folder: no empty and no relative entry in its
# RPATH or RUNPATH, which the loader would read as the current folder. $ORIGIN, the binary's own
# folder, is not relative to the working folder.
# Usage: test-search-paths.sh BUILD_DIR
set -eu
count=0
status=0
for file in $(find "$1" -type f \( -perm -u+x -o -name '*.so*' \) | sort); do
    [ "$(head -c 4 "$file")" = "$(printf '\177ELF')" ] || continue
    count=$((count + 1))
    paths=$(readelf -d "$file" | sed -n 's/.*(\(RPATH\|RUNPATH\)).*\[\(.*\)\]$/\2/p')
    [ -n "$paths" ] || continue
    echo "$file: [$paths]"
    problems=$(printf '%s\n' "$paths" | tr ':' '\n' | awk '
        $0 == "" { print "an empty entry"; next }
        !/^(\/|\$ORIGIN(\/|$))/ { print "the relative entry " $0 }')
    if [ -n "$problems" ]; then
        echo "FAIL: $file has $problems" | head -n 1 >&2
        status=1
    fi
done
echo "$count ELF files"
[ "$count" -ge 2 ] || { echo "FAIL: no ELF files in $1" >&2; exit 1; }
exit "$status"
