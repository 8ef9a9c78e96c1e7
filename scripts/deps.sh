# shellcheck shell=sh disable=SC2034 # the lists are read by the scripts that source this
# Sourced by the other scripts: the Debian packages that each of them needs, and their install.

# missing_packages PACKAGE...: prints, each after a blank, those that are not installed.
missing_packages() {
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" ||
            printf ' %s' "$package"
    done
}

# as_root WHY COMMAND: sets sudo to what runs a command as root here (nothing for root, sudo
# otherwise); where there is no sudo, says WHY, names COMMAND to run as root, and stops.
as_root() {
    sudo=""
    [ "$(id -u)" -ne 0 ] || return 0
    if ! command -v sudo >/dev/null 2>&1; then
        echo "$1" >&2
        echo "There is no sudo here; as root, run:" >&2
        echo "    $2" >&2
        echo "then run this command again." >&2
        exit 1
    fi
    sudo="sudo"
}

# install_packages PACKAGE...: installs those that are missing, through sudo when not root.
install_packages() {
    missing=$(missing_packages "$@")
    [ -n "$missing" ] || return 0
    as_root "These Debian packages are missing:$missing" \
        "apt-get install --no-install-recommends$missing"
    echo "Installing:$missing"
    # Another apt (a desktop's updater, a second build) may hold its lock for a while.
    $sudo apt-get -o DPkg::Lock::Timeout=600 update -q
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -q \
        --no-install-recommends $missing
}

# Whether this release offers PACKAGE (as the package lists last fetched tell).
# Usage: package_available PACKAGE
package_available() {
    candidate=$(LC_ALL=C apt-cache policy "$1" 2>/dev/null | sed -n 's/^ *Candidate: //p')
    [ -n "$candidate" ] && [ "$candidate" != "(none)" ]
}

# What building Zinobra takes, with Qt's X11 and Wayland platform plugins and its German texts
# to run it as the Debian package does.
build_packages="cmake ninja-build g++ pkgconf qt6-base-dev qt6-qpa-plugins qt6-wayland libgl-dev
    libxcb1-dev libxcb-randr0-dev fonts-dejavu-core qt6-translations-l10n"

# What making the Debian package takes (scripts/package.sh): Debian's package tools and the build
# dependencies that debian/control names (build-essential is every package's).
package_packages="dpkg-dev debhelper build-essential cmake ninja-build pkgconf qt6-base-dev
    qt6-base-dev-tools libgl-dev libxcb1-dev libxcb-randr0-dev fonts-dejavu-core"

# What cross-building that .deb for another architecture takes (scripts/package.sh --arch ARCH):
# on the machine, mmdebstrap, which makes the Debian tree that the build runs in (a tree of the
# machine's own architecture and release, with ARCH as a foreign architecture: the machine's own
# dpkg never has it). In that tree: Debian's package tools, CMake, Ninja and Qt's moc, uic and
# rcc of the machine's own architecture (and its build-essential, which dpkg-buildpackage asks
# for beside the cross one), the cross compiler (crossbuild-essential-ARCH), and the libraries
# that debian/control names, of ARCH.
cross_tree_packages="mmdebstrap"
cross_package_packages="dpkg-dev debhelper build-essential cmake ninja-build qt6-base-dev-tools"
cross_package_libraries="pkgconf qt6-base-dev libgl-dev libxcb1-dev libxcb-randr0-dev"

# cross_tree ARCH: makes that Debian tree once (scripts/debian-tarball.sh) and prints its tarball.
cross_tree() {
    included="crossbuild-essential-$1"
    for package in $cross_package_packages; do included="$included,$package"; done
    for library in $cross_package_libraries; do included="$included,$library:$1"; done
    scripts/debian-tarball.sh "$release" "$(dpkg --print-architecture)" --foreign-arch "$1" \
        --include "$included"
}

# What the tests take on top: X servers and tools; a headless Wayland compositor with XWayland
# and a Wayland typist; D-Bus and the real portal frontend; Qt's translations, and the desktop
# and package tools (lintian checks the Debian package, devscripts' hardening-check its program,
# autopkgtest runs its own tests, with what those depend on: xclip, xauth and man-db; git builds
# the same commit again in another folder; mmdebstrap makes the throw-away Debian trees in which
# those tests install the package and apt is asked about it, and uidmap's newuidmap gives such
# a tree's users ids of their own in a user namespace, which autopkgtest's unshare backend and
# mmdebstrap's unshare mode need). A real desktop with its own picker: GNOME's
# shell and portal backend, driven through the shell's own D-Bus interfaces by small Python tools
# on GLib's bindings. And KDE's: a headless KWin with its own window frame and pointer (Breeze),
# KDE's portal backend and Qt 5's Wayland plugin for that backend's windows; to build the input
# tool, KWin's fake-input protocol, wayland-scanner, libwayland and xkbcommon (keys by name). The
# screen reader Orca, the accessibility bus it talks on, and openbox as the desktop's window
# manager beside it. And a wlroots desktop as sway's users have it: wlroots' portal backend, whose
# picker runs slurp and grim, PipeWire (which that backend needs) and GTK's backend for the
# frontend's Access interface; dbus-monitor watches its calls (libwayland-dev and
# libxkbcommon-dev build its input tool).
test_packages="xvfb xdotool x11-xserver-utils x11-utils
    sway xwayland wtype dbus-daemon xdg-desktop-portal
    desktop-file-utils appstream lintian devscripts autopkgtest xclip xauth man-db git
    mmdebstrap uidmap
    gnome-shell xdg-desktop-portal-gnome python3-gi gir1.2-glib-2.0
    kwin-wayland kwin-style-breeze breeze-cursor-theme xdg-desktop-portal-kde qtwayland5
    plasma-wayland-protocols libwayland-bin libwayland-dev libxkbcommon-dev
    orca at-spi2-core openbox
    xdg-desktop-portal-wlr grim slurp pipewire xdg-desktop-portal-gtk dbus-bin"
# Where KWin is KWin 6 (from Debian 13): also its X11 window manager, which composites with
# OpenGL without a GPU, and KDE's global-shortcut daemon, which takes its keys on X11. KWin 5
# (Debian 12) is tested as the Wayland compositor alone. From Debian 13 on, labwc too, a second
# wlroots desktop, with wlr-randr to set its screen's size; from Debian 14 on, Hyprland's portal
# backend and the picker it runs, hyprpicker, which no package pulls in (Hyprland itself needs a
# GPU).
release=$(sed -n 's/^VERSION_CODENAME=//p' /etc/os-release 2>/dev/null)
case $release in
bookworm) ;;
*) test_packages="$test_packages kwin-x11 kglobalacceld labwc wlr-randr" ;;
esac
case $release in
bookworm | trixie) ;;
*) test_packages="$test_packages xdg-desktop-portal-hyprland hyprpicker" ;;
esac

# What the virtual-machine tests take on top (tests/vm/): the desktops that need a display
# device (KDE Plasma 6 on Wayland) run in QEMU (qemu-system-x86; qemu-utils for the guest's
# copy-on-write disk), on images that mmdebstrap makes from Debian's archive and mkfs.ext4
# (e2fsprogs) turns into disks; Python 3 drives them through QEMU's machine protocol.
vm_test_packages="qemu-system-x86 qemu-utils mmdebstrap e2fsprogs python3"
test_packages="$test_packages $vm_test_packages"

# What the tests of the arm64 package take on top, on an amd64 machine, which they run in an
# arm64 Debian of the machine's release: qemu-user's static emulator with its binfmt handler
# (/usr/lib/binfmt.d/qemu-aarch64.conf, which the test command registers where systemd has not),
# so that arm64 programs run as the machine's own do, also in a chroot: qemu-user-static up to
# Debian 13, from Debian 14 on qemu-user (static now) and qemu-user-binfmt; arch-test, through
# which mmdebstrap sees that the machine runs arm64 programs, so that it makes that arm64 tree.
# In the tree, what an ARM user's apt installs with the package (its Qt, Qt's platform plugins
# among it, and Qt's translations: Wayland's plugin in qt6-wayland up to Qt 6.9, in Qt's
# Wayland libraries from 6.10 on), and what the package's own tests
# (debian/tests/control) depend on, with autopkgtest, which runs them there (and dpkg-dev and
# apt-utils, which it installs for its own use), so that apt in a throw-away copy of the tree has
# nothing left to fetch.
arm64_test_packages="arch-test mmdebstrap"
arm64_tree_packages="libqt6widgets6 qt6-qpa-plugins qt6-translations-l10n fonts-dejavu-core
    xauth xclip xdotool x11-xserver-utils xvfb desktop-file-utils man-db
    autopkgtest dpkg-dev apt-utils"
case $release in
bookworm | trixie)
    arm64_test_packages="$arm64_test_packages qemu-user-static"
    arm64_tree_packages="$arm64_tree_packages qt6-wayland"
    ;;
*)
    arm64_test_packages="$arm64_test_packages qemu-user qemu-user-binfmt"
    arm64_tree_packages="$arm64_tree_packages libqt6waylandclient6 libqt6wlshellintegration6"
    ;;
esac

# What the Windows build's tests take on top: Wine (on the same X servers and tools), openbox as
# the window manager that tries to maximize and resize the fixed frame, and pefile to read the
# metadata of the built executable.
windows_test_packages="wine wine64 openbox python3-pefile"

# What cross-building Qt for Windows takes: Debian's source through apt, MinGW-w64 and the host's
# own Qt tools (moc, rcc, uic).
windows_qt_packages="cmake ninja-build g++-mingw-w64-x86-64-posix qt6-base-dev dpkg-dev
    debian-archive-keyring xz-utils"

# What packaging the Windows build takes on top: NSIS for the installer, Qt's German texts for
# its stock dialogs, Python to write the ZIP the same on every machine; for the tests of the
# packages, unzip (to unpack the ZIP as a user would) and locales (Wine takes a German Windows
# from a German Unix locale).
windows_packages="nsis qt6-translations-l10n python3 unzip locales"
