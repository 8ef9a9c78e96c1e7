#!/bin/sh
# Installs what the build and the tests need, builds everything with warnings as errors and
# runs the whole test suite. Tests that need a screen start a private Xvfb server each.
set -eu
cd "$(dirname "$0")/.."
. scripts/deps.sh
# shellcheck disable=SC2086
install_packages $build_packages $test_packages $windows_test_packages
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build
(cd build && ctest --output-on-failure --timeout 600 -j "$(nproc)")

# The Windows build (the Windows Qt made first if it is missing), its tests under Wine.
scripts/build-windows.sh
(cd build-windows && ctest --output-on-failure --no-tests=error --timeout 600 -j "$(nproc)")

# The same suite once more under AddressSanitizer, LeakSanitizer and UBSan.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DZINOBRA_SANITIZE=ON
cmake --build build-sanitize
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$PWD/tests/support/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd build-sanitize
ctest --output-on-failure --timeout 900 -j "$(nproc)"
