#!/bin/sh
# Measures Zinobra beside a bare Qt 6 window and the colour tools users would pick instead, on a
# private Xvfb server. Writes bench/results.md and prints it. RUNS sets the runs per figure.
set -eu
cd "$(dirname "$0")/.."
. scripts/deps.sh
# shellcheck disable=SC2086
install_packages $build_packages xvfb x11-xserver-utils dbus-daemon libxcb-damage0-dev \
    libxcb-xtest0-dev gpick kcolorchooser gcolor3
runs=${RUNS:-10}
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZINOBRA_BUILD_BENCH=ON \
    -DBUILD_TESTING=OFF >/dev/null
cmake --build build-bench >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
tests/support/with-xvfb.sh -screen 0 1280x1024x24 -- dbus-run-session -- \
    bench/measure.sh build-bench/bin "$out" "$runs" 2>/dev/null
bench/report.sh "$out" "$runs" >bench/results.md
cat bench/results.md
