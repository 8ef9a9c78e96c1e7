#!/bin/sh
# Runs a command on a private D-Bus session bus of its own, whose only services are the ones the
# command starts: no service files of the machine, so nothing installed is ever activated.
# Usage: with-session-bus.sh [--services DIR] command [args ...]
# --services: the bus starts the services whose .service files lie in DIR when first called.
set -eu
bus_dir=$(mktemp -d)
config="$(cd "$(dirname "$0")" && pwd)/session-bus.conf"
if [ "${1:-}" = "--services" ]; then
    cat >"$bus_dir/with-services.conf" <<CONFIG
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <include>$config</include>
  <servicedir>$2</servicedir>
</busconfig>
CONFIG
    config="$bus_dir/with-services.conf"
    shift 2
fi
mkfifo "$bus_dir/address"
dbus-daemon --config-file="$config" --nofork --nopidfile \
    --address="unix:dir=$bus_dir" --print-address=3 3>"$bus_dir/address" &
bus=$!
trap 'kill $bus 2>/dev/null; wait $bus 2>/dev/null; rm -rf "$bus_dir"' EXIT
read -r address <"$bus_dir/address" || exit 1

export DBUS_SESSION_BUS_ADDRESS="$address"
status=0
"$@" || status=$?
exit $status
