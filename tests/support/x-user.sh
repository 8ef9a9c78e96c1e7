# shellcheck shell=sh
# Sourced by the checks that use a program as a user would, through the X server only, with
# mouse and keyboard, on a private Xvfb whose screen they read (with-xvfb.sh --screen-file):
# its windows, its exit status and what the screen shows. The caller sources wait.sh and
# x-actions.sh beside it first, and defines fail MESSAGE.

# shown_window PATTERN: sets window to the visible X window whose title matches PATTERN.
shown_window() {
    window=$(visible_window --name "$1")
}

# wait_for_window PATTERN: prints the visible X window whose title matches PATTERN (a regular
# expression, matched without case); fails when none shows up in time.
wait_for_window() {
    wait_until "a window titled like \"$1\"" shown_window "$1" ||
        fail "no window titled like \"$1\""
    echo "$window"
}

# ended PID: succeeds once the process has ended.
ended() {
    ! kill -0 "$1" 2>/dev/null
}

# wait_for_exit PID: waits for the Wine process and sets exit_status; fails when it is still
# running in time. (Not in a subshell: only the parent shell can reap its child.)
wait_for_exit() {
    wait_until "process $1 to end" ended "$1" || fail "process $1 did not end"
    # shellcheck disable=SC2034 # for the caller
    exit_status=0
    # shellcheck disable=SC2034
    wait "$1" || exit_status=$?
}

# close_window WINDOW PID: closes the window as a user does, with Alt+F4 (the window manager's
# key), pressed again about each second while the window is still there, since a press can go
# astray on a busy machine, until process PID has ended; sets exit_status as wait_for_exit does.
close_window() {
    close_tries=0
    wait_until "process $2 to end after Alt+F4" closed_after_key "$1" "$2" ||
        fail "process $2 did not end"
    wait_for_exit "$2"
}
closed_after_key() {
    ! ended "$2" || return 0
    if [ $((close_tries % 10)) -eq 0 ] && xdotool getwindowname "$1" >/dev/null 2>&1; then
        xdotool windowfocus --sync "$1" key alt+F4 2>/dev/null || true
    fi
    close_tries=$((close_tries + 1))
    return 1
}

# window_geometry WINDOW: sets X, Y, WIDTH and HEIGHT, in the X server's pixels, as the server
# has them (xdotool's place of a framed window is off by the frame's offsets).
window_geometry() {
    eval "$(LC_ALL=C xwininfo -id "$1" | awk -F: '
        /Absolute upper-left X/ { print "X=" $2 } /Absolute upper-left Y/ { print "Y=" $2 }
        /^ *Width/ { print "WIDTH=" $2 } /^ *Height/ { print "HEIGHT=" $2 }' | tr -d ' ')"
}

# screen_field OFFSET: one 32-bit field of the XWD header of $ZINOBRA_SCREEN (big-endian).
screen_field() {
    od -An -tu4 --endian=big -j "$1" -N 4 "$ZINOBRA_SCREEN" | tr -d ' '
}

# count_colour WINDOW RRGGBB: how many pixels of the window show exactly that colour on screen.
count_colour() {
    window_geometry "$1"
    header_size=$(screen_field 0)
    bytes_per_line=$(screen_field 48)
    colours=$(screen_field 76)
    if [ "$(screen_field 44)" -ne 32 ] || [ "$(screen_field 28)" -ne 0 ]; then
        fail "the screen is not 32 bits per pixel, least significant byte first"
    fi
    rgb=$(rgb_of "$2") || fail "not a colour: $2"
    od -An -v -tu1 -w4 -j $((header_size + colours * 12 + Y * bytes_per_line)) \
        -N $((HEIGHT * bytes_per_line)) "$ZINOBRA_SCREEN" |
        awk -v left="$X" -v right=$((X + WIDTH)) -v per_line=$((bytes_per_line / 4)) \
            -v rgb="$rgb" '
            BEGIN { split(rgb, colour, " "); red = colour[1]; green = colour[2]; blue = colour[3] }
            { x = (NR - 1) % per_line }
            x >= left && x < right && $1 == blue && $2 == green && $3 == red { n++ }
            END { print n + 0 }'
}

# check_pick WINDOW RRGGBB: with that colour on the root window, the pointer on it outside the
# window and the window focused, f shows exactly that colour in the window (in the screen-pick
# row's swatch).
check_pick() {
    # shellcheck disable=SC2046 # three numbers
    fill_root $(rgb_of "$2") || fail "not a colour: $2"
    window_geometry "$1"
    pointer_x=1270
    pointer_y=1015
    if [ "$pointer_x" -ge "$X" ] && [ "$pointer_x" -lt $((X + WIDTH)) ] &&
        [ "$pointer_y" -ge "$Y" ] && [ "$pointer_y" -lt $((Y + HEIGHT)) ]; then
        fail "the window lies under the pointer's spot"
    fi
    [ "$(count_colour "$1" "$2")" -eq 0 ] || fail "#$2 is in the window before the pick"
    move_pointer "$pointer_x" "$pointer_y"
    xdotool windowfocus --sync "$1"
    xdotool key f
    wait_until "f to show #$2 in the window" shows_colour "$1" "$2" ||
        fail "f did not show #$2 in the window"
}

# shows_colour WINDOW RRGGBB: the window shows that colour, in a swatch's area at least.
shows_colour() {
    [ "$(count_colour "$1" "$2")" -ge 500 ]
}

# gone WINDOW: succeeds once the window is no longer shown.
gone() {
    ! xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$1"
}

# wait_until_gone WINDOW: fails when the window is still shown in time.
wait_until_gone() {
    wait_until "window $1 to close" gone "$1" || fail "window $1 is still there"
}

# check_menu_exit WINDOW: clicks "Datei", then "Exit", the menu's only entry. "Datei" lies at
# about (20, 10) of the window at 100 %, and scales with the window.
check_menu_exit() {
    window_geometry "$1"
    xdotool mousemove --window "$1" $((WIDTH * 20 / 500)) $((WIDTH * 10 / 500)) click 1
    wait_until "the menu Datei" menu_beside "$1" || fail "Datei opened no menu"
    window_geometry "$menu"
    xdotool mousemove --window "$menu" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
}

# menu_beside WINDOW: sets menu to the window's open menu, a window of its own, titled like the
# program (xdotool ignores case).
menu_beside() {
    menu=$(xdotool search --onlyvisible --name '^zinobra$' | grep -vx "$1")
}

# choose_colour WINDOW KEY...: opens the colour dialog with the button "Farbauswahl" (which has
# the focus), types the keys into the dialog and waits for it to close.
choose_colour() {
    main=$1
    shift
    xdotool windowfocus --sync "$main" key space
    dialog=$(wait_for_window 'Farbe aus$')
    xdotool windowfocus --sync "$dialog" key "$@"
    wait_until_gone "$dialog"
}

