#!/bin/sh
# Makes Zinobra's Debian package with Debian's own tools: installs what building it takes, then
# builds it with dpkg-buildpackage (unsigned, binary packages only) from a copy of the sources in
# build-deb/, since dpkg-buildpackage writes its results beside the tree it builds. Prints the
# path of the .deb last. DEB_BUILD_OPTIONS and DEB_BUILD_PROFILES pass through (nocheck: no
# unit tests). Usage: package.sh
set -eu
cd "$(dirname "$0")/.."
while [ $# -gt 0 ]; do
    case $1 in
    *) echo "usage: $0" >&2; exit 2 ;;
    esac
done
. scripts/deps.sh
# shellcheck disable=SC2086
install_packages $source_package_packages

# The sources as they stand, without the history and the build folders (.gitignore's).
version=$(dpkg-parsechangelog -S Version)
out=$PWD/build-deb
tree=$out/zinobra-$version
rm -rf "$out"
mkdir -p "$tree"
for entry in * .[!.]*; do
    case $entry in .git | .cache | build* | compile_commands.json | '*' | '.[!.]*') continue ;; esac
    cp -R "$entry" "$tree/"
done

(cd "$tree" && dpkg-buildpackage --build=binary --no-sign)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
deb=$out/zinobra_${version}_$arch.deb
[ -f "$deb" ] || { echo "dpkg-buildpackage made no $deb" >&2; exit 1; }
echo "$deb"
