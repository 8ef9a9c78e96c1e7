#!/bin/sh
# Makes Zinobra's Debian package with Debian's own tools: installs what building it takes, then
# builds it with dpkg-buildpackage (unsigned, binary packages only) from a copy of the sources in
# build-deb/, since dpkg-buildpackage writes its results beside the tree it builds. Prints the
# path of the .deb last. DEB_BUILD_OPTIONS and DEB_BUILD_PROFILES pass through (nocheck: no
# unit tests). Usage: package.sh [--arch ARCH]
# --arch ARCH: the package for another architecture (arm64), cross-built the Debian way (with
# the cross and nocheck build profiles) into build-deb-ARCH/, in a throw-away Debian tree of the
# machine's own release that holds ARCH as a foreign architecture, the cross compiler and ARCH's
# libraries (scripts/debian-tarball.sh makes it once and keeps it, scripts/debian-tree.sh runs
# the build in it): the machine's own dpkg and packages stay as they are.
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
    # shellcheck disable=SC2086
    install_packages $cross_tree_packages
    scripts/debian-tree.sh check || { echo "The cross build's Debian tree cannot run here." >&2; exit 1; }
    tarball=$(cross_tree "$arch")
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

if [ -z "$cross" ]; then
    (cd "$tree" && dpkg-buildpackage --build=binary --no-sign)
else
    # In the tree, which sees build-deb-ARCH/ at the same path.
    # shellcheck disable=SC2016,SC2086 # the inner shell expands $1 and $@
    scripts/debian-tree.sh once "$tarball" --bind "$out" -- /usr/bin/env LC_ALL=C.UTF-8 \
        HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin \
        /bin/sh -c 'cd "$1" && shift && exec dpkg-buildpackage "$@"' \
        sh "$tree" --build=binary --no-sign $cross
fi
deb=$out/zinobra_${version}_$arch.deb
[ -f "$deb" ] || { echo "dpkg-buildpackage made no $deb" >&2; exit 1; }
echo "$deb"
