#!/bin/sh
# Runs the Windows reader's test under Wine on the current X server: for each case, a known
# colour on the root window and the pointer at a known spot. Usage: run-under-wine.sh EXE
set -eu
. "$(dirname "$0")/../support/x-actions.sh"
exe=$1
failed=0
for case in "1 1 0102ff" "321 123 fe0180" "1279 1023 000000" "640 511 ffffff"; do
    # shellcheck disable=SC2086 # the case's words
    set -- $case
    rgb=$(rgb_of "$3")
    # shellcheck disable=SC2086 # three numbers
    fill_root $rgb
    move_pointer "$1" "$2"
    # shellcheck disable=SC2086
    wine "$exe" "$1" "$2" $rgb || failed=$((failed + 1))
done
[ "$failed" -eq 0 ]
