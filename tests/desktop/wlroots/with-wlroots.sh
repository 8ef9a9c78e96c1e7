#!/bin/sh
# Runs a command on a private wlroots desktop as its users have it: a headless sway (see
# with-sway.sh) with one 1280 x 800 output at scale 1, a virtual pointer and keyboard, the real portal
# frontend with wlroots' own backend (whose colour picker is slurp, read through grim), GTK's
# backend for the frontend's Access interface, and PipeWire, which wlroots' backend needs, all on
# a session bus of their own. Usage: with-wlroots.sh --tools DIR [--xwayland] -- command [args ...]
# DIR holds the rig's built tools (wlr_input). The command gets what with-sway.sh gives, the
# session bus, XDG_CURRENT_DESKTOP=sway, ZINOBRA_DESKTOP_INPUT (wlroots-input.sh: pointer X Y,
# click, double-click, key KEYSYM, hold KEYSYM, maximize-key), ZINOBRA_DESKTOP_SCREENSHOT (grim)
# and ZINOBRA_DESKTOP_PICKS (wlroots-picks.sh: how the program has called the portal's picker).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
support=$(cd "$here/../../support" && pwd)
# shellcheck source=../../support/wait.sh
. "$support/wait.sh"
# shellcheck source=../../support/started.sh
. "$support/started.sh"

if [ "${1:-}" != "--in-sway" ]; then
    [ "${1:-}" = "--tools" ] || { echo "with-wlroots.sh: --tools DIR first" >&2; exit 2; }
    tools=$(cd "$2" && pwd)
    shift 2
    xwayland=""
    if [ "${1:-}" = "--xwayland" ]; then
        xwayland=--xwayland
        shift
    fi
    [ "${1:-}" = "--" ] && shift
    for program in sway grim slurp wtype pipewire dbus-monitor /usr/libexec/xdg-desktop-portal \
        /usr/libexec/xdg-desktop-portal-wlr /usr/libexec/xdg-desktop-portal-gtk; do
        if ! command -v "$program" >/dev/null 2>&1; then
            echo "with-wlroots.sh: $program is not installed (scripts/deps.sh names its package)"
            exit 77
        fi
    done
    # Headless sway draws its pointer into grim's pictures, and slurp picks from them: a pointer
    # of clear pixels, for sway (read once, at its start), slurp, GTK and Qt alike.
    cursors=$(mktemp -d)
    trap 'rm -rf "$cursors"' EXIT
    "$here/clear-cursors.sh" "$cursors"
    status=0
    XCURSOR_PATH="$cursors" XCURSOR_THEME=default XCURSOR_SIZE=24 \
        "$support/with-session-bus.sh" -- "$support/with-sway.sh" $xwayland -- \
        "$0" --in-sway "$tools" -- "$@" || status=$?
    exit $status
fi
tools=$2
shift 3

private=$(mktemp -d)
chmod 700 "$private"
stop_all() {
    stop_started
    rm -rf "$private"
}
trap stop_all EXIT
fail() {
    echo "with-wlroots.sh: $1" >&2
    for log in "$private"/*.log; do
        [ -s "$log" ] && { echo "--- $(basename "$log"):" >&2; cat "$log" >&2; }
    done
    exit 1
}

# The screen's size as on the other desktops' rigs; a headless output takes any mode.
swaymsg -q output '*' mode 1280x800 scale 1 || fail "sway took no output mode"
has_mode() {
    swaymsg -t get_outputs | grep -q '"width": 1280, *"height": 800' ||
        swaymsg -t get_outputs -r | tr -d ' \n' | grep -q '"current_mode":{"width":1280,"height":800'
}
wait_until "the output at 1280 x 800" has_mode || fail "no output of 1280 x 800"
# sway shows a full-screen window above every other, its floating ones (as Zinobra's fixed
# window is) too: the desktop test's pattern, behind Zinobra as a desktop's background is, is
# tiled instead, alone on the screen and without a border, so it covers it as full screen would.
swaymsg -q default_border none
swaymsg -q 'for_window [app_id="^tst_desktop$"] fullscreen disable'
swaymsg -q 'for_window [class="^tst_desktop$"] fullscreen disable'

export WLROOTS_INPUT_FIFO="$private/input"
mkfifo "$WLROOTS_INPUT_FIFO"
"$tools/wlr_input" "$WLROOTS_INPUT_FIFO" >"$private/input.out" 2>"$private/input.log" &
started $!
input_ready() {
    grep -q ready "$private/input.out" && swaymsg -t get_inputs | grep -q '"type": "pointer"'
}
wait_until "the virtual pointer and keyboard" --alive $! input_ready || fail "no input devices"

export XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland XDG_CONFIG_HOME="$private/config"
export GSETTINGS_BACKEND=memory GTK_A11Y=none NO_AT_BRIDGE=1
registered() {
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true
}
# wlroots' backend 0.7.0 exits at its start without PipeWire, which its screen casts use.
PIPEWIRE_RUNTIME_DIR="$private" pipewire >"$private/pipewire.log" 2>&1 &
started $!
wait_until "PipeWire" --alive $! test -S "$private/pipewire-0" || fail "no PipeWire"
export PIPEWIRE_RUNTIME_DIR="$private"
/usr/libexec/xdg-desktop-portal-wlr -l INFO >"$private/backend-wlr.log" 2>&1 &
started $!
wait_until "wlroots' portal backend" --alive $! \
    registered org.freedesktop.impl.portal.desktop.wlr || fail "no wlroots backend"
/usr/libexec/xdg-desktop-portal-gtk >"$private/backend-gtk.log" 2>&1 &
started $!
wait_until "GTK's portal backend" --alive $! \
    registered org.freedesktop.impl.portal.desktop.gtk || fail "no GTK backend"
# The frontend told of these two backends only: it takes wlroots' for the screen through its
# UseIn=sway (1.16 and 1.20 alike), and GTK's for the rest as its last resort.
mkdir "$private/portals" "$XDG_CONFIG_HOME"
cp /usr/share/xdg-desktop-portal/portals/wlr.portal /usr/share/xdg-desktop-portal/portals/gtk.portal \
    "$private/portals/"
# The program's calls of the picker and the portal's answers, in order, for wlroots-picks.sh.
export WLROOTS_PICK_LOG="$private/picks.trace"
dbus-monitor --session --profile \
    "type='method_call',interface='org.freedesktop.portal.Screenshot',member='PickColor'" \
    "type='signal',interface='org.freedesktop.portal.Request',member='Response'" \
    >"$WLROOTS_PICK_LOG" 2>"$private/monitor.log" &
started $!
wait_until "the bus monitor" --alive $! grep -q '^#type' "$WLROOTS_PICK_LOG" || fail "no monitor"
XDG_DESKTOP_PORTAL_DIR="$private/portals" /usr/libexec/xdg-desktop-portal \
    >"$private/frontend.log" 2>&1 &
started $!
wait_until "the portal frontend" --alive $! registered org.freedesktop.portal.Desktop ||
    fail "no portal frontend"

export ZINOBRA_DESKTOP_INPUT="$here/wlroots-input.sh"
export ZINOBRA_DESKTOP_SCREENSHOT="$here/wlroots-screenshot.sh"
export ZINOBRA_DESKTOP_PICKS="$here/wlroots-picks.sh"
status=0
"$@" || status=$?
[ "$status" -eq 0 ] || [ "$status" -eq 77 ] || fail "the command failed ($status)"
exit $status
