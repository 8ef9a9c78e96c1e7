#!/bin/sh
# Runs a command on a private headless GNOME desktop of its own: GNOME Shell as the Wayland
# compositor on one virtual 1280 x 800 monitor at scale 1 (with its Xwayland with --xwayland), on
# a session bus and a system bus of its own, with the real portal frontend and GNOME's backend,
# whose colour picker is the shell's. Usage: with-gnome.sh [--xwayland] -- command [args ...]
# The command gets WAYLAND_DISPLAY (the socket's absolute path), XDG_CURRENT_DESKTOP=GNOME and the
# session bus; with --xwayland also the shell's Xwayland in DISPLAY, and QT_QPA_PLATFORM=xcb.
# ZINOBRA_DESKTOP_INPUT names the input tool (gnome-input.py: pointer X Y, click, double-click,
# key KEYSYM, maximize-key) and ZINOBRA_DESKTOP_SCREENSHOT the screenshot tool;
# ZINOBRA_DESKTOP_FRAMES_PROGRAM names the program that draws the Xwayland windows' frames, where
# one does.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
support=$(cd "$here/../../support" && pwd)
# shellcheck source=../../support/wait.sh
. "$support/wait.sh"
# shellcheck source=../../support/started.sh
. "$support/started.sh"
# shellcheck source=../../support/x-socket-folder.sh
. "$support/x-socket-folder.sh"
if [ "${1:-}" != "--on-buses" ]; then
    # The shell will not start without a system bus (its login manager's); it gets one of its own.
    exec "$support/with-session-bus.sh" --system -- "$support/with-session-bus.sh" -- \
        "$0" --on-buses "$@"
fi
shift
x11=--no-x11
if [ "${1:-}" = "--xwayland" ]; then
    x11=""
    shift
fi
[ "${1:-}" = "--" ] && shift

runtime=$(mktemp -d)
chmod 700 "$runtime"
stop_all() {
    stop_started
    rm -rf "$runtime"
}
trap stop_all EXIT
export XDG_RUNTIME_DIR="$runtime" XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland
# GNOME's settings in a file of the desktop's own, there being no settings daemon: GNOME's
# defaults, but no notification banners, which would come and go over the windows, and no hot
# corner, which opens the overview when the input tool's pointer reaches it (seen on GNOME 50),
# whose search then takes the keys.
export GSETTINGS_BACKEND=keyfile XDG_CONFIG_HOME="$runtime/config"
mkdir -p "$XDG_CONFIG_HOME/glib-2.0/settings"
cat >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile" <<'SETTINGS'
[org/gnome/desktop/notifications]
show-banners=false

[org/gnome/desktop/interface]
enable-hot-corners=false
SETTINGS
unset DISPLAY WAYLAND_DISPLAY

# The X sockets' folder as every X server makes it (GNOME 48's shell will not make it itself).
[ -n "$x11" ] || make_x_socket_folder
# Its Xwayland takes display numbers from 1024 on, as under GDM (mutter's RUNNING_UNDER_GDM: the
# shell's Xwayland takes two, a public and a private one), not from 0 on: the wlroots
# compositors' Xwayland finds one only among the first 33, which test runs side by side would
# otherwise fill with GNOME's.
# shellcheck disable=SC2086
RUNNING_UNDER_GDM=1 gnome-shell --headless --wayland $x11 --virtual-monitor 1280x800 \
    --wayland-display gnome-0 >"$runtime/shell.log" 2>&1 &
shell=$!
started $shell
shell_property() {
    gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.freedesktop.DBus.Properties."$1" org.gnome.Shell OverviewActive ${2:+"$2"} \
        2>/dev/null
}
overview_is() {
    [ "$(shell_property Get)" = "(<$1>,)" ]
}
fail() {
    echo "with-gnome.sh: $1; the shell's log:" >&2
    cat "$runtime/shell.log" >&2
    exit 1
}
wait_until "the shell to start in its overview" --alive $shell overview_is true ||
    fail "no shell"
# The shell starts in its overview, as with no windows open; a desktop test wants the desktop.
leave_overview() {
    shell_property Set "<false>" >/dev/null && overview_is false
}
wait_until "the shell to leave its overview" --alive $shell leave_overview || fail "no desktop"
export WAYLAND_DISPLAY="$runtime/gnome-0"
if [ -n "$x11" ]; then
    : # Qt takes Wayland, the only display there is.
else
    display=$(sed -n 's/.*Using public X11 display \(:[0-9]*\),.*/\1/p' "$runtime/shell.log")
    [ -n "$display" ] || fail "no Xwayland"
    for auth in "$runtime"/.mutter-Xwaylandauth.*; do :; done
    export DISPLAY="$display" XAUTHORITY="$auth" QT_QPA_PLATFORM=xcb
    # From GNOME 44 on, a program of the shell's own draws the frames of Xwayland's windows, and
    # takes their double-clicks by its own clock.
    if [ -x /usr/libexec/mutter-x11-frames ]; then
        export ZINOBRA_DESKTOP_FRAMES_PROGRAM=mutter-x11-frames
    fi
fi

# GNOME's portal backend, then the real frontend, told of GNOME's backends only (on GNOME 43 the
# shell itself answers the frontend's Access calls) and preferring them (frontends from 1.18 on
# read that from portals.conf).
mkdir "$runtime/portals" "$XDG_CONFIG_HOME/xdg-desktop-portal"
for portal in gnome gnome-shell; do
    if [ -e "/usr/share/xdg-desktop-portal/portals/$portal.portal" ]; then
        cp "/usr/share/xdg-desktop-portal/portals/$portal.portal" "$runtime/portals/"
    fi
done
printf '[preferred]\ndefault=gnome\n' >"$XDG_CONFIG_HOME/xdg-desktop-portal/portals.conf"
registered() {
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true
}
/usr/libexec/xdg-desktop-portal-gnome >"$runtime/backend.log" 2>&1 &
started $!
wait_until "GNOME's portal backend" --alive $! registered org.freedesktop.impl.portal.desktop.gnome
XDG_DESKTOP_PORTAL_DIR="$runtime/portals" /usr/libexec/xdg-desktop-portal \
    >"$runtime/frontend.log" 2>&1 &
started $!
wait_until "the portal frontend" --alive $! registered org.freedesktop.portal.Desktop

# One screenshot first: a shell that refuses the tool (as GNOME 50 refuses names it does not
# know) fails the test here, saying why, and not as a screen that never shows the window.
wait_until "the shell's screenshots" --alive $shell registered org.gnome.Shell.Screenshot ||
    fail "no screenshot interface"
"$here/gnome-screenshot.py" "$runtime/screen.png" ||
    fail "the shell takes no screenshot for the rig"

"$here/gnome-input.py" --serve 1280 800 &
started $!
wait_until "the input tool" --alive $! registered org.example.zinobra.DesktopInput
export ZINOBRA_DESKTOP_INPUT="$here/gnome-input.py"
export ZINOBRA_DESKTOP_SCREENSHOT="$here/gnome-screenshot.py"

status=0
"$@" || status=$?
if [ $status -ne 0 ] && [ $status -ne 77 ]; then
    # What the desktop said while the test failed, for whoever reads the failure.
    for log in shell backend frontend; do
        echo "with-gnome.sh: the end of the $log's log:" >&2
        tail -n 30 "$runtime/$log.log" >&2
    done
fi
exit $status
