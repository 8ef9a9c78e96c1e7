#!/bin/sh
# Runs a command on a private Xvfb server whose screen can be read back as a file, in a fresh
# Wine prefix (with-xvfb.sh and with-wine.sh). The command finds the screen's pixels, in XWD
# format, in the file $ZINOBRA_SCREEN. Usage: with-screen.sh [--log-pixels DPI] -- command ...
set -eu
tests=$(cd "$(dirname "$0")/../.." && pwd)
wine_args=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    wine_args="$wine_args $1"
    shift
done
[ $# -gt 0 ] && shift

screen_dir=$(mktemp -d "${TMPDIR:-/tmp}/zinobra-screen.XXXXXX")
trap 'rm -rf "$screen_dir"' EXIT
export ZINOBRA_SCREEN="$screen_dir/Xvfb_screen0"
status=0
# shellcheck disable=SC2086
"$tests/with-xvfb.sh" -screen 0 1280x1024x24 -fbdir "$screen_dir" -- \
    "$tests/windows/with-wine.sh" $wine_args -- "$@" || status=$?
exit $status
