#!/bin/sh
# Installs what the build and the tests need, builds everything with warnings as errors and
# runs the whole test suite. Tests that need a screen start a private Xvfb server each. Every
# test group that this machine calls for is built, or the configuration stops naming what is
# missing. On a release without Wine, the Windows build and its tests are left out, and said so
# at the start and at the end; so are the arm64 package's tests where they cannot run.
set -eu
cd "$(dirname "$0")/.."
. scripts/deps.sh
# shellcheck disable=SC2086
install_packages $build_packages $package_packages $test_packages
windows_left_out=""
if package_available wine && package_available wine64; then
    # shellcheck disable=SC2086
    install_packages $windows_test_packages
else
    windows_left_out="The Windows build and its tests do not run here: this release has no Wine (packages wine and wine64)."
    echo "$windows_left_out" >&2
fi

# The arm64 package and its tests, on an amd64 machine: the package cross-built in a Debian tree
# of its own (scripts/package.sh --arch arm64), installed and run in an arm64 Debian of this
# release, which runs under qemu-user through the kernel's binfmt handler; both trees are made
# once and kept (scripts/debian-tarball.sh). The machine's dpkg gets no foreign architecture.
# The handler is registered through binfmt_misc, which a Debian machine with systemd has mounted
# at /proc/sys/fs/binfmt_misc (and systemd-binfmt registers the handler there at boot); a
# container or chroot has not. There the test command mounts binfmt_misc in a folder of its own
# for its run (as root) and registers the handler: the kernel keeps the handlers as long as
# binfmt_misc is mounted anywhere, so two runs side by side keep them for each other, and the
# last one's unmount at its end leaves the machine as it was.
arm64_left_out=""
arm64_options=""
binfmt=/proc/sys/fs/binfmt_misc
binfmt_mount=""
# What is left out, once more at the end; this run's own binfmt_misc unmounted again.
at_end() {
    if [ -n "$binfmt_mount" ]; then
        $root umount "$binfmt_mount" || :
        rmdir "$binfmt_mount" || :
    fi
    [ -z "${log:-}" ] || rm -f "$log"
    for left_out in "$windows_left_out" "$arm64_left_out"; do
        [ -z "$left_out" ] || echo "$left_out" >&2
    done
}
trap at_end EXIT
trap 'exit 1' INT TERM HUP
if [ "$(dpkg --print-architecture)" != amd64 ]; then
    arm64_left_out="The arm64 package and its tests do not run here: they emulate arm64 on amd64."
else
    # shellcheck disable=SC2086
    install_packages $arm64_test_packages
    # As root, or through sudo where it needs no password; else left out, naming the commands.
    root=""
    [ "$(id -u)" -eq 0 ] || root="sudo -n"
    if [ ! -f "$binfmt/register" ]; then
        binfmt_mount=$(mktemp -d)
        binfmt=$binfmt_mount
        if ! $root mount -t binfmt_misc binfmt_misc "$binfmt_mount"; then
            rmdir "$binfmt_mount"
            binfmt_mount=""
            arm64_left_out="The arm64 package and its tests do not run here: binfmt_misc is not mounted, and this user cannot mount it (as root: mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc)."
        fi
    fi
    # The handler as the emulator's package describes it for systemd-binfmt, which registers it
    # at boot on a machine with systemd.
    handler=/usr/lib/binfmt.d/qemu-aarch64.conf
    if [ -z "$arm64_left_out" ] && [ ! -f "$binfmt/qemu-aarch64" ] &&
        ! grep -v '^#' "$handler" | $root tee "$binfmt/register" >/dev/null; then
        arm64_left_out="The arm64 package and its tests do not run here: the binfmt handler for arm64 programs is not registered, and this user cannot (as root: grep -v '^#' $handler >$binfmt/register)."
    fi
    if [ -z "$arm64_left_out" ] && ! why=$(scripts/debian-tree.sh check arm64 2>&1); then
        arm64_left_out="The arm64 package and its tests do not run here: $why."
    fi
fi
# The trees that the tests unpack, made first where they are missing (scripts/debian-tarball.sh
# prints the tarball's path, or exits with 77 where it cannot work here, saying why): the cross
# build's, which scripts/package.sh --arch arm64 then finds made, and the arm64 Debian.
# make_tree COMMAND...: sets tree_path to the tarball that COMMAND printed, or leaves the arm64
# tests out where it cannot work here.
make_tree() {
    tree_status=0
    tree_path=$("$@" 2>"$log") || tree_status=$?
    if [ "$tree_status" -eq 77 ]; then
        arm64_left_out="The arm64 package and its tests do not run here: $(tail -n 1 "$log")"
    elif [ "$tree_status" -ne 0 ]; then
        cat "$log"
        exit 1
    fi
}
if [ -z "$arm64_left_out" ]; then
    log=$(mktemp)
    make_tree cross_tree arm64
    cross_tarball=$tree_path
fi
if [ -z "$arm64_left_out" ]; then
    # shellcheck disable=SC2086
    make_tree scripts/debian-tarball.sh "$release" arm64 \
        --include "$(echo $arm64_tree_packages | tr ' ' ,)"
    arm64_tarball=$tree_path
fi
if [ -z "$arm64_left_out" ]; then
    scripts/package.sh --arch arm64 >"$log" 2>&1 || { cat "$log"; exit 1; }
    arm64_deb=$(tail -n 1 "$log")
    rm "$log"
    echo "The arm64 package: $arm64_deb"
    echo "The arm64 Debian: $arm64_tarball"
    arm64_options="-DZINOBRA_ARM64_PACKAGE=$arm64_deb -DZINOBRA_ARM64_TREE=$arm64_tarball
        -DZINOBRA_ARM64_CROSS_TREE=$cross_tarball"
fi
[ -z "$arm64_left_out" ] || echo "$arm64_left_out" >&2

configure_options="-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
    -DBUILD_TESTING=ON -DZINOBRA_REQUIRE_ALL_TESTS=ON"
# shellcheck disable=SC2086
cmake -S . -B build $configure_options $arm64_options
cmake --build build
(cd build && ctest --output-on-failure --timeout 600 -j "$(nproc)")

# The Windows build (the Windows Qt made first if it is missing), its tests under Wine.
if [ -z "$windows_left_out" ]; then
    scripts/build-windows.sh
    (cd build-windows && ctest --output-on-failure --no-tests=error --timeout 600 -j "$(nproc)")
fi

# The same suite once more under AddressSanitizer, LeakSanitizer and UBSan.
# shellcheck disable=SC2086
cmake -S . -B build-sanitize $configure_options -DZINOBRA_SANITIZE=ON
cmake --build build-sanitize
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$PWD/tests/support/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd build-sanitize
# The virtual machines run the Debian package, which the sanitizers' build does not change:
# they ran above.
ctest --output-on-failure --timeout 900 -j "$(nproc)" -LE '^vm$'
