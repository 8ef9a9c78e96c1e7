#!/bin/sh
# Runs a command as a client of KWin's X11 window manager (kwin_x11) on a private Xvfb server at
# 1280 x 800: Plasma's own frame (Breeze), KWin's OpenGL compositing (on Mesa's software
# renderer, no GPU needed) and its keys, through KDE's global-shortcut daemon, on a session bus of
# their own; KWin keeps its configuration in a home of its own.
# Usage: with-kwin-x11.sh --tools DIR -- command [args ...]
# DIR holds the rig's screenshot tool, kwin_screenshot, built from tests/.
# The command gets DISPLAY, QT_QPA_PLATFORM=xcb, DBUS_SESSION_BUS_ADDRESS, XDG_CURRENT_DESKTOP=KDE,
# ZINOBRA_DESKTOP_INPUT, the input tool (x11-input.sh beside this rig), and
# ZINOBRA_DESKTOP_SCREENSHOT, a command that writes the screen as KWin shows it to a PNG file.
# KWin's screenshots need its OpenGL compositing: without it the rig fails, saying why.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
support=$(cd "$here/../../support" && pwd)
# shellcheck source=../../support/wait.sh
. "$support/wait.sh"
# shellcheck source=../../support/started.sh
. "$support/started.sh"

if [ "${1:-}" = "--on-x" ]; then
    # The second half, on the X server and session bus that the first half started.
    runtime=$2 tools=$3
    shift 3
    trap stop_started EXIT
    kwin_says() {
        dbus-send --session --print-reply --dest=org.kde.KWin "$@" 2>/dev/null
    }
    failed() {
        echo "with-kwin-x11.sh: $*" >&2
        cat "$runtime/log" >&2
        exit 1
    }

    # The shortcut daemon first, as a Plasma session starts it: KWin gives it its keys at start.
    accel=""
    for candidate in /usr/lib/*/libexec/kglobalacceld /usr/libexec/kglobalacceld; do
        [ -x "$candidate" ] && accel=$candidate && break
    done
    [ -n "$accel" ] || failed "no kglobalacceld, KDE's global-shortcut daemon, installed"
    "$accel" >>"$runtime/log" 2>&1 &
    accel_pid=$!
    started $accel_pid
    accel_on_bus() {
        dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
            org.freedesktop.DBus.NameHasOwner string:org.kde.kglobalaccel 2>/dev/null |
            grep -q 'boolean true'
    }
    wait_until "the shortcut daemon" --alive $accel_pid accel_on_bus || failed "no shortcut daemon"

    # The screenshots are restricted to the desktop's own programs, which a test's tool is not.
    # The pointer in Plasma's own shape, as KWin draws it into its screenshots.
    KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 XCURSOR_THEME=breeze_cursors XCURSOR_SIZE=24 \
        kwin_x11 --replace >>"$runtime/log" 2>&1 &
    kwin=$!
    started $kwin
    managing() {
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
    }
    wait_until "KWin to manage the windows" --alive $kwin managing || failed "KWin did not start"
    compositing_type() {
        kwin_says /Compositor org.freedesktop.DBus.Properties.Get \
            string:org.kde.kwin.Compositing string:compositingType |
            sed -n 's/.*string "\(.*\)"/\1/p'
    }
    compositing() {
        [ -n "$(compositing_type)" ]
    }
    wait_until "KWin to composite" --alive $kwin compositing || failed "KWin does not composite"
    if [ "$(compositing_type)" != gl2 ]; then
        failed "$(kwin_x11 --version 2>/dev/null) composites with '$(compositing_type)', not" \
            "OpenGL ('gl2'), and then offers no screenshots; on X11 it needs no GPU for OpenGL" \
            "(Mesa's software renderer through the X server's GLX): its log says why not"
    fi
    has_screenshots() {
        kwin_says /org/kde/KWin/ScreenShot2 org.freedesktop.DBus.Introspectable.Introspect \
            >/dev/null
    }
    wait_until "KWin's screenshots" --alive $kwin has_screenshots || failed "no screenshots"
    # Its maximize key, once KWin has given it to the daemon.
    has_maximize_key() {
        dbus-send --session --print-reply --dest=org.kde.kglobalaccel /component/kwin \
            org.kde.kglobalaccel.Component.shortcutNames 2>/dev/null |
            grep -q '"Window Maximize"'
    }
    wait_until "KWin's maximize key" --alive $kwin has_maximize_key || failed "no maximize key"

    export ZINOBRA_DESKTOP_INPUT="$here/x11-input.sh"
    export ZINOBRA_DESKTOP_SCREENSHOT="$tools/kwin_screenshot"
    # The command's own home and runtime folder again, not KWin's.
    export HOME="$client_home" XDG_RUNTIME_DIR="$client_runtime"
    status=0
    "$@" || status=$?
    exit $status
fi

tools=""
if [ "${1:-}" = "--tools" ]; then
    tools=$(cd "$2" && pwd)
    shift 2
fi
if [ ! -x "$tools/kwin_screenshot" ]; then
    echo "with-kwin-x11.sh: no kwin_screenshot in '$tools'" >&2
    exit 2
fi
[ "${1:-}" = "--" ] && shift

runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
mkdir "$runtime/home"
export client_home="$HOME" client_runtime="${XDG_RUNTIME_DIR:-$runtime}"
export HOME="$runtime/home" XDG_RUNTIME_DIR="$runtime" XDG_CURRENT_DESKTOP=KDE
status=0
"$support/with-xvfb.sh" -screen 0 1280x800x24 -- "$support/with-session-bus.sh" -- \
    "$0" --on-x "$runtime" "$tools" "$@" || status=$?
exit $status
