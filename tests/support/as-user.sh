#!/bin/sh
# Starts a program as a user's desktop session starts it: with the session's variables as the rig
# made them (its display, bus, runtime folder and desktop, the locale, home and search path), and
# nothing of the test that starts it. A test runner's own variables change how a program behaves:
# Qt Test sets QT_QTESTLIB_RUNNING, which changes how Qt's Wayland plugin draws, and
# QT_LOGGING_TO_CONSOLE; a rig's variables for its tools and tests (ZINOBRA_DESKTOP_*,
# QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none, GSETTINGS_BACKEND, ...) are no user's. So the
# environment is built from the names kept below, never from what is left after taking some out.
# The NAME=VALUE pairs before -- are what the test sets for the program on purpose; docs/testing.md
# lists them. Every program that the tests start as a user would (Zinobra, the desktop tests'
# control window) is started by this, which then is the program itself (same process).
# Usage: as-user.sh [NAME=VALUE ...] -- program [args ...]
set -eu

# What a login has (the locale among it), the session's display, buses and desktop, how the
# user chose to run the program (QT_QPA_PLATFORM: through Xwayland or natively), and in the
# sanitizers' build their options, which leave Qt as it is.
kept() {
    case $1 in
    PATH | HOME | USER | LOGNAME | SHELL | TMPDIR | TZ | LANG | LANGUAGE | LC_* | DISPLAY | \
        XAUTHORITY | WAYLAND_DISPLAY | DBUS_SESSION_BUS_ADDRESS | DBUS_SYSTEM_BUS_ADDRESS | \
        XDG_* | DESKTOP_SESSION | SWAYSOCK | QT_QPA_PLATFORM | ASAN_OPTIONS | LSAN_OPTIONS | \
        UBSAN_OPTIONS) return 0 ;;
    esac
    return 1
}
. "$(dirname "$0")/kept-environment.sh"
exec env -i "$@"
