#!/bin/sh
# The whole screen of the wlroots desktop in with-wlroots.sh, as PNG. Usage: wlroots-screenshot.sh FILE
set -eu
exec grim -t png "$1"
