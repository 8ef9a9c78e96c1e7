#!/bin/sh
# Installs what the build and the tests need, builds everything with warnings as errors and
# runs the whole test suite. Tests that need a screen start a private Xvfb server each.
set -eu
cd "$(dirname "$0")/.."
. scripts/deps.sh
# shellcheck disable=SC2086
install_packages $build_packages $test_packages
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
    -DZINOBRA_TEST_WINDOWS_READER=ON
cmake --build build
cd build
ctest --output-on-failure --timeout 600 -j "$(nproc)"
