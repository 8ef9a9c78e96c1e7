#!/bin/sh
# Runs a command on a private wlroots desktop as its users have it: a headless compositor with
# one 1280 x 800 output at scale 1, a virtual pointer and keyboard, the real portal frontend with
# the desktop's portal backend for the screen, GTK's backend for the frontend's Access interface,
# and PipeWire, which wlroots' backend needs, all on a session bus of their own.
# Usage: with-wlroots.sh --tools DIR [--compositor sway|labwc] [--portal wlr|hyprland]
#        [--xwayland] -- command [args ...]
# DIR holds the rig's built tools (wlr_input). The compositor is sway (with-sway.sh, the default)
# or labwc (with-labwc.sh), which draws window frames; the backend wlroots' own (wlr, the default:
# its picker is slurp, read through grim) or Hyprland's (its picker hyprpicker), as on a Hyprland
# desktop (XDG_CURRENT_DESKTOP=Hyprland), Hyprland itself being left out: it needs a GPU. The
# command gets what the compositor's rig gives, the session bus, the desktop's
# XDG_CURRENT_DESKTOP, ZINOBRA_DESKTOP_INPUT (wlroots-input.sh: pointer X Y, click,
# double-click, key KEYSYM, hold KEYSYM, maximize-key), ZINOBRA_DESKTOP_SCREENSHOT (grim) and
# ZINOBRA_DESKTOP_PICKS (wlroots-picks.sh: how the program has called the portal's picker).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
support=$(cd "$here/../../support" && pwd)
# shellcheck source=../../support/wait.sh
. "$support/wait.sh"
# shellcheck source=../../support/started.sh
. "$support/started.sh"

if [ "${1:-}" != "--inside" ]; then
    [ "${1:-}" = "--tools" ] || { echo "with-wlroots.sh: --tools DIR first" >&2; exit 2; }
    tools=$(cd "$2" && pwd)
    shift 2
    compositor=sway
    portal=wlr
    xwayland=""
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        case $1 in
        --compositor) compositor=$2 && shift ;;
        --portal) portal=$2 && shift ;;
        --xwayland) xwayland=--xwayland ;;
        *) echo "with-wlroots.sh: unknown option $1" >&2 && exit 2 ;;
        esac
        shift
    done
    [ "${1:-}" = "--" ] && shift
    case $compositor in
    sway) rig="$support/with-sway.sh" needs="sway" ;;
    labwc) rig="$here/with-labwc.sh" needs="labwc wlr-randr" ;;
    *) echo "with-wlroots.sh: no compositor $compositor" >&2 && exit 2 ;;
    esac
    case $portal in
    wlr) needs="$needs /usr/libexec/xdg-desktop-portal-wlr slurp" ;;
    hyprland) needs="$needs /usr/libexec/xdg-desktop-portal-hyprland hyprpicker" ;;
    *) echo "with-wlroots.sh: no portal backend $portal" >&2 && exit 2 ;;
    esac
    for program in $needs grim wtype pipewire dbus-monitor /usr/libexec/xdg-desktop-portal \
        /usr/libexec/xdg-desktop-portal-gtk; do
        if ! command -v "$program" >/dev/null 2>&1; then
            echo "with-wlroots.sh: $program is not installed (scripts/deps.sh names its package" \
                "where this release has it)"
            exit 77
        fi
    done
    # Headless wlroots compositors draw the pointer into grim's pictures, and the pickers pick
    # from them: a pointer of clear pixels, for the compositor (read once, at its start), the
    # picker, GTK and Qt alike.
    cursors=$(mktemp -d)
    trap 'rm -rf "$cursors"' EXIT
    "$here/clear-cursors.sh" "$cursors"
    status=0
    XCURSOR_PATH="$cursors" XCURSOR_THEME=default XCURSOR_SIZE=24 \
        "$support/with-session-bus.sh" -- "$rig" $xwayland -- \
        "$0" --inside "$tools" "$compositor" "$portal" -- "$@" || status=$?
    exit $status
fi
tools=$2
export WLROOTS_COMPOSITOR="$3"
portal=$4
shift 5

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
export WLROOTS_SCREEN_SIZE="1280 800"
if [ "$WLROOTS_COMPOSITOR" = sway ]; then
    swaymsg -q output '*' mode 1280x800 scale 1 || fail "sway took no output mode"
    has_mode() {
        swaymsg -t get_outputs | grep -q '"width": 1280, *"height": 800' ||
            swaymsg -t get_outputs -r | tr -d ' \n' |
            grep -q '"current_mode":{"width":1280,"height":800'
    }
    # sway shows a full-screen window above every other, its floating ones (as Zinobra's fixed
    # window is) too: the desktop test's pattern, behind Zinobra as a desktop's background is, is
    # tiled instead, alone on the screen and without a border, so it covers it as full screen
    # would.
    swaymsg -q default_border none
    swaymsg -q 'for_window [app_id="^tst_desktop$"] fullscreen disable'
    swaymsg -q 'for_window [class="^tst_desktop$"] fullscreen disable'
else
    output=$(wlr-randr | sed -n '1s/ .*//p')
    wlr-randr --output "$output" --custom-mode 1280x800 --scale 1 || fail "labwc took no output mode"
    has_mode() {
        wlr-randr | grep -q '1280x800 px.*current'
    }
fi
wait_until "the output at 1280 x 800" has_mode || fail "no output of 1280 x 800"

export WLROOTS_INPUT_FIFO="$private/input"
mkfifo "$WLROOTS_INPUT_FIFO"
"$tools/wlr_input" "$WLROOTS_INPUT_FIFO" >"$private/input.out" 2>"$private/input.log" &
started $!
input_ready() {
    grep -q ready "$private/input.out" &&
        { [ "$WLROOTS_COMPOSITOR" != sway ] || swaymsg -t get_inputs | grep -q '"type": "pointer"'; }
}
wait_until "the virtual pointer and keyboard" --alive $! input_ready || fail "no input devices"

# The desktop's name as its own session sets it: it chooses the frontend's backends.
case $portal-$WLROOTS_COMPOSITOR in
hyprland-*) desktop=Hyprland ;;
*-sway) desktop=sway ;;
*) desktop=labwc:wlroots ;;
esac
export XDG_CURRENT_DESKTOP=$desktop XDG_SESSION_TYPE=wayland XDG_CONFIG_HOME="$private/config"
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
if [ "$portal" = wlr ]; then
    /usr/libexec/xdg-desktop-portal-wlr -l INFO >"$private/backend-wlr.log" 2>&1 &
else
    # Its picker, hyprpicker, found on the PATH (without it, it would run slurp and grim).
    /usr/libexec/xdg-desktop-portal-hyprland >"$private/backend-hyprland.log" 2>&1 &
fi
started $!
wait_until "the $portal portal backend" --alive $! \
    registered "org.freedesktop.impl.portal.desktop.$portal" || fail "no $portal backend"
/usr/libexec/xdg-desktop-portal-gtk >"$private/backend-gtk.log" 2>&1 &
started $!
wait_until "GTK's portal backend" --alive $! \
    registered org.freedesktop.impl.portal.desktop.gtk || fail "no GTK backend"
# The frontend told of these two backends only: it takes the desktop's for the screen through its
# UseIn= (wlroots' names sway and wlroots, Hyprland's Hyprland; frontend 1.16 to 1.22 alike), and
# GTK's for the rest as its last resort.
mkdir "$private/portals" "$XDG_CONFIG_HOME"
cp "/usr/share/xdg-desktop-portal/portals/$portal.portal" \
    /usr/share/xdg-desktop-portal/portals/gtk.portal "$private/portals/"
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
