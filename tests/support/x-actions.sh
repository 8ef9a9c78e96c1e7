# shellcheck shell=sh
# Sourced by the shell checks that set the scene on the current X server: the root window's
# colour and the pointer, as a test's known pixel and spot. Each function checks its arguments,
# so that nothing but plain numbers and colours ever reaches the X tools.

# number TEXT: succeeds when TEXT is a plain number (digits only).
number() {
    case $1 in '' | *[!0-9]*) return 1 ;; esac
}

# rgb_of RRGGBB: prints the colour's red, green and blue, each from 0 to 255 (a leading # is
# allowed); fails on anything else.
rgb_of() {
    rgb_hex=${1#\#}
    case $rgb_hex in
    [0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F]) ;;
    *) echo "not a colour RRGGBB: $1" >&2; return 1 ;;
    esac
    rgb_tail=${rgb_hex#??}
    echo "$((0x${rgb_hex%????})) $((0x${rgb_tail%??})) $((0x${rgb_hex#????}))"
}

# fill_root RED GREEN BLUE: fills the root window with that colour.
fill_root() {
    [ $# -eq 3 ] && number "$1" && number "$2" && number "$3" &&
        [ "$1" -le 255 ] && [ "$2" -le 255 ] && [ "$3" -le 255 ] || return 1
    xsetroot -solid "$(printf '#%02x%02x%02x' "$1" "$2" "$3")"
}

# move_pointer X Y: moves the real pointer there, in the X server's pixels.
move_pointer() {
    [ $# -eq 2 ] && number "$1" && number "$2" || return 1
    xdotool mousemove "$1" "$2"
}

# press_key NAME: presses and releases a key, a letter or a digit.
press_key() {
    [ $# -eq 1 ] || return 1
    case $1 in [a-zA-Z0-9]) ;; *) return 1 ;; esac
    xdotool key "$1"
}

# visible_window SEARCH-OPTIONS...: prints the first visible window that `xdotool search` finds
# with those options (--name PATTERN, --class PATTERN); fails when there is none.
visible_window() {
    visible_window_id=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -n 1)
    [ -n "$visible_window_id" ] && echo "$visible_window_id"
}
