#!/bin/sh
# Runs a command as a client of a private headless labwc of its own, as with-sway.sh does for
# sway: a wlroots stacking compositor that draws its windows' frames itself, with its default
# key and mouse bindings, drawing into memory, with no screen and no input devices.
# Usage: with-labwc.sh [--xwayland] -- command [args ...]
# The command gets WAYLAND_DISPLAY as the socket's absolute path, LABWC_PID and
# QT_QPA_PLATFORM=wayland; with --xwayland labwc's XWayland server (started on the first X
# client's connection) in DISPLAY and QT_QPA_PLATFORM=xcb instead. As root, labwc runs as nobody,
# as sway does there.
set -eu
support=$(cd "$(dirname "$0")/../../support" && pwd)
# shellcheck source=../../support/wait.sh
. "$support/wait.sh"
# shellcheck source=../../support/x-socket-folder.sh
. "$support/x-socket-folder.sh"
# shellcheck source=../../support/wlroots-compositor.sh
. "$support/wlroots-compositor.sh"
xwayland=""
if [ "${1:-}" = "--xwayland" ]; then
    xwayland=yes
    shift
fi
[ "${1:-}" = "--" ] && shift

compositor_folders
# A folder of its own for its configuration, none of the machine's: labwc's default bindings,
# its default double-click interval said out loud (wlroots-input.sh tells it), and a key repeat
# that starts at once (a delay of 1 ms, as a user may set it) and comes often, so that a held key
# repeats before the portal's picker can take the keyboard (after labwc's default 600 ms, or even
# 20 ms, the picker came first, and a missing guard against a second picker went unseen).
mkdir "$runtime/config"
cat >"$runtime/config/rc.xml" <<'CONFIG'
<?xml version="1.0"?>
<labwc_config>
  <keyboard>
    <default />
    <repeatRate>100</repeatRate>
    <repeatDelay>1</repeatDelay>
  </keyboard>
  <mouse>
    <default />
    <doubleClickTime>500</doubleClickTime>
  </mouse>
</labwc_config>
CONFIG
chmod -R a+rX "$runtime/config"
ready="$runtime/ready"
# shellcheck disable=SC2086
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$runtime" XDG_RUNTIME_DIR="$runtime" \
    XDG_CONFIG_HOME="$runtime/config" WLR_BACKENDS=headless WLR_RENDERER=pixman \
    WLR_LIBINPUT_NO_DEVICES=1 LABWC_UPDATE_ACTIVATION_ENV=no \
    $as_compositor_user labwc --config-dir "$runtime/config" \
    --startup "sh -c 'echo \"\$WAYLAND_DISPLAY \$LABWC_PID \${DISPLAY:-}\" >$ready.new && mv $ready.new $ready'" \
    >"$runtime/log" 2>&1 &
labwc=$!
trap 'end_processes $labwc; rm -rf "$runtime" "$client_runtime"' EXIT
wait_until "labwc to start" --alive $labwc test -e "$ready" || { cat "$runtime/log" >&2; exit 1; }
read -r wayland_display labwc_pid display <"$ready"

export WAYLAND_DISPLAY="$runtime/$wayland_display" XDG_RUNTIME_DIR="$client_runtime"
export LABWC_PID="$labwc_pid"
use_compositor_display "$xwayland" "$display"
status=0
"$@" || status=$?
exit $status
