#!/bin/sh
# Runs a command in an environment of its own, so that a test sees nothing of the desktop it is
# started from: none of its session bus, display, compositor, desktop, toolkit or Qt variables
# (DBUS_SESSION_BUS_ADDRESS, DISPLAY, WAYLAND_DISPLAY, XDG_*, QT_*, GTK_*, KDE_*, LANGUAGE, ...),
# and a fresh home and runtime folder, so that no settings file of the user's is read either.
# Kept from outside: the search path, the locale (LANG, LC_*), the time zone, the user's name,
# the temporary folder, the sanitizers' options and the test suite's own ZINOBRA_* settings. The
# NAME=VALUE pairs before -- are the variables that the test sets on purpose.
# The command runs in a session of its own (setsid): what of it is still running once it has
# ended (a service its bus started, a server a compositor started) is ended then, within one wait
# budget, since CTest waits until every process holding the test's output has ended, and would
# wait for such a one until its timeout, after the test itself had passed.
# Usage: with-clean-env.sh [NAME=VALUE ...] -- command [args ...]
set -eu
. "$(dirname "$0")/wait.sh"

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

# The processes of the test's session that are still running.
left_running() {
    # The fields after the command's name, which may hold anything: state, parent, group, session.
    cat /proc/[0-9]*/stat 2>/dev/null |
        awk -v session="$1" '{ pid = $1; sub(/.*\) /, ""); if ($4 == session && $1 != "Z") print pid }'
}
# end_session WHY: ends what of the test's session still runs, saying WHY each was ended.
end_session() {
    left=$(left_running "$test")
    if [ -n "$left" ]; then
        for pid in $left; do
            echo "with-clean-env.sh: $1, ended:" \
                "$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null) ($pid)" >&2
        done
        # shellcheck disable=SC2086
        end_processes $left
    fi
}

# The test in the background, so that a signal to end it (CTest's at its timeout, a Ctrl-C)
# reaches this shell at once and ends the whole session, which a signal to this shell alone
# would not reach; the test keeps this shell's standard input. It is the first process of its
# session (setsid does not fork here, this shell not being a group leader's), so its id is the
# session's.
status=0
exec 3<&0
setsid -w env -i HOME="$private/home" XDG_RUNTIME_DIR="$private/runtime" "$@" <&3 3<&- &
test=$!
exec 3<&-
for signal in HUP INT TERM; do
    # shellcheck disable=SC2064 # the signal's name now
    trap "trap - $signal; end_session 'the test was ended by SIG$signal'; rm -rf \"\$private\"; trap - EXIT; kill -$signal \$\$" $signal
done
wait "$test" || status=$?
end_session "still running after the test"
exit $status
