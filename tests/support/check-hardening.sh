#!/bin/sh
# A program hardened as Debian's own packages are: hardening-check finds a position-independent
# executable with stack protector, read-only relocations bound at start-up and no unfortified
# libc call. Prints what it found; fails naming what is missing.
# Usage: check-hardening.sh PROGRAM
set -eu
report=$(hardening-check "$1" 2>/dev/null) || true
echo "$report"
for feature in "Position Independent Executable" "Stack protected" "Read-only relocations" \
    "Immediate binding"; do
    echo "$report" | grep -q "^ $feature: yes" || { echo "FAIL: not: $feature" >&2; exit 1; }
done
if echo "$report" | grep -q '^ Fortify Source functions: no'; then
    echo "FAIL: libc calls that are not fortified" >&2
    exit 1
fi
