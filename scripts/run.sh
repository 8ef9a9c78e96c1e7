#!/bin/sh
# Installs what the build needs, builds Zinobra and starts it; with --no-start it only builds.
# The build holds what the README's install into a prefix takes from it, and no tests, so that
# nothing the tests need is needed here (scripts/package.sh makes the Debian package).
set -eu
cd "$(dirname "$0")/.."
. scripts/deps.sh
# shellcheck disable=SC2086
install_packages $build_packages
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build build --target zinobra
[ "${1:-}" = "--no-start" ] || exec build/bin/zinobra
