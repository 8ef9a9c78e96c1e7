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

# The arm64 package and its tests under qemu-user, on an amd64 machine. Making it adds arm64 as
# a foreign architecture and installs arm64 libraries beside the machine's own; as their
# versions must match the machine's own libraries, that is done only where it removes and
# upgrades none of the machine's packages (simulated first), and otherwise left out, saying why.
arm64_left_out=""
arm64_option=""
if [ "$(dpkg --print-architecture)" != amd64 ]; then
    arm64_left_out="The arm64 package and its tests do not run here: they emulate arm64 on amd64."
else
    add_architecture arm64
    arm64_packages="$arm64_test_packages $cross_package_packages crossbuild-essential-arm64"
    for library in $cross_package_libraries $arm64_test_libraries; do
        arm64_packages="$arm64_packages $library:arm64"
    done
    # shellcheck disable=SC2086
    missing=$(missing_packages $arm64_packages)
    # The plan on fresh package lists, those of the architecture just added among them (as root,
    # or where sudo can).
    if [ -n "$missing" ]; then
        if [ "$(id -u)" -eq 0 ]; then
            apt-get -o DPkg::Lock::Timeout=600 update -q
        elif command -v sudo >/dev/null 2>&1; then
            sudo apt-get -o DPkg::Lock::Timeout=600 update -q
        fi
        # shellcheck disable=SC2086
        if ! plan=$(apt-get -s -q install --no-install-recommends $missing 2>&1); then
            arm64_left_out="The arm64 package and its tests do not run here: apt cannot install their arm64 packages: $(echo "$plan" | tail -n 3)"
        elif echo "$plan" | grep -E '^(Remv |Inst [^ ]+ \[)'; then
            arm64_left_out="The arm64 package and its tests do not run here: their arm64 packages would remove or upgrade the packages above (upgrade first)."
        fi
    fi
    if [ -z "$arm64_left_out" ]; then
        # shellcheck disable=SC2086
        install_packages $arm64_packages
        log=$(mktemp)
        scripts/package.sh --arch arm64 >"$log" 2>&1 || { cat "$log"; exit 1; }
        arm64_deb=$(tail -n 1 "$log")
        rm "$log"
        echo "The arm64 package: $arm64_deb"
        arm64_option="-DZINOBRA_ARM64_PACKAGE=$arm64_deb"
    fi
fi
[ -z "$arm64_left_out" ] || echo "$arm64_left_out" >&2
# What is left out, once more at the end.
say_left_out() {
    for left_out in "$windows_left_out" "$arm64_left_out"; do
        [ -z "$left_out" ] || echo "$left_out" >&2
    done
}
trap say_left_out EXIT

configure_options="-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
    -DBUILD_TESTING=ON -DZINOBRA_REQUIRE_ALL_TESTS=ON"
# shellcheck disable=SC2086
cmake -S . -B build $configure_options $arm64_option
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
