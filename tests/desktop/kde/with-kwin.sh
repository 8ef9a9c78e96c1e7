#!/bin/sh
# Runs a command as a client of a private headless KWin, KDE's compositor, at 1280 x 800 and
# scale 1, on a session bus of its own where the real portal frontend and KDE's portal backend
# are started by the bus as on a KDE desktop, so that f meets KDE's own colour picker.
# Usage: with-kwin.sh --tools DIR [--xwayland] -- command [args ...]
# DIR holds the rig's tools, built from tests/: kwin_input and kwin_screenshot.
# The command gets WAYLAND_DISPLAY (the socket's absolute path), DBUS_SESSION_BUS_ADDRESS,
# XDG_CURRENT_DESKTOP=KDE and QT_QPA_PLATFORM=wayland (drawing into shared memory, as under
# with-sway.sh); with --xwayland KWin's own Xwayland in DISPLAY and QT_QPA_PLATFORM=xcb instead.
# It also gets ZINOBRA_DESKTOP_INPUT, the input tool (see kwin_input.cpp), and
# ZINOBRA_DESKTOP_SCREENSHOT, a command that writes the screen as KWin shows it to a PNG file.
# Where KWin 6 composites in software (see below), it offers no colour picker: the rig says so
# and exits with 77.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
support=$(cd "$here/../../support" && pwd)
# shellcheck source=../../support/wait.sh
. "$support/wait.sh"
# shellcheck source=../../support/x-socket-folder.sh
. "$support/x-socket-folder.sh"

if [ "${1:-}" = "--on-bus" ]; then
    # The second half, on the session bus that the first half started for KWin.
    runtime=$2 tools=$3 xwayland=$4
    shift 4
    # The application KWin starts once it takes clients (and its Xwayland, if any) tells where.
    cat >"$runtime/ready.sh" <<READY
#!/bin/sh
echo "\$WAYLAND_DISPLAY \${DISPLAY:-}" >"$runtime/ready.new" &&
    mv "$runtime/ready.new" "$runtime/ready"
READY
    chmod +x "$runtime/ready.sh"
    # The checks of who may use its restricted protocols and interfaces (fake input, screenshots)
    # look for installed desktop entries naming them, which a test's tools do not have. The
    # pointer in Plasma's own shape: KWin's screenshots show it, and it tells when the picker is on.
    # Its Xwayland's display number from 1100 on, its sockets made for it (xwayland-sockets.py):
    # the first 33 are left to the wlroots compositors' Xwayland, the only ones it takes.
    sockets=""
    [ -z "$xwayland" ] || sockets="$here/xwayland-sockets.py 1100 $runtime/x-number --"
    # shellcheck disable=SC2086
    env -u WAYLAND_DISPLAY KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 \
        KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 XCURSOR_THEME=breeze_cursors XCURSOR_SIZE=24 \
        $sockets "$runtime/kwin_wayland" --virtual --no-lockscreen $xwayland --socket kwin \
        --width 1280 --height 800 "$runtime/ready.sh" >"$runtime/log" 2>&1 &
    kwin=$!
    # What the bus started for KWin (the portals) ends with it, by the ids the bus knows.
    bus_started() {
        for name in org.freedesktop.portal.Desktop org.freedesktop.impl.portal.desktop.kde; do
            dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
                org.freedesktop.DBus.GetConnectionUnixProcessID "string:$name" 2>/dev/null |
                sed -n 's/^ *uint32 //p'
        done
    }
    stop_kwin() {
        # shellcheck disable=SC2046
        end_processes $(bus_started) ${held:+"$held"} "$kwin"
        if [ -s "$runtime/x-number" ]; then
            read -r number <"$runtime/x-number"
            rm -f "/tmp/.X11-unix/X$number" "/tmp/.X$number-lock"
        fi
    }
    trap stop_kwin EXIT
    wait_until "KWin to start" --alive $kwin test -e "$runtime/ready" ||
        { cat "$runtime/log" >&2; exit 1; }
    read -r wayland_display display <"$runtime/ready"
    export WAYLAND_DISPLAY="$runtime/$wayland_display"

    # KWin's screenshots and its colour picker are effects that need OpenGL compositing. KWin 6
    # composites with OpenGL only on a GPU's render device; without one (as here, headless) it
    # paints in software, and neither is there: the rig says so and exits with 77 (a skipped
    # test). KWin 5 composites with Mesa's software OpenGL too, so there a fall-back to software
    # is a fault of the machine or the rig, and fails.
    kwin_says() {
        dbus-send --session --print-reply --dest=org.kde.KWin "$@" 2>/dev/null
    }
    compositing_type() {
        kwin_says /Compositor org.freedesktop.DBus.Properties.Get \
            string:org.kde.kwin.Compositing string:compositingType |
            sed -n 's/.*string "\(.*\)"/\1/p'
    }
    compositing() {
        [ -n "$(compositing_type)" ]
    }
    wait_until "KWin to composite" --alive $kwin compositing
    if [ "$(compositing_type)" != gl2 ]; then
        version=$("$runtime/kwin_wayland" --version 2>/dev/null)
        case $(echo "$version" | sed -n 's/^[^ ]* \([0-9]*\)\..*/\1/p') in
        6)
            echo "with-kwin.sh: cannot run here: $version composites in software" \
                "($(compositing_type)), as KWin 6 does without a GPU, and then offers neither" \
                "its colour picker nor its screenshots" >&2
            exit 77
            ;;
        esac
        echo "with-kwin.sh: ${version:-KWin (no version)} composites in software" \
            "($(compositing_type)), not with OpenGL as it can here; its log:" >&2
        cat "$runtime/log" >&2
        exit 1
    fi
    has_effects() {
        kwin_says /ColorPicker org.freedesktop.DBus.Introspectable.Introspect >/dev/null &&
            kwin_says /org/kde/KWin/ScreenShot2 org.freedesktop.DBus.Introspectable.Introspect \
                >/dev/null
    }
    wait_until "KWin's colour picker and screenshots" --alive $kwin has_effects

    # One input device from the start, held to the end, as on a desktop: a window learns of its
    # keyboard focus only through a keyboard it took while the seat had one, and a device of each
    # verb's own would come and go with it.
    "$tools/kwin_input" hold >"$runtime/held" &
    held=$!
    wait_until "the input device" --alive $held test -s "$runtime/held"
    export ZINOBRA_DESKTOP_INPUT="$tools/kwin_input"
    export ZINOBRA_DESKTOP_SCREENSHOT="$tools/kwin_screenshot"

    # The command's own home and runtime folder again, not KWin's.
    export HOME="$client_home" XDG_RUNTIME_DIR="$client_runtime"
    if [ -n "$xwayland" ]; then
        export DISPLAY="$display" QT_QPA_PLATFORM=xcb
    else
        unset DISPLAY
        export QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none
    fi
    status=0
    "$@" || status=$?
    exit $status
fi

tools=""
if [ "${1:-}" = "--tools" ]; then
    tools=$(cd "$2" && pwd)
    shift 2
fi
if [ ! -x "$tools/kwin_input" ] || [ ! -x "$tools/kwin_screenshot" ]; then
    echo "with-kwin.sh: no kwin_input and kwin_screenshot in '$tools'" >&2
    exit 2
fi
xwayland=""
if [ "${1:-}" = "--xwayland" ]; then
    xwayland=--xwayland
    shift
fi
[ "${1:-}" = "--" ] && shift

runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
mkdir "$runtime/home" "$runtime/services"
# Debian's kwin_wayland carries a file capability (to raise its scheduling limits) that a
# container may refuse to grant, failing its start; a plain copy has none and runs anywhere.
cp /usr/bin/kwin_wayland "$runtime/kwin_wayland"
# The portal frontend and KDE's backend, as installed, started by the bus on the first call.
for service in org.freedesktop.portal.Desktop org.freedesktop.impl.portal.desktop.kde; do
    sed -n '/^\[D-BUS Service\]$/p; /^Name=/p; /^Exec=/p' \
        "/usr/share/dbus-1/services/$service.service" >"$runtime/services/$service.service"
done
make_x_socket_folder

# The bus starts the portals with its own environment: KDE's desktop, whose portal backend the
# frontend prefers, and KWin's socket with Qt's Wayland plugin for the backend's windows, as a
# KDE session sets them. KWin keeps its configuration in a home of its own.
export client_home="$HOME" client_runtime="${XDG_RUNTIME_DIR:-$runtime}"
export HOME="$runtime/home" XDG_RUNTIME_DIR="$runtime" XDG_CURRENT_DESKTOP=KDE \
    WAYLAND_DISPLAY=kwin QT_QPA_PLATFORM=wayland
unset DISPLAY
status=0
"$support/with-session-bus.sh" --services "$runtime/services" -- \
    "$0" --on-bus "$runtime" "$tools" "$xwayland" "$@" || status=$?
exit $status
