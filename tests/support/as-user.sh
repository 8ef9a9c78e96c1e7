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

# The test's pairs, then the program, without the separator.
separated=""
count=$#
while [ "$count" -gt 0 ]; do
    argument=$1
    shift
    count=$((count - 1))
    if [ -z "$separated" ]; then
        case $argument in
        --) separated=yes; continue ;;
        [A-Za-z_]*=*) ;;
        *) echo "as-user.sh: not NAME=VALUE: $argument" >&2; exit 2 ;;
        esac
    fi
    set -- "$@" "$argument"
done
if [ -z "$separated" ] || [ $# -eq 0 ]; then
    echo "as-user.sh: no -- and program" >&2
    exit 2
fi

# Before them, what a login has (the locale among it), the session's display, buses and desktop,
# how the user chose to run the program (QT_QPA_PLATFORM: through Xwayland or natively), and in
# the sanitizers' build their options, which leave Qt as it is.
for name in $(env | sed -n 's/^\([A-Za-z_][A-Za-z0-9_]*\)=.*/\1/p' | sort -u); do
    case $name in
    PATH | HOME | USER | LOGNAME | SHELL | TMPDIR | TZ | LANG | LANGUAGE | LC_* | DISPLAY | \
        XAUTHORITY | WAYLAND_DISPLAY | DBUS_SESSION_BUS_ADDRESS | DBUS_SYSTEM_BUS_ADDRESS | \
        XDG_* | DESKTOP_SESSION | SWAYSOCK | QT_QPA_PLATFORM | ASAN_OPTIONS | LSAN_OPTIONS | \
        UBSAN_OPTIONS)
        eval "value=\${$name}"
        # shellcheck disable=SC2154 # set by the eval
        set -- "$name=$value" "$@"
        ;;
    esac
done
exec env -i "$@"
