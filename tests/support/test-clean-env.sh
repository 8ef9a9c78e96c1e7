#!/bin/sh
# The tests see nothing of the desktop they are started from. With a desktop's session and Qt
# variables set to hostile values, a command inside each chain of rigs sees only what the test
# sets on purpose and what the rigs bring (their own X server, compositor and session bus, a
# fresh home); and every test of the build starts with with-clean-env.sh.
# Usage: test-clean-env.sh BUILD_DIR
set -euf
tests=$(cd "$(dirname "$0")" && pwd)
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

# A desktop's variables, each pointing somewhere that would change or break a test.
hostile="QT_QPA_PLATFORMTHEME=gtk3 QT_SCALE_FACTOR=3 QT_SCREEN_SCALE_FACTORS=3
    QT_STYLE_OVERRIDE=fusion QT_QPA_PLATFORM=eglfs QT_FONT_DPI=200 QT_PLUGIN_PATH=/nonexistent
    QT_LOGGING_RULES=*=true QT_ACCESSIBILITY=1 QT_IM_MODULE=ibus QT_AUTO_SCREEN_SCALE_FACTOR=1
    DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent DISPLAY=:99 WAYLAND_DISPLAY=wayland-9
    XAUTHORITY=/nonexistent XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland
    XDG_SESSION_DESKTOP=gnome DESKTOP_SESSION=gnome XDG_RUNTIME_DIR=/nonexistent
    XDG_CONFIG_HOME=/nonexistent XDG_DATA_DIRS=/nonexistent XDG_CONFIG_DIRS=/nonexistent
    GTK_THEME=Adwaita:dark GTK_MODULES=gail GDK_BACKEND=wayland GDK_SCALE=3 KDE_FULL_SESSION=true
    KDE_SESSION_VERSION=5 SESSION_MANAGER=local/nowhere:@/tmp/.ICE-unix/1 LANGUAGE=fr
    SWAYSOCK=/nonexistent WINEPREFIX=/nonexistent WINEDEBUG=+all HOME=/nonexistent"
for assignment in $hostile; do
    export "${assignment?}"
done

# probe NAME: what the command inside a chain sees, into $work/NAME.env, with its own checks of
# the servers it was given.
cat >"$work/probe.sh" <<'PROBE'
#!/bin/sh
env | sort >"$1.env"
{
    [ -d "$HOME" ] && [ -w "$HOME" ] && echo "home: private"
    [ "$(stat -c %a "$XDG_RUNTIME_DIR")" = 700 ] && echo "runtime folder: private"
    if [ -n "${DISPLAY:-}" ]; then
        xprop -root >/dev/null 2>&1 && echo "display: reachable"
    fi
    if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
        dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.ListNames >/dev/null 2>&1 && echo "bus: reachable"
    fi
    if [ -n "${WAYLAND_DISPLAY:-}" ]; then
        [ -S "$WAYLAND_DISPLAY" ] && echo "compositor: reachable"
    fi
} >"$1.checks"
PROBE
chmod +x "$work/probe.sh"

# seen NAME: the variables of the desktop's that the command saw (names and values as set here).
seen() {
    for assignment in $hostile; do
        grep -qxF "$assignment" "$work/$1.env" && echo "$assignment"
    done
    true
}
# expect NAME KIND LINE...: each line is in what the probe wrote for NAME: of KIND env, the
# variables it saw; of KIND checks, the checks of its servers that held.
expect() {
    name=$1
    kind=$2
    shift 2
    for line in "$@"; do
        grep -qxF "$line" "$work/$name.$kind" || fail "$name: not in its $kind: $line"
    done
}
# run_chain NAME RIG...: runs the probe at the end of the rigs, which end with their --.
run_chain() {
    name=$1
    shift
    "$@" "$work/probe.sh" "$work/$name" || fail "$name: the chain failed"
    leaked=$(seen "$name")
    [ -z "$leaked" ] || fail "$name: saw the desktop's $(echo "$leaked" | tr '\n' ' ')"
    [ -n "$leaked" ] || echo "ok: $name sees nothing of the desktop"
}

# What the tests set on purpose reaches them, even where the desktop sets it too.
run_chain offscreen "$tests/with-clean-env.sh" QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 \
    LC_ALL=C.UTF-8 --
expect offscreen env QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 LC_ALL=C.UTF-8
expect offscreen checks "home: private" "runtime folder: private"
grep -q '^DBUS_SESSION_BUS_ADDRESS=\|^DISPLAY=\|^WAYLAND_DISPLAY=' "$work/offscreen.env" &&
    fail "offscreen: a bus or a display without asking for one"

run_chain xvfb "$tests/with-clean-env.sh" -- "$tests/with-xvfb.sh" -- \
    "$tests/with-session-bus.sh" --
expect xvfb env QT_QPA_PLATFORM=xcb
expect xvfb checks "home: private" "display: reachable" "bus: reachable"
grep -q '^WAYLAND_DISPLAY=' "$work/xvfb.env" && fail "xvfb: a Wayland display on X11"

run_chain wayland "$tests/with-clean-env.sh" -- "$tests/with-sway.sh" -- \
    "$tests/with-session-bus.sh" --
expect wayland env QT_QPA_PLATFORM=wayland
expect wayland checks "home: private" "compositor: reachable" "bus: reachable"
grep -q '^DISPLAY=' "$work/wayland.env" && fail "wayland: an X display on Wayland"

run_chain xwayland "$tests/with-clean-env.sh" -- "$tests/with-sway.sh" --xwayland --
expect xwayland env QT_QPA_PLATFORM=xcb
expect xwayland checks "display: reachable"

# Every test of the build starts with the rig (CTest's own list of the commands, read by CMake).
cat >"$work/commands.cmake" <<'CHECK'
file(READ "${tests}" json)
string(JSON count LENGTH "${json}" tests)
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
    string(JSON name GET "${json}" tests ${index} name)
    string(JSON command GET "${json}" tests ${index} command 0)
    if(NOT command STREQUAL "${rig}")
        message(SEND_ERROR "${name} starts with ${command}, not with the clean environment")
    endif()
endforeach()
message(STATUS "${count} tests, each in a clean environment")
CHECK
(cd "$build" && ctest --show-only=json-v1) >"$work/tests.json"
cmake -Dtests="$work/tests.json" -Drig="$tests/with-clean-env.sh" -P "$work/commands.cmake" ||
    fail "a test runs in the environment it is started from"

[ "$failed" -eq 0 ] && echo PASS
exit $failed
