# shellcheck shell=sh
# Sourced by the package tests, which run on a private Xvfb server whose screen they can read
# (with-xvfb.sh --screen-file) in a fresh Wine prefix (with-wine.sh): they drive Zinobra under
# Wine through the X server only, as a user would with mouse and keyboard, and judge it by what
# the screen shows, the files it leaves and its exit status.
. "$(dirname "$0")/../../support/wait.sh"
. "$(dirname "$0")/../../support/x-actions.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# check_newer PACKAGE EXECUTABLE: the package was made after the last build of the executable.
check_newer() {
    [ -f "$1" ] || fail "$1 is missing: make it with scripts/build-windows.sh"
    [ -n "$(find "$1" -newer "$2")" ] ||
        fail "$1 is older than $2: make it anew with scripts/build-windows.sh"
}

# check_layout FOLDER [NAME...]: the folder holds, at its top, exactly what Windows users
# expect of a program's folder (the program, its icon, the DLLs, Qt's plugin and translation
# folders and the licences) and the NAMEs given.
check_layout() {
    folder=$1
    shift
    expected="LICENSE.txt Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll THIRD-PARTY.txt icon.ico
        imageformats libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll licenses platforms
        styles translations zinobra.exe $*"
    # shellcheck disable=SC2086 # one name a word
    expected=$(printf '%s\n' $expected | LC_ALL=C sort)
    found=$(cd "$folder" && find . -mindepth 1 -maxdepth 1 | sed 's|^\./||' | LC_ALL=C sort)
    # shellcheck disable=SC2086 # the names on one line
    [ "$found" = "$expected" ] ||
        fail "the top of $folder holds:" $found "; expected:" $expected
    for file in platforms/qwindows.dll imageformats/qico.dll translations/qtbase_de.qm \
        licenses/LGPL-3.txt; do
        [ -f "$folder/$file" ] || fail "no $file in $folder"
    done
    # qwindowsvistastyle.dll up to Qt 6.6, qmodernwindowsstyle.dll from Qt 6.7 on.
    [ -n "$(find "$folder/styles" -name 'q*windows*style.dll')" ] ||
        fail "no Windows style in $folder/styles"
}

# german_locale: prints the environment for a Windows in German under Wine, which takes its
# locale from the Unix one: a German UTF-8 locale made in the Wine prefix.
german_locale() {
    if [ ! -d "$WINEPREFIX/locale/de_DE.UTF-8" ]; then
        mkdir -p "$WINEPREFIX/locale"
        localedef -i de_DE -f UTF-8 "$WINEPREFIX/locale/de_DE.UTF-8" >&2 ||
            fail "no German locale (Debian's locales package)"
    fi
    echo "LOCPATH=$WINEPREFIX/locale LC_ALL=de_DE.UTF-8"
}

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

# wait_for_wine: waits for every process of the Wine prefix to end.
wait_for_wine() {
    within "Wine's processes to end" wineserver -w || fail "Wine's processes did not end"
}

# run_wine WHAT COMMAND...: runs a Wine program to its end, then waits for all it started in the
# prefix. Its exit status is not judged (the callers judge by what it leaves), only its time.
run_wine() {
    run_what=$1
    shift
    run_status=0
    within "$run_what" "$@" || run_status=$?
    [ "$run_status" -ne 124 ] || fail "$run_what did not end"
    wait_for_wine
}

# window_geometry WINDOW: sets X, Y, WIDTH and HEIGHT, in the X server's pixels.
window_geometry() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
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

# check_trace TRACE FOLDER FILE...: Wine's trace (WINEDEBUG=+file,+loaddll) shows the program
# loading each DLL FILE, or opening each other FILE, from FOLDER (the tail of a Windows path,
# written with /).
check_trace() {
    trace=$1
    folder=$2
    shift 2
    for file in "$@"; do
        awk -v want="$folder/$file\"" '
            { line = $0; gsub(/\\\\/, "/", line) }
            index(line, "Loaded L\"") && index(line, want) { found = 1; exit }
            index(line, "CreateFileW L\"") && index(line, want) {
                thread = substr(line, 1, 5)
                next
            }
            thread != "" && substr(line, 1, 5) == thread && index(line, "CreateFileW returning") {
                if ($NF !~ /^F+$/) { found = 1; exit }
                thread = ""
            }
            END { exit !found }' "$trace" || fail "Zinobra did not take $file from $folder"
    done
}
