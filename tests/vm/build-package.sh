#!/bin/sh
# Builds Zinobra's Debian package for RELEASE with ./scripts/package.sh, in a build tree of that
# release: a Debian root folder with what package.sh installs (scripts/deps.sh's
# package_packages), kept as a tarball by scripts/debian-tarball.sh and made anew when that list
# changes, unpacked into OUT/tree for each build, where the sources as they
# stand are copied. Puts the package into OUT and prints its path. Needs root (chroot).
# Usage: build-package.sh RELEASE OUT
set -eu
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
suite=${1:?usage: build-package.sh RELEASE OUT}
out=${2:?usage: build-package.sh RELEASE OUT}
# shellcheck source=../../scripts/deps.sh
. "$top/scripts/deps.sh"
[ "$(id -u)" -eq 0 ] || { echo "building the package for $suite takes root (chroot)" >&2; exit 77; }
mkdir -p "$out"
# The build tree made once and kept, as the package's other tests keep theirs.
# shellcheck disable=SC2086,SC2154 # package_packages comes from deps.sh
tarball=$("$top/scripts/debian-tarball.sh" "$suite" "$(dpkg --print-architecture)" \
    --include "$(echo $package_packages | tr ' ' ,)" | tail -n 1)
[ -f "$tarball" ] || { echo "no $suite build tree for the package" >&2; exit 1; }
tree=$out/tree
mkdir -p "$tree"
tar -x -C "$tree" -f "$tarball"
mkdir -p "$tree/root/zinobra"
# The sources as git sees them (new files too, ignored ones not).
(cd "$top" && git ls-files -z --cached --others --exclude-standard | xargs -0 -r ls -d 2>/dev/null |
    tr '\n' '\0' | tar -c --null -T - -f -) | tar -x -C "$tree/root/zinobra" -f -
if ! chroot "$tree" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
    DEB_BUILD_OPTIONS=nocheck sh -c 'cd /root/zinobra && ./scripts/package.sh' >"$out/package.log" 2>&1; then
    tail -n 30 "$out/package.log" >&2
    echo "scripts/package.sh failed in the $suite build tree" >&2
    exit 1
fi
deb=$(tail -n 1 "$out/package.log")
cp "$tree$deb" "$out/"
rm -rf --one-file-system "$tree"
echo "$out/$(basename "$deb")"
