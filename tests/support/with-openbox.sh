#!/bin/sh
# Runs a command with openbox managing the windows of the current X server, as a desktop's
# window manager would, with openbox's stock settings rather than the user's.
# Usage: with-openbox.sh -- command [args ...]
set -eu
. "$(dirname "$0")/wait.sh"
[ "${1:-}" = "--" ] && shift

config=$(mktemp -d)
XDG_CONFIG_HOME=$config openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml \
    >"$config/log" 2>&1 &
openbox=$!
trap 'end_processes $openbox; rm -rf "$config"' EXIT
# The window manager is ready once it has announced itself on the root window.
announced() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}
wait_until "openbox to manage the windows" --alive $openbox announced ||
    { cat "$config/log" >&2; exit 1; }

status=0
"$@" || status=$?
exit $status
