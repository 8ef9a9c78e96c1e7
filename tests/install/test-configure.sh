#!/bin/sh
# A desktop's program installed without the tools of its tests (here KWin: a stand-in
# kwin_wayland first on the search path, and KDE's protocol descriptions hidden): a plain
# configure leaves those tests out with a status line naming the packages that bring them in,
# and the test command's configure stops, naming them. Usage: test-configure.sh SOURCE_DIR
set -eu
# shellcheck source=kwin-without-tools.sh
. "$(dirname "$0")/kwin-without-tools.sh"
source=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
kwin_without_tools "$work/kwin"

# The test command asks for every group.
grep -q -- '-DZINOBRA_REQUIRE_ALL_TESTS=ON' "$source/scripts/test.sh" ||
    { echo "FAIL: scripts/test.sh does not configure with ZINOBRA_REQUIRE_ALL_TESTS"; exit 1; }

failed=""
# case | configure options | expected outcome
while IFS='|' read -r case options outcome; do
    # shellcheck disable=SC2086 # the options are words
    if cmake -S "$source" -B "$work/$case" -G Ninja $options >"$work/$case.log" 2>&1; then
        result=configured
    else
        result=stopped
    fi
    line=$(grep -m 1 'KDE desktop tests' "$work/$case.log" || true)
    if [ "$result" != "$outcome" ]; then
        tail -n 20 "$work/$case.log"
        echo "FAIL ($case): $result, not $outcome"
        failed=yes
    elif ! grep -A 3 'KDE desktop tests' "$work/$case.log" | grep -q 'plasma-wayland-protocols'; then
        tail -n 20 "$work/$case.log"
        echo "FAIL ($case): no line names plasma-wayland-protocols"
        failed=yes
    else
        echo "ok ($case): $result: $line"
    fi
done <<'CASES'
plain||configured
test command's|-DBUILD_TESTING=ON -DZINOBRA_REQUIRE_ALL_TESTS=ON|stopped
CASES
[ -z "$failed" ]
