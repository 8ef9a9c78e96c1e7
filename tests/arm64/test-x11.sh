#!/bin/sh
# The arm64 package's program on X11, used as a user would: its window the same, pixel for
# pixel, as the build's own program's (its size, its texts, its layout), f picks the exact pixel,
# the colour dialog's choice fills its row and goes to standard output, closing it ends it with
# status 0. On a German desktop, so that Qt's own German texts must be found too.
# Usage, on a private Xvfb with a readable screen and a window manager, with the arm64 program
# in ZINOBRA_PROGRAM (with-arm64.sh): test-x11.sh BUILT-PROGRAM
set -eu
support=$(cd "$(dirname "$0")/../support" && pwd)
# shellcheck source=../support/wait.sh
. "$support/wait.sh"
# shellcheck source=../support/x-actions.sh
. "$support/x-actions.sh"
# shellcheck source=../support/x-user.sh
. "$support/x-user.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
built=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# start_program PROGRAM: starts it, its output into $work/out, and sets pid and window.
start_program() {
    "$support/as-user.sh" LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 -- "$1" >"$work/out" 2>"$work/err" &
    pid=$!
    window=$(wait_for_window '^Zinobra$') || { cat "$work/err" >&2; exit 1; }
    window_geometry "$window"
}

# window_pixels WINDOW: prints the window's pixels as the screen shows them, one line each.
window_pixels() {
    window_geometry "$1"
    header_size=$(screen_field 0)
    bytes_per_line=$(screen_field 48)
    colours=$(screen_field 76)
    od -An -v -tx4 -w4 -j $((header_size + colours * 12 + Y * bytes_per_line)) \
        -N $((HEIGHT * bytes_per_line)) "$ZINOBRA_SCREEN" |
        awk -v left="$X" -v right=$((X + WIDTH)) -v per_line=$((bytes_per_line / 4)) '
            { x = (NR - 1) % per_line }
            x >= left && x < right'
}

# same_window: the window shows what the built program's showed.
same_window() {
    window_pixels "$window" >"$work/arm64.pixels"
    cmp -s "$work/built.pixels" "$work/arm64.pixels"
}

# drawn: the window shows its widgets (many colours, its text's shades), the same twice in a row.
drawn() {
    window_pixels "$window" >"$work/built.pixels"
    [ "$(sort -u "$work/built.pixels" | wc -l)" -ge 10 ] &&
        window_pixels "$window" | cmp -s "$work/built.pixels" -
}

# The built program's window, drawn with the focus, as the one to match; the pointer, which
# Xvfb draws into the screen, away from it.
move_pointer 1270 1015
start_program "$built"
built_size="${WIDTH}x$HEIGHT"
xdotool windowfocus --sync "$window"
wait_until "the built program's window to be drawn" drawn || fail "its window was not drawn"
close_window "$window" "$pid"

start_program "$ZINOBRA_PROGRAM"
[ "${WIDTH}x$HEIGHT" = "$built_size" ] ||
    fail "the arm64 program's window is ${WIDTH}x$HEIGHT, the built one's $built_size"
xdotool windowfocus --sync "$window"
wait_until "the arm64 program's window to show as the built one's" same_window ||
    fail "the arm64 program's window differs from the built one's" \
        "($(cmp "$work/built.pixels" "$work/arm64.pixels" | head -n 1))"

check_pick "$window" 3c6e28
check_pick "$window" ff8000
# "Farb&ton" (hue) is a mnemonic of Qt's German texts only: through it, the red that the
# dialog turned cyan becomes pure red again.
choose_colour "$window" alt+r 0 alt+t 0 Return
wait_until "the dialog's row to show #ff0000" shows_colour "$window" ff0000 ||
    fail "the dialog's choice is not in its row"
choose_colour "$window" Escape
close_window "$window" "$pid"
# shellcheck disable=SC2154 # set by wait_for_exit
[ "$exit_status" -eq 0 ] || fail "closing it ended it with exit status $exit_status"
printf '(255, 0, 0) #ff0000\nabgebrochen\n' | diff - "$work/out" ||
    fail "the lines on standard output"
echo PASS
