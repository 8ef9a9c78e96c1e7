#!/bin/sh
# The Windows program's fixed frame as the X window manager sees it under Wine: size hints
# minimum = maximum, Motif hints without resize and maximize, and a window manager (openbox)
# that neither maximizes nor resizes it when the user tries. Runs zinobra.exe under Wine with
# the window manager in place (with-openbox.sh). Usage: test-fixed-frame.sh ZINOBRA_EXE
set -eu
fail=0
check() {
    if [ "$1" = "$2" ]; then
        echo "ok: $3"
    else
        echo "FAIL: $3: $1, not $2"
        fail=1
    fi
}
# Waits until the function given returns true; returns 1 when it never does.
wait_for() {
    tries=0
    until "$1"; do
        tries=$((tries + 1))
        [ $tries -le 300 ] || return 1
        sleep 0.1
    done
}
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

wine "$1" &
shown() {
    window=$(xdotool search --onlyvisible --name '^Zinobra$' | head -n 1)
    [ -n "$window" ]
}
wait_for shown || { echo "FAIL: no window titled Zinobra"; exit 1; }
# The window manager has taken the window once it has put its frame around it.
framed() {
    property _NET_FRAME_EXTENTS | grep -q =
}
wait_for framed || { echo "FAIL: no frame"; exit 1; }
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

# The user tries; a move afterwards shows when the window manager has handled the try.
round=0
moved() {
    [ "$(origin)" != "$before" ]
}
after_try() {
    round=$((round + 1))
    before=$(origin)
    xdotool windowmove "$window" $((100 + 10 * round)) $((100 + 10 * round))
    wait_for moved ||
        { echo "FAIL: the window manager did not move the window after $1"; fail=1; }
    check "$(size)" "$inner" "inner area after $1"
    check "$(property _NET_WM_STATE | grep -c MAXIMIZED || true)" 0 "not maximized after $1"
}
corner=$(origin)
x=${corner% *} y=${corner#* }
top=$(property _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | cut -d, -f3)
xdotool mousemove $((x + 250)) $((y - top / 2)) click --repeat 2 --delay 100 1
after_try "a double click on the title bar"

corner=$(origin)
x=${corner% *} y=${corner#* }
xdotool mousemove $((x + 250)) $((y + 200)) keydown alt mousedown 3 \
    mousemove $((x + 450)) $((y + 400)) mouseup 3 keyup alt
after_try "Alt and a drag with the right button"

xdotool windowsize "$window" 800 600
after_try "another program's resize request"
exit $fail
