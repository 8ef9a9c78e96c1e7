#!/bin/sh
# Runs a command as a client of a private headless sway of its own: a real Wayland compositor
# that draws into memory, with no screen and no input devices (wtype types through its
# virtual-keyboard protocol). Usage: with-sway.sh [--xwayland] -- command [args ...]
# The command gets WAYLAND_DISPLAY as the socket's absolute path, SWAYSOCK (sway's own for
# swaymsg) and QT_QPA_PLATFORM=wayland (drawing into shared memory, see wlroots-compositor.sh);
# with --xwayland it gets sway's XWayland server in DISPLAY and QT_QPA_PLATFORM=xcb instead.
# wlroots compositors refuse to run as root, so as root sway runs as nobody.
set -eu
. "$(dirname "$0")/wait.sh"
. "$(dirname "$0")/x-socket-folder.sh"
. "$(dirname "$0")/wlroots-compositor.sh"
xwayland=disable
if [ "${1:-}" = "--xwayland" ]; then
    xwayland=enable
    shift
fi
[ "${1:-}" = "--" ] && shift

compositor_folders
# sway starts XWayland on the first X client's connection.
cat >"$runtime/config" <<CONFIG
xwayland $xwayland
exec sh -c 'echo "\$WAYLAND_DISPLAY \${DISPLAY:-}" >"$runtime/ready.new" && mv "$runtime/ready.new" "$runtime/ready"'
CONFIG

# shellcheck disable=SC2086
env -u DISPLAY -u WAYLAND_DISPLAY -u SWAYSOCK HOME="$runtime" XDG_RUNTIME_DIR="$runtime" \
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    $as_compositor_user sway --config "$runtime/config" >"$runtime/log" 2>&1 &
sway=$!
trap 'end_processes $sway; rm -rf "$runtime" "$client_runtime"' EXIT
wait_until "sway to start" --alive $sway test -e "$runtime/ready" ||
    { cat "$runtime/log" >&2; exit 1; }
read -r wayland_display display <"$runtime/ready"

export WAYLAND_DISPLAY="$runtime/$wayland_display" XDG_RUNTIME_DIR="$client_runtime"
# A keyboard for the seat from the start, as on a desktop. A window learns that it has the
# keyboard only through a keyboard object it took while the seat had a keyboard; with none but
# the one each wtype run makes, keys would reach a window that never heard of its focus. This
# one has typed a key, which makes it the seat's, and is there before any client starts.
wtype -k Shift_L -s 2147483647 &
keyboard=$!
trap 'end_processes $keyboard $sway; rm -rf "$runtime" "$client_runtime"' EXIT
for socket in "$runtime"/sway-ipc.*.sock; do :; done
export SWAYSOCK="$socket"
has_keyboard() {
    swaymsg -s "$socket" -t get_inputs | grep -q '"type": "keyboard"'
}
wait_until "the seat's keyboard" --alive $keyboard has_keyboard
# Started now, so that it finds the keyboard.
if [ "$xwayland" = enable ]; then
    use_compositor_display yes "$display"
else
    use_compositor_display "" ""
fi
status=0
"$@" || status=$?
exit $status
