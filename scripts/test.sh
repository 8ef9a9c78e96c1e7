#!/bin/sh
# Installs what the build and the tests need, builds everything with warnings as errors and
# runs the whole test suite. Tests that need a screen start a private Xvfb server each. Every
# test group that this machine calls for is built, or the configuration stops naming what is
# missing. On a release without Wine, the Windows build and its tests are left out, and said so
# at the start and at the end.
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
    trap 'echo "$windows_left_out" >&2' EXIT
fi

configure_options="-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
    -DBUILD_TESTING=ON -DZINOBRA_REQUIRE_ALL_TESTS=ON"
# shellcheck disable=SC2086
cmake -S . -B build $configure_options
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
ctest --output-on-failure --timeout 900 -j "$(nproc)"
