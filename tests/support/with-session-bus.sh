#!/bin/sh
# Runs a command on a private D-Bus session bus of its own, whose only services are the ones the
# command starts: no service files of the machine, so nothing installed is ever activated.
# Usage: with-session-bus.sh [--system] [--services DIR] -- command [args ...]
# --system: the bus is the command's system bus (DBUS_SYSTEM_BUS_ADDRESS), for programs that
# will not start without one; the machine's own is never touched.
# --services: the bus starts the services whose .service files lie in DIR when first called.
set -eu
. "$(dirname "$0")/wait.sh"
bus_dir=$(mktemp -d)
trap 'rm -rf "$bus_dir"' EXIT
config="$(cd "$(dirname "$0")" && pwd)/session-bus.conf"
variable=DBUS_SESSION_BUS_ADDRESS
if [ "${1:-}" = "--system" ]; then
    variable=DBUS_SYSTEM_BUS_ADDRESS
    shift
fi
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
[ "${1:-}" = "--" ] && shift

# The bus writes its address, on a line of its own, once it takes clients.
dbus-daemon --config-file="$config" --nofork --nopidfile \
    --address="unix:dir=$bus_dir" --print-address=3 3>"$bus_dir/address" &
bus=$!
trap 'end_processes $bus; rm -rf "$bus_dir"' EXIT
announced() {
    [ "$(wc -l <"$bus_dir/address")" -ge 1 ]
}
wait_until "the session bus to take clients" --alive $bus announced
read -r address <"$bus_dir/address"

export "$variable=$address"
status=0
"$@" || status=$?
exit $status
