#!/bin/sh
# Runs a command on a private D-Bus session bus of its own, whose only services are the ones the
# command starts: no service files of the machine, so nothing installed is ever activated.
# Usage: with-session-bus.sh command [args ...]
set -eu
bus_dir=$(mktemp -d)
mkfifo "$bus_dir/address"
dbus-daemon --config-file="$(dirname "$0")/session-bus.conf" --nofork --nopidfile \
    --address="unix:dir=$bus_dir" --print-address=3 3>"$bus_dir/address" &
bus=$!
trap 'kill $bus 2>/dev/null; wait $bus 2>/dev/null; rm -rf "$bus_dir"' EXIT
read -r address <"$bus_dir/address" || exit 1

export DBUS_SESSION_BUS_ADDRESS="$address"
status=0
"$@" || status=$?
exit $status
