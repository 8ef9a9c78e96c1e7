#!/bin/sh
# The arm64 package's own tests (debian/tests) as Debian's CI runs them on an ARM machine: with
# autopkgtest and its null backend, in a throw-away copy of the arm64 Debian in which apt
# installed the package (with-arm64.sh --install), under qemu-user; autopkgtest tests the
# installed package with what its tests need (in the tree already): the program from /usr/bin on
# a private Xvfb of that Debian, the desktop entry, the manual page. (Handed the .deb, autopkgtest
# would set up a repository of it and update apt's lists twice, minutes under emulation.) Where
# the machine cannot run the arm64 tree, and for a user other than root, it skips, saying why.
# Usage: test-autopkgtest.sh INSTALLED.tar SOURCE_DIR
set -eu
. "$(dirname "$0")/../install/debian-package.sh"
installed=$1
source=$(cd "$2" && pwd)
debian_tree=$(cd "$(dirname "$0")/../../scripts" && pwd)/debian-tree.sh
why=$("$debian_tree" check arm64 2>&1) || { echo "SKIP: no arm64 Debian here: $why"; exit 77; }
# Another user's tree runs in a user namespace of that user alone, in which su, through which
# autopkgtest runs the tests, cannot set its groups.
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: autopkgtest runs the tests through su, which a tree unpacked by a user other than root cannot (its user namespace has no other users and groups)"
    exit 77
fi
[ -f "$installed" ] || { echo "FAIL: no arm64 tree with the package installed, $installed"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The tests from a copy of the sources, where the tree sees them: in /tmp.
copy_checkout "$source" "$work/zinobra"
status=0
# In the C locale, as Debian's CI runs it.
"$debian_tree" once "$installed" -- /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    LC_ALL=C.UTF-8 HOME=/root TMPDIR=/tmp DEBIAN_FRONTEND=noninteractive \
    autopkgtest --no-built-binaries "$work/zinobra/" -- null >"$work/autopkgtest.log" 2>&1 \
    </dev/null || status=$?
sed -n '/@@@@ summary/,$p' "$work/autopkgtest.log"
if [ "$status" -ne 0 ]; then
    cat "$work/autopkgtest.log"
    echo "FAIL: autopkgtest exited with $status"
    exit 1
fi
echo PASS
