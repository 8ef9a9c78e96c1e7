#!/bin/sh
# The pointer and keyboard of the sway in with-wlroots.sh, for the desktop tests.
# Usage: wlroots-input.sh pointer X Y | click | double-click | key KEYSYM | hold KEYSYM |
#        maximize-key
# The pointer is the rig's virtual one, moved and clicked by sway itself; keys come from the
# rig's virtual keyboard (wlr_input.c). hold holds a key for a second, which the focused window
# repeats. Each verb returns once sway has taken its events.
set -eu
cursor() {
    swaymsg -q seat seat0 cursor "$@"
}
# keyboard VERB KEYSYM: one line to wlr_input, and its answer.
keyboard() {
    reply=$(mktemp -u)
    mkfifo "$reply"
    echo "$1 $2 $reply" >"$WLROOTS_INPUT_FIFO"
    answer=$(timeout 20 cat "$reply") || answer="no answer"
    rm -f "$reply"
    [ "$answer" = ok ] || { echo "wlroots-input.sh: $1 $2: $answer" >&2; exit 1; }
}
case "${1:-}" in
pointer)
    # On the pixel's middle: sway maps the position through a float fraction of the screen, and
    # 720 of 800 comes out as 719.996..., which slurp 1.5 takes for the pixel above.
    cursor set "$2.5" "$3.5"
    ;;
click)
    # sway 1.10 gives a surface that appears under the pointer (slurp's) the pointer only at its
    # next motion.
    cursor move 0 0
    cursor press button1
    cursor release button1
    ;;
double-click)
    # sway 1.10 gives a surface that appears under the pointer (slurp's) the pointer only at its
    # next motion.
    cursor move 0 0
    cursor press button1
    cursor release button1
    cursor press button1
    cursor release button1
    ;;
key)
    keyboard key "$2"
    ;;
hold)
    # Repeated soon and often, so that the repeats come while the window still has the key.
    swaymsg -q input type:keyboard repeat_delay 20
    swaymsg -q input type:keyboard repeat_rate 100
    keyboard press "$2"
    sleep 1
    keyboard release "$2"
    ;;
maximize-key)
    # sway has no maximized state; its own key for the nearest, in its default config, is
    # Mod+f: full screen.
    swaymsg -q fullscreen toggle
    ;;
*)
    echo "usage: wlroots-input.sh pointer X Y | click | double-click | key KEYSYM |" \
        "hold KEYSYM | maximize-key" >&2
    exit 2
    ;;
esac
