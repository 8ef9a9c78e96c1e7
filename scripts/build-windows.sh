#!/bin/sh
# Builds Zinobra for 64-bit Windows on Linux: the Windows Qt (built once, then reused), a
# MinGW-w64 cross build of the program and its tests in build-windows/, and the two downloads
# build-windows/zinobra-VERSION-win64.zip and build-windows/zinobra-VERSION-win64-setup.exe with
# their checksums in build-windows/SHA256SUMS (the same bytes from the same commit).
set -eu
cd "$(dirname "$0")/.."
. scripts/deps.sh
# shellcheck disable=SC2086
install_packages $windows_packages
qt=$(scripts/build-windows-qt.sh)
"$qt/bin/qt-cmake" -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build-windows
(cd build-windows && cpack)
