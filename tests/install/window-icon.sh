# shellcheck shell=sh
# Sourced by the install tests, which run on an X server.
. "$(dirname "$0")/../wait.sh"

# zinobra_shown: sets window to Zinobra's main window once it is shown.
zinobra_shown() {
    window=$(xdotool search --onlyvisible --name '^Zinobra$' | head -n 1)
    [ -n "$window" ]
}

# has_icon EXECUTABLE: starts it, and succeeds when its window carries the icon's images.
has_icon() {
    "$1" & pid=$!
    wait_until "the window of $1" --alive "$pid" zinobra_shown ||
        { kill "$pid" 2>/dev/null || true; return 1; }
    icon=$(xprop -id "$window" _NET_WM_ICON | head -c 200)
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    case "$icon" in
    *"Icon ("*) echo "icon found: $1" ;;
    *) echo "no icon: $1"; return 1 ;;
    esac
}
