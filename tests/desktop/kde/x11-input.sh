#!/bin/sh
# The input tool of the KWin X11 rig: a hand on the X server's real pointer and keyboard, through
# the XTEST extension (xdotool), as the window manager meets a user's.
# Usage: x11-input.sh pointer X Y | click | double-click | key KEYSYM | maximize-key | focused
# focused prints the title of the window that has the keyboard (the window manager's active one).
set -eu
support=$(dirname "$0")/../../support
# shellcheck source=../../support/x-actions.sh
. "$support/x-actions.sh"
# shellcheck source=../../support/wait.sh
. "$support/wait.sh"

case ${1:-} in
pointer)
    if [ $# -ne 3 ] || ! number "$2" || ! number "$3"; then
        echo "usage: x11-input.sh pointer X Y" >&2
        exit 2
    fi
    # Back once the server has the pointer there (xdotool's own --sync waits forever when it
    # is there already).
    move_pointer "$2" "$3"
    there() {
        xdotool getmouselocation | grep -q "^x:$1 y:$2 "
    }
    wait_until "the pointer at $2, $3" there "$2" "$3"
    ;;
click)
    xdotool click 1
    ;;
double-click)
    # Both clicks from one process, 50 ms apart; then how long they took, and the interval in
    # which KWin takes them as one (KDE's default, which the rig leaves as it is).
    start=$(date +%s%N)
    xdotool click --repeat 2 --delay 50 1
    end=$(date +%s%N)
    echo "$(((end - start) / 1000000)) 400"
    ;;
key)
    [ $# -eq 2 ] || { echo "usage: x11-input.sh key KEYSYM" >&2; exit 2; }
    case $2 in '' | *[!A-Za-z0-9_]*) echo "not a keysym: $2" >&2; exit 2 ;; esac
    xdotool key "$2"
    ;;
maximize-key)
    # KWin's own shortcut for "Maximize Window", Meta+Page Up.
    xdotool key super+Prior
    ;;
focused)
    xdotool getactivewindow getwindowname 2>/dev/null || echo
    ;;
*)
    echo "usage: x11-input.sh pointer X Y | click | double-click | key KEYSYM | maximize-key |" \
        "focused" >&2
    exit 2
    ;;
esac
