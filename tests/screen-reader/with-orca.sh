#!/bin/sh
# Runs a command with the screen reader Orca on the current X server and session bus, as a
# desktop starts it: the accessibility bus (at-spi-bus-launcher) on the session bus, then Orca,
# which switches accessibility on there, so that programs started after it turn theirs on by
# themselves. No synthesiser speaks: Orca finds no speech server, and its debug file records
# each text it would say, on lines "SPEECH OUTPUT: 'TEXT'" after the time of day; the command
# finds that file, as it grows, in ZINOBRA_ORCA_LOG.
# Usage: with-orca.sh -- command [args ...]
set -eu
. "$(dirname "$0")/../support/wait.sh"
[ "${1:-}" = "--" ] && shift

orca_dir=$(mktemp -d)
trap 'rm -rf "$orca_dir"' EXIT
# The launcher keeps the accessibility switch in GSettings, whose dconf service is not on a
# private bus; in memory, the switch that Orca sets holds for the launcher's life.
GSETTINGS_BACKEND=memory /usr/libexec/at-spi-bus-launcher --launch-immediately \
    >"$orca_dir/launcher.log" 2>&1 &
launcher=$!
trap 'end_processes $launcher; rm -rf "$orca_dir"' EXIT
accessibility_bus() {
    dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress >"$orca_dir/address" 2>/dev/null
}
wait_until "the accessibility bus" --alive $launcher accessibility_bus ||
    { cat "$orca_dir/launcher.log" >&2; exit 1; }
address=$(tr -d ' ' <"$orca_dir/address")

# Speech Dispatcher's client starts its server through SPEECHD_CMD: failing, it leaves Orca
# without a speech server, while speech stays on (--disable speech would silence Orca's
# messages, announcements among them, even in the debug file). Orca writes a file in blocks but
# a terminal line by line: script gives it one as its debug file, and copies each line to the
# log at once, in a session of its own. Orca refuses to start beside another Orca of the same
# user anywhere on the machine (the developer's own, another test's), which it looks for with
# pgrep: the pgrep it finds first sees its own session only.
export ZINOBRA_ORCA_LOG="$orca_dir/orca.log"
mkdir "$orca_dir/bin"
printf '#!/bin/sh\nexec %s -s 0 "$@"\n' "$(command -v pgrep)" >"$orca_dir/bin/pgrep"
chmod +x "$orca_dir/bin/pgrep"
PATH="$orca_dir/bin:$PATH" SPEECHD_CMD=/bin/false script --quiet --flush --command \
    "echo \$\$ >'$orca_dir/pid' && exec orca --debug-file /dev/stdout --disable braille" \
    "$ZINOBRA_ORCA_LOG" </dev/null >/dev/null 2>&1 &
terminal=$!
wait_until "Orca to start" --alive $terminal test -s "$orca_dir/pid" ||
    { cat "$ZINOBRA_ORCA_LOG" >&2; exit 1; }
orca=$(cat "$orca_dir/pid")
stop_orca() {
    # Orca would end on SIGTERM only at its next event, and keeps nothing that needs its
    # shutdown on these private buses; script ends with it.
    kill -KILL "$orca" 2>/dev/null
    wait "$terminal" 2>/dev/null || true
}
trap 'stop_orca; end_processes $launcher; rm -rf "$orca_dir"' EXIT
# Orca is ready once it listens to windows closing on the accessibility bus (the last event it
# asks for, in Orca 43, 48 and 51 alike; Orca 48 and 51 ask for them after their event manager
# starts) and its event manager takes events: before that, Orca drops what a program says.
listening() {
    dbus-send --bus="$address" --print-reply --dest=org.a11y.atspi.Registry \
        /org/a11y/atspi/registry org.a11y.atspi.Registry.GetRegisteredEvents 2>/dev/null |
        grep -qi 'window:destroy' &&
        grep -qF 'EVENT MANAGER: Activated' "$ZINOBRA_ORCA_LOG"
}
wait_until "Orca to listen on the accessibility bus" --alive "$orca" listening ||
    { cat "$ZINOBRA_ORCA_LOG" >&2; exit 1; }

status=0
"$@" || status=$?
exit $status
