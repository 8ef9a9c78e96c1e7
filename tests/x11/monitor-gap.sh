#!/bin/sh
# Two monitors with a strip of the X server's screen between them that no monitor shows, so the
# pointer can stand where Qt sees no screen at all; then runs the command.
set -eu
xrandr --setmonitor '*right' 1000/264x1024/270+1560+0 none >/dev/null
xrandr --setmonitor left 1000/264x1024/270+0+0 screen >/dev/null
exec "$@"
