#!/bin/sh
# The README's steps in a fresh copy of the checkout, as written: the run command's build (all
# of the run command but the start), then the install into a prefix from that build, and the
# Debian package by scripts/package.sh, whose last line is the .deb's path in the checkout; it
# depends on what the package of the test command (debian_package_build, in BUILD_DIR) depends
# on, and apt would install it (simulated, on a machine of this release without zinobra; skipped
# where no Debian tree for that can be made here). The run command meets a desktop's program
# whose tests' tools are missing (a stand-in kwin_wayland, KDE's protocol descriptions hidden
# from CMake), which it must not need. Usage: test-after-run.sh SOURCE_DIR BUILD_DIR
set -eu
# shellcheck source=kwin-without-tools.sh
. "$(dirname "$0")/kwin-without-tools.sh"
. "$(dirname "$0")/debian-package.sh"
source=$(cd "$1" && pwd)
tested_build=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The checkout as it is, without its history and its build folders.
checkout="$work/zinobra"
copy_checkout "$source" "$checkout"
cd "$checkout"

(kwin_without_tools "$work/kwin" && ./scripts/run.sh --no-start) >"$work/run.log" 2>&1 ||
    { cat "$work/run.log"; echo "FAIL: the run command beside a KWin without its tests' tools"; exit 1; }
cmake --install build --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; echo "FAIL: the install after the run command"; exit 1; }
for file in bin/zinobra share/man/man1/zinobra.1 share/doc/zinobra/changelog \
    share/doc/zinobra/copyright; do
    [ -s "$work/prefix/$file" ] || { echo "FAIL: the install lacks $file"; exit 1; }
done
echo "ok: installed after the run command"
./scripts/package.sh >"$work/package.log" 2>&1 ||
    { tail -n 40 "$work/package.log"; echo "FAIL: the package after the run command"; exit 1; }
deb=$(tail -n 1 "$work/package.log")
case $deb in
"$checkout"/*.deb) [ -f "$deb" ] || { echo "FAIL: no $deb"; exit 1; } ;;
*) tail -n 5 "$work/package.log"; echo "FAIL: not a .deb in the checkout, last: $deb"; exit 1 ;;
esac
echo "ok: packaged after the run command: $deb"
depends=$(dpkg-deb -f "$deb" Depends)
tested_depends=$(dpkg-deb -f "$(built_deb "$tested_build")" Depends)
[ "$depends" = "$tested_depends" ] || {
    echo "FAIL: after the run command, Depends: $depends"
    echo "      the test command's package: $tested_depends"
    exit 1
}
echo "ok: the same Depends as the test command's package's: $depends"
# As the README has it: apt-get install ./that.deb, from the checkout, on a machine of this
# release without zinobra (a minimal Debian tree's dpkg state, not this machine's).
relative="./${deb#"$checkout"/}"
debian_tree "$source"
{ simulate_install "$work/tree" "$tree_tarball" "$relative" >"$work/apt.log" 2>&1 &&
    grep -q '^Inst zinobra ' "$work/apt.log"; } ||
    { cat "$work/apt.log"; echo "FAIL: apt-get install $relative"; exit 1; }
echo "ok: apt-get install $relative (simulated)"
