#!/bin/sh
# The README's steps in a fresh copy of the checkout, as written: the run command's build (all
# of the run command but the start), then the install into a prefix and the Debian package,
# both from that build; the package depends on what the package of the test command's build
# (BUILD_DIR) depends on. The run command meets a desktop's program whose tests' tools are
# missing (a stand-in kwin_wayland, KDE's protocol descriptions hidden from CMake), which it
# must not need. Usage: test-after-run.sh SOURCE_DIR BUILD_DIR
set -eu
# shellcheck source=kwin-without-tools.sh
. "$(dirname "$0")/kwin-without-tools.sh"
source=$(cd "$1" && pwd)
tested_build=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The checkout as it is, without its history and its build folders (any with a CMake cache).
checkout="$work/zinobra"
mkdir "$checkout"
for entry in "$source"/* "$source"/.[!.]*; do
    case ${entry##*/} in .git | .cache | '*' | '.[!.]*') continue ;; esac
    [ ! -f "$entry/CMakeCache.txt" ] || continue
    cp -R "$entry" "$checkout/"
done
cd "$checkout"

(kwin_without_tools "$work/kwin" && ./scripts/run.sh --no-start) >"$work/run.log" 2>&1 ||
    { cat "$work/run.log"; echo "FAIL: the run command beside a KWin without its tests' tools"; exit 1; }
cmake --install build --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; echo "FAIL: the install after the run command"; exit 1; }
for file in bin/zinobra share/man/man1/zinobra.1.gz share/doc/zinobra/changelog.gz; do
    [ -s "$work/prefix/$file" ] || { echo "FAIL: the install lacks $file"; exit 1; }
done
echo "ok: installed after the run command"
(cd build && cpack -G DEB) >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; echo "FAIL: the package after the run command"; exit 1; }
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' build/CPackConfig.cmake)
[ -f "build/zinobra_${version}_amd64.deb" ] ||
    { echo "FAIL: no build/zinobra_${version}_amd64.deb"; exit 1; }
echo "ok: packaged after the run command"
(cd "$tested_build" && cpack -G DEB -B "$work/tested") >"$work/tested.log" 2>&1 ||
    { cat "$work/tested.log"; echo "FAIL: the package of the test command's build"; exit 1; }
depends=$(dpkg-deb -f "build/zinobra_${version}_amd64.deb" Depends)
tested_depends=$(dpkg-deb -f "$work/tested/zinobra_${version}_amd64.deb" Depends)
[ "$depends" = "$tested_depends" ] || {
    echo "FAIL: after the run command, Depends: $depends"
    echo "      after the test command's build: $tested_depends"
    exit 1
}
echo "ok: the same Depends as the test command's build's: $depends"
