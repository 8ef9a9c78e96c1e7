# shellcheck shell=sh disable=SC2034 # the settings are read by the scripts that source this
# Sourced by the virtual-machine rig: the desktops it boots, each on the Debian release that has
# it, with the packages a user's install of it has (their Recommends come along too), the
# kernel, and the libraries Zinobra's package depends on beyond the desktop's own, since the
# guest installs that package at boot without a network.

# desktop_settings DESKTOP: sets desktop_release, desktop_packages and, for a desktop whose rows
# cannot run yet, desktop_left_out (why); fails on an unknown one.
desktop_settings() {
    desktop_left_out=""
    guest_common="linux-image-amd64 systemd-sysv udev dbus-user-session
        qt6-wayland qt6-qpa-plugins qt6-translations-l10n libxcb-randr0"
    # Qt's libraries that Zinobra links, where the desktop is no Qt desktop.
    qt_widgets="libqt6widgets6 libqt6dbus6 libqt6gui6 libxcb1"
    case $1 in
    plasma)
        # Debian's KDE Plasma desktop, its display manager with its Wayland session.
        desktop_release=trixie
        desktop_packages="$guest_common kde-plasma-desktop sddm plasma-workspace kwin-wayland
            xdg-desktop-portal-kde"
        desktop_left_out="KDE Plasma 6 in the virtual machine: in one brand-new Debian 13 run of four, every pick showed a white swatch after the launcher's first try had found no window, not understood yet; where that did not happen, every case passed"
        ;;
    gnome)
        # Debian's GNOME, its display manager and GNOME's portal backend.
        desktop_release=trixie
        desktop_packages="$guest_common $qt_widgets gnome-core gdm3 xdg-desktop-portal-gnome"
        desktop_left_out="GNOME 48 in the virtual machine: its overview did not open (neither Super nor the Activities button) in three sessions of seven under TCG on a busy machine, so Zinobra could not be started from it; where it opened, every case passed"
        ;;
    hyprland)
        # Hyprland on Debian testing, started by the user's login on the first console.
        desktop_release=forky
        desktop_packages="$guest_common $qt_widgets hyprland xdg-desktop-portal-hyprland
            xdg-desktop-portal-gtk hyprpicker grim"
        desktop_left_out="Hyprland's image (forky, a console autologin that starts Hyprland) is not made yet"
        ;;
    *)
        echo "no such desktop: $1 (plasma, gnome, hyprland)" >&2
        return 1
        ;;
    esac
}
