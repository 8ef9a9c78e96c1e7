#!/bin/sh
# Runs a command on a private Xvfb server of its own, so tests never touch the user's desktop
# and can run side by side. Usage: with-xvfb.sh [Xvfb options ...] -- command [args ...]
set -eu
xvfb_args=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    xvfb_args="$xvfb_args $1"
    shift
done
[ $# -gt 0 ] && shift
[ -n "$xvfb_args" ] || xvfb_args="-screen 0 1280x1024x24"

fifo_dir=$(mktemp -d)
mkfifo "$fifo_dir/display"
# shellcheck disable=SC2086
Xvfb -displayfd 3 -nolisten tcp -noreset $xvfb_args 3>"$fifo_dir/display" 2>"$fifo_dir/log" &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$fifo_dir"' EXIT
read -r display <"$fifo_dir/display" || { cat "$fifo_dir/log" >&2; exit 1; }

export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY XDG_SESSION_TYPE
status=0
"$@" || status=$?
exit $status
