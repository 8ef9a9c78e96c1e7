# shellcheck shell=sh
# Sourced by the tests of the README's build steps: a desktop's program installed without the
# tools of its tests, as on a KDE user's machine.

# kwin_without_tools DIR: a stand-in kwin_wayland (in DIR) first on the search path, and KDE's
# protocol descriptions hidden from CMake, through a toolchain file that CMake reads at a new
# build folder's first configure; exports PATH and CMAKE_TOOLCHAIN_FILE.
kwin_without_tools() {
    mkdir -p "$1/bin"
    printf '#!/bin/sh\nexit 1\n' >"$1/bin/kwin_wayland"
    chmod +x "$1/bin/kwin_wayland"
    echo 'set(CMAKE_DISABLE_FIND_PACKAGE_PlasmaWaylandProtocols ON)' >"$1/no-kde-protocols.cmake"
    export PATH="$1/bin:$PATH" CMAKE_TOOLCHAIN_FILE="$1/no-kde-protocols.cmake"
}
