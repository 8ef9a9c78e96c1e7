#!/bin/sh
# Splits the X server's one 2560 x 1024 screen into two monitors side by side, the primary on
# the right, so Qt sees two screens; then runs the command.
set -eu
xrandr --setmonitor '*right' 1280/338x1024/270+1280+0 none >/dev/null
xrandr --setmonitor left 1280/338x1024/270+0+0 screen >/dev/null
exec "$@"
