#!/bin/sh
# Makes Zinobra's Debian package with Debian's own tools: installs what building it takes, then
# builds it with dpkg-buildpackage (unsigned, binary packages only) from a copy of the sources in
# build-deb/, since dpkg-buildpackage writes its results beside the tree it builds. Prints the
# path of the .deb last. DEB_BUILD_OPTIONS and DEB_BUILD_PROFILES pass through (nocheck: no
# unit tests). Usage: package.sh [--arch ARCH]
# --arch ARCH: the package for another architecture (arm64), cross-built the Debian way (with
# the cross and nocheck build profiles) in build-deb-ARCH/, on that architecture's libraries,
# which dpkg installs beside the machine's own (it adds ARCH as a foreign architecture).
set -eu
cd "$(dirname "$0")/.."
native=$(dpkg --print-architecture)
arch=$native
while [ $# -gt 0 ]; do
    case $1 in
    --arch) [ $# -ge 2 ] || { echo "usage: $0 [--arch ARCH]" >&2; exit 2; }; arch=$2; shift 2 ;;
    *) echo "usage: $0 [--arch ARCH]" >&2; exit 2 ;;
    esac
done
. scripts/deps.sh
out=$PWD/build-deb
cross=""
if [ "$arch" = "$native" ]; then
    # shellcheck disable=SC2086
    install_packages $package_packages
else
    add_architecture "$arch"
    libraries=""
    for library in $cross_package_libraries; do libraries="$libraries $library:$arch"; done
    # shellcheck disable=SC2086
    install_packages $cross_package_packages "crossbuild-essential-$arch" $libraries
    out=$out-$arch
    cross="--host-arch=$arch --build-profiles=cross,nocheck"
fi

# The sources as they stand, without the history and the build folders (.gitignore's).
version=$(dpkg-parsechangelog -S Version)
tree=$out/zinobra-$version
rm -rf "$out"
mkdir -p "$tree"
for entry in * .[!.]*; do
    case $entry in .git | .cache | build* | compile_commands.json | '*' | '.[!.]*') continue ;; esac
    cp -R "$entry" "$tree/"
done

# shellcheck disable=SC2086
(cd "$tree" && dpkg-buildpackage --build=binary --no-sign $cross)
deb=$out/zinobra_${version}_$arch.deb
[ -f "$deb" ] || { echo "dpkg-buildpackage made no $deb" >&2; exit 1; }
echo "$deb"
