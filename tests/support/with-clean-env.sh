#!/bin/sh
# Runs a command in an environment of its own, so that a test sees nothing of the desktop it is
# started from: none of its session bus, display, compositor, desktop, toolkit or Qt variables
# (DBUS_SESSION_BUS_ADDRESS, DISPLAY, WAYLAND_DISPLAY, XDG_*, QT_*, GTK_*, KDE_*, LANGUAGE, ...),
# and a fresh home and runtime folder, so that no settings file of the user's is read either.
# Kept from outside: the search path, the locale (LANG, LC_*), the time zone, the user's name,
# the temporary folder, the sanitizers' options and the test suite's own ZINOBRA_* settings. The
# NAME=VALUE pairs before -- are the variables that the test sets on purpose.
# Usage: with-clean-env.sh [NAME=VALUE ...] -- command [args ...]
set -eu

# What is kept from outside.
kept() {
    case $1 in
    PATH | LANG | LC_* | TZ | TMPDIR | USER | LOGNAME | ASAN_OPTIONS | LSAN_OPTIONS | \
        UBSAN_OPTIONS | ZINOBRA_*) return 0 ;;
    esac
    return 1
}
. "$(dirname "$0")/kept-environment.sh"

# And a home and a runtime folder of the test's own (Qt wants the latter private).
private=$(mktemp -d "${TMPDIR:-/tmp}/zinobra-env.XXXXXX")
trap 'rm -rf "$private"' EXIT
mkdir -m 700 "$private/home" "$private/runtime"

status=0
env -i HOME="$private/home" XDG_RUNTIME_DIR="$private/runtime" "$@" || status=$?
exit $status
