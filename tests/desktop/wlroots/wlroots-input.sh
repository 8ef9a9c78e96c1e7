#!/bin/sh
# The pointer and keyboard of the compositor in with-wlroots.sh, for the desktop tests.
# Usage: wlroots-input.sh pointer X Y | click | double-click | key KEYSYM | hold KEYSYM |
#        maximize-key | focused
# focused prints the title of the window that has the keyboard, as sway's tree tells it; "?" on
# labwc, which has no way to ask.
# The pointer is the rig's virtual one, moved and clicked by sway itself, elsewhere by the rig's
# tool (wlr_input.c); keys come from the tool's virtual keyboard. hold holds a key for a second,
# which the focused window repeats. Each verb returns once the compositor has taken its events.
set -eu
# shellcheck source=../../support/wait.sh
. "$(dirname "$0")/../../support/wait.sh"
cursor() {
    swaymsg -q seat seat0 cursor "$@"
}
# tool VERB ARGS...: one line to wlr_input; prints its answer after the "ok".
tool() {
    reply=$(mktemp -u)
    mkfifo "$reply"
    # Within the budget: a FIFO's writer and reader each wait for the other, and the tool is
    # gone with its compositor.
    # shellcheck disable=SC2016 # the inner shell expands them
    answer=$(within "the input tool" sh -c 'echo "$1" >"$2" && cat "$3"' sh "$* $reply" \
        "$WLROOTS_INPUT_FIFO" "$reply") || answer="no answer"
    rm -f "$reply"
    case $answer in
    ok) ;;
    ok\ *) echo "${answer#ok }" ;;
    *) echo "wlroots-input.sh: $*: $answer" >&2 && exit 1 ;;
    esac
}
# labwc's double-click interval in milliseconds, as with-labwc.sh sets it.
labwc_double_click_ms=500
case "${1:-}" in
pointer)
    if [ "$WLROOTS_COMPOSITOR" = sway ]; then
        # On the pixel's middle: sway maps the position through a float fraction of the screen,
        # and 720 of 800 comes out as 719.996..., which slurp 1.5 takes for the pixel above.
        cursor set "$2.5" "$3.5"
    else
        # shellcheck disable=SC2086
        tool pointer "$2" "$3" $WLROOTS_SCREEN_SIZE
    fi
    ;;
click)
    if [ "$WLROOTS_COMPOSITOR" = sway ]; then
        # sway 1.10 gives a surface that appears under the pointer (slurp's) the pointer only at
        # its next motion.
        cursor move 0 0
        cursor press button1
        cursor release button1
    else
        tool click
    fi
    ;;
double-click)
    if [ "$WLROOTS_COMPOSITOR" = sway ]; then
        # sway draws no title bars to double-click; as click.
        cursor move 0 0
        cursor press button1
        cursor release button1
        cursor press button1
        cursor release button1
    else
        # How long it took (labwc times clicks by the events' own times, which the tool gives),
        # and labwc's interval.
        took=$(tool double-click)
        echo "$took $labwc_double_click_ms"
    fi
    ;;
key)
    tool key "$2"
    ;;
hold)
    # Repeated soon and often, so that the repeats come while the window still has the key
    # (with-labwc.sh sets labwc's repeat so from its start).
    if [ "$WLROOTS_COMPOSITOR" = sway ]; then
        swaymsg -q input type:keyboard repeat_delay 1
        swaymsg -q input type:keyboard repeat_rate 100
    fi
    tool press "$2"
    sleep 1
    tool release "$2"
    ;;
maximize-key)
    if [ "$WLROOTS_COMPOSITOR" = sway ]; then
        # sway has no maximized state; its own key for the nearest, in its default config, is
        # Mod+f: full screen.
        swaymsg -q fullscreen toggle
    else
        # labwc's default key for ToggleMaximize.
        tool press Super_L
        tool key a
        tool release Super_L
    fi
    ;;
focused)
    if [ "$WLROOTS_COMPOSITOR" = sway ]; then
        # The focused node of the tree (a workspace's name when no window has the keyboard).
        swaymsg -t get_tree | python3 -c '
import json, sys
def focused(node):
    if node.get("focused"):
        return node.get("name") or ""
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        found = focused(child)
        if found is not None:
            return found
    return None
print(focused(json.load(sys.stdin)) or "")'
    else
        echo "?"
    fi
    ;;
*)
    echo "usage: wlroots-input.sh pointer X Y | click | double-click | key KEYSYM |" \
        "hold KEYSYM | maximize-key | focused" >&2
    exit 2
    ;;
esac
