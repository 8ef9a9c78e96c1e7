#!/bin/sh
# Remakes dist/screenshots/zinobra.png: Zinobra on a private Xvfb server after one screen pick.
# Needs a build (scripts/run.sh or scripts/test.sh), xvfb, xdotool, x11-xserver-utils and
# imagemagick.
set -eu
cd "$(dirname "$0")/.."
# shellcheck disable=SC2016 # expanded by the inner shell, on the private server
exec tests/support/with-xvfb.sh -screen 0 800x600x24 -- sh -c '
    xsetroot -solid "#2e7d32"
    build/bin/zinobra & pid=$!
    window=$(timeout 20 xdotool search --sync --name "^Zinobra$" | head -n 1)
    xdotool windowmove "$window" 150 50 windowfocus --sync "$window"
    xdotool mousemove 60 560 key f
    sleep 0.5
    import -window "$window" dist/screenshots/zinobra.png
    kill "$pid"
'
