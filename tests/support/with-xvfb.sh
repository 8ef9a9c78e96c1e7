#!/bin/sh
# Runs a command on a private Xvfb server of its own, so tests never touch the user's desktop
# and can run side by side. The command gets the server in DISPLAY and QT_QPA_PLATFORM=xcb.
# Usage: with-xvfb.sh [--screen-file] [Xvfb options ...] -- command [args ...]
# --screen-file: the command finds the screen's pixels, in XWD format, in the file
# $ZINOBRA_SCREEN (Xvfb's -fbdir).
set -eu
. "$(dirname "$0")/wait.sh"
server_dir=$(mktemp -d)
trap 'rm -rf "$server_dir"' EXIT
xvfb_args=""
if [ "${1:-}" = "--screen-file" ]; then
    xvfb_args="-fbdir $server_dir"
    export ZINOBRA_SCREEN="$server_dir/Xvfb_screen0"
    shift
fi
screen=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    screen="$screen $1"
    shift
done
[ $# -gt 0 ] && shift
[ -n "$screen" ] || screen="-screen 0 1280x1024x24"

# Not the lowest free display number, which -displayfd alone would take: wlroots' XWayland
# takes one of the first 33 only (0 to 32), and the servers of tests side by side would hold
# them all. So the first number from 64 on that no X server holds, its socket or its lock file;
# where another server takes it first, the next. Xvfb writes the number, on a line of its own,
# once it takes clients; the file is there before the server's shell opens it, so that the wait
# can read it from the start.
announced() {
    [ "$(wc -l <"$server_dir/display")" -ge 1 ]
}
taken() {
    [ -e "/tmp/.X$1-lock" ] || grep -q "[ @]/tmp/.X11-unix/X$1\$" /proc/net/unix
}
number=64
while :; do
    while taken $number; do number=$((number + 1)); done
    : >"$server_dir/display"
    # shellcheck disable=SC2086
    Xvfb ":$number" -displayfd 3 -nolisten tcp -noreset $xvfb_args $screen \
        3>"$server_dir/display" 2>"$server_dir/log" &
    xvfb=$!
    trap 'end_processes $xvfb; rm -rf "$server_dir"' EXIT
    wait_until "Xvfb to take clients" --alive $xvfb announced 2>"$server_dir/wait" && break
    if kill -0 $xvfb 2>/dev/null || ! grep -q "already running" "$server_dir/log"; then
        cat "$server_dir/wait" "$server_dir/log" >&2
        exit 1
    fi
    number=$((number + 1))
done
read -r display <"$server_dir/display"

export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
status=0
"$@" || status=$?
exit $status
