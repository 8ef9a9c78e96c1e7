#!/bin/sh
# The Windows program's fixed frame as the X window manager sees it under Wine: size hints
# minimum = maximum, Motif hints without resize and maximize, and a window manager (openbox)
# that neither maximizes nor resizes it when the user tries. The same tries first resize and
# maximize a window that may be resized (Wine's Notepad), so a window manager that never saw
# them cannot pass for one that refused them. Runs under Wine with the window manager in place
# (with-openbox.sh). Usage: test-fixed-frame.sh ZINOBRA_EXE
set -eu
. "$(dirname "$0")/../support/wait.sh"
. "$(dirname "$0")/../support/x-actions.sh"
fail=0
check() {
    if [ "$1" = "$2" ]; then
        echo "ok: $3"
    else
        echo "FAIL: $3: $1, not $2"
        fail=1
    fi
}

# All of these act on the X window $window.
property() {
    xprop -id "$window" "$1"
}
size() {
    xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}
origin() {
    xwininfo -id "$window" |
        awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 } END { print x, y }'
}
maximized() {
    property _NET_WM_STATE | grep -q MAXIMIZED
}
# The window manager has taken the window once it has put its frame around it.
framed() {
    property _NET_FRAME_EXTENTS | grep -q =
}
# shown --name|--class PATTERN: sets window to the visible window of that title or class.
shown() {
    window=$(visible_window "$@")
}
# take_window WHAT --name|--class PATTERN: waits for the window and its frame; sets window.
take_window() {
    what=$1
    shift
    wait_until "$what" shown "$@" || { echo "FAIL: no $what"; exit 1; }
    wait_until "the frame of $what" framed || { echo "FAIL: no frame around $what"; exit 1; }
}

# The user's tries, each on the window $window.
double_click_title() {
    corner=$(origin)
    x=${corner% *} y=${corner#* }
    top=$(property _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | cut -d, -f3)
    xdotool mousemove $((x + 250)) $((y - top / 2)) click --repeat 2 --delay 100 1
}
# Paced as a hand drags, in steps: openbox takes the drag's start from where the pointer is
# when it notices the drag, so a jump straight to the end would be no drag at all.
alt_drag() {
    corner=$(origin)
    x=${corner% *} y=${corner#* }
    xdotool mousemove $((x + 250)) $((y + 200)) keydown alt mousedown 3
    for step in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove $((x + 250 + 20 * step)) $((y + 200 + 20 * step)) sleep 0.05
    done
    xdotool mouseup 3 keyup alt
}
resize_request() {
    xdotool windowsize "$window" 800 600
}
tries="double_click_title alt_drag resize_request"
# settle: moves the window a little and waits until the window manager has moved it, which it
# does only after everything sent to it before (a try of the user's included).
round=0
moved() {
    [ "$(origin)" != "$before_move" ]
}
settle() {
    round=$((round + 1))
    before_move=$(origin)
    xdotool windowmove "$window" $((100 + 10 * round)) $((100 + 10 * round))
    wait_until "the window manager to move the window" moved
}
describe() {
    case $1 in
    double_click_title) echo "a double click on the title bar" ;;
    alt_drag) echo "Alt and a drag with the right button" ;;
    resize_request) echo "another program's resize request" ;;
    esac
}

# The control: each try changes a resizable window. The double click maximizes it, and a
# second one gives it its size back for the next tries.
changed_by() {
    if [ "$1" = double_click_title ]; then
        maximized
    else
        [ "$(size)" != "$before" ]
    fi
}
restored() {
    ! maximized && [ "$(size)" = "$before" ]
}
gone() {
    ! xdotool search --onlyvisible --class '^notepad\.exe$' >/dev/null
}
wine notepad &
notepad=$!
take_window "Notepad's window" --class '^notepad\.exe$'
for try in $tries; do
    settle || { echo "FAIL: the window manager does not move Notepad"; exit 1; }
    before=$(size)
    "$try"
    if wait_until "Notepad to change after $(describe "$try")" changed_by "$try"; then
        echo "ok: the window manager changes a resizable window after $(describe "$try")"
    else
        echo "FAIL: the window manager ignores $(describe "$try") even on a resizable window"
        fail=1
    fi
    if [ "$try" = double_click_title ]; then
        double_click_title
        wait_until "Notepad to get its size back" restored ||
            { echo "FAIL: a second double click does not restore Notepad"; exit 1; }
    fi
done
kill $notepad
wait_until "Notepad to close" gone || { echo "FAIL: Notepad is still there"; exit 1; }

wine "$1" &
take_window "a window titled Zinobra" --name '^Zinobra$'
inner=$(size)
echo "window $window, inner area with the menu bar $inner"
check "${inner%x*}" 500 "inner width"

# What Wine tells the window manager.
hints=$(property WM_NORMAL_HINTS)
minimum=$(echo "$hints" | awk '/minimum size:/ { print $(NF - 2) "x" $NF }')
maximum=$(echo "$hints" | awk '/maximum size:/ { print $(NF - 2) "x" $NF }')
check "$minimum" "$inner" "minimum size"
check "$maximum" "$inner" "maximum size"
# flags, functions, decorations, ...: the flags say which fields count; resize is bit 2 of
# both, maximize bit 16 of the functions and 64 of the decorations; bit 1 means "all but these".
motif=$(property _MOTIF_WM_HINTS | sed -n 's/.*= //p' | tr -d ',')
# shellcheck disable=SC2086
set -- $motif
check "$((${1:-0} & 3))" 3 "Motif hints for the functions and the decorations"
check "$((${2:-1} & 19))" 0 "Motif functions without resize and maximize ($motif)"
check "$((${3:-1} & 69))" 0 "Motif decorations without resize handles and maximize button"
allowed=$(property _NET_WM_ALLOWED_ACTIONS)
for action in RESIZE MAXIMIZE_HORZ MAXIMIZE_VERT; do
    check "$(echo "$allowed" | grep -c "_NET_WM_ACTION_$action\b" || true)" 0 \
        "the window manager offers no $action"
done

# The same tries; the move afterwards shows when the window manager has handled each.
for try in $tries; do
    "$try"
    tried=$(describe "$try")
    settle || { echo "FAIL: the window manager did not move the window after $tried"; fail=1; }
    check "$(size)" "$inner" "inner area after $tried"
    check "$(maximized && echo maximized || echo normal)" normal "not maximized after $tried"
done
exit $fail
