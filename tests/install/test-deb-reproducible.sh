#!/bin/sh
# Makes the Debian package once more, with scripts/package.sh in another copy of the checkout in
# another, deeper folder (on the memory file system /dev/shm where there is room, whose folders
# list their files in another order), some time after the test debian_package_build made its
# own, and checks that the package and its debug symbols come out bit for bit the same.
# Usage: test-deb-reproducible.sh SOURCE_DIR BUILD_DIR
set -eu
. "$(dirname "$0")/debian-package.sh"
source=$(cd "$1" && pwd)
first=$(built_deb "$(cd "$2" && pwd)")
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
base=${TMPDIR:-/tmp}
if [ -d /dev/shm ] && [ -w /dev/shm ] &&
    [ "$(df -Pk /dev/shm | awk 'NR == 2 { print $4 }')" -gt 1000000 ]; then
    base=/dev/shm
fi
work=$(mktemp -d "$base/zinobra-reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT

checkout="$work/another/place/zinobra"
copy_checkout "$source" "$checkout"
(cd "$checkout" && ./scripts/package.sh) >"$work/package.log" 2>&1 ||
    { tail -n 40 "$work/package.log" >&2; fail "scripts/package.sh in $checkout"; }
second=$(tail -n 1 "$work/package.log")

status=0
for name in "${first##*/}" "zinobra-dbgsym_${first##*/zinobra_}"; do
    a="${first%/*}/$name"
    b="${second%/*}/$name"
    { [ -f "$a" ] && [ -f "$b" ]; } || fail "no $name in both: $a, $b"
    if cmp -s "$a" "$b"; then
        echo "the same: $name ($(wc -c <"$a") bytes)"
        continue
    fi
    status=1
    echo "DIFFERENT: $name" >&2
    for part in "-c" "--info"; do
        dpkg-deb "$part" "$a" >"$work/a.txt"
        dpkg-deb "$part" "$b" >"$work/b.txt"
        diff "$work/a.txt" "$work/b.txt" >&2 || true
    done
    for side in a b; do
        rm -rf "$work/unpacked"
        if [ "$side" = a ]; then package=$a; else package=$b; fi
        dpkg-deb -x "$package" "$work/unpacked"
        (cd "$work/unpacked" && find . -type f -exec md5sum {} + | sort -k 2) >"$work/$side.sums"
    done
    diff "$work/a.sums" "$work/b.sums" >&2 || true
done
[ "$status" -eq 0 ] || fail "the packages differ"
echo "PASS"
