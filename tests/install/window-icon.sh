# Sourced by the install tests, which run on an X server.
# has_icon EXECUTABLE: starts it, and succeeds when its window carries the icon's images.
has_icon() {
    "$1" & pid=$!
    window=$(timeout 20 xdotool search --sync --name '^Zinobra$' | head -n 1)
    icon=$(xprop -id "$window" _NET_WM_ICON | head -c 200)
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    case "$icon" in
    *"Icon ("*) echo "icon found: $1" ;;
    *) echo "no icon: $1"; return 1 ;;
    esac
}
