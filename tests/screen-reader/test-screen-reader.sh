#!/bin/sh
# What a screen-reader user hears from Zinobra, with Orca listening (with-orca.sh) on an X
# server: every new result in a row spoken once, a repeated result again, a cancelled dialog
# nothing; the RGB text reached by Tab; the swatch named with its row and colour.
# Usage: test-screen-reader.sh ZINOBRA CASE
#   screen-pick    f over one colour, over another, again over the same, and with the RGB text
#                  focused by Tab
#   colour-dialog  a choice in the colour dialog, the same choice again, a cancelled dialog
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/wait.sh"
. "$here/../support/x-actions.sh"
zinobra=$1
case=$2
: "${ZINOBRA_ORCA_LOG:?run it in with-orca.sh}"

fail() {
    echo "FAIL: $*" >&2
    echo "What Orca said:" >&2
    grep -F 'SPEECH OUTPUT:' "$ZINOBRA_ORCA_LOG" >&2 || true
    exit 1
}

# spoken TEXT: prints how many of Orca's spoken lines hold TEXT.
spoken() {
    grep -F 'SPEECH OUTPUT:' "$ZINOBRA_ORCA_LOG" | grep -cF -- "$1" || true
}

# said TEXT COUNT: succeeds once Orca has spoken TEXT COUNT times or more.
said() {
    [ "$(spoken "$1")" -ge "$2" ]
}

# ready_after TEXT: succeeds once a tenth of a second has passed since Orca last said TEXT (its
# lines start with the time of day, by this machine's clock): Orca 48 ignores an announcement
# that follows another of the same program within that time.
ready_after() {
    awk -v text="$1" -v now="$(date +%T.%N)" '
        function seconds(time, part) {
            split(time, part, ":")
            return part[1] * 3600 + part[2] * 60 + part[3]
        }
        /^[0-9:.]+ - SPEECH OUTPUT:/ && index($0, text) { spoke = seconds($1); found = 1 }
        END {
            gap = seconds(now) - spoke
            if (gap < 0) gap += 86400 # past midnight
            exit !(found && gap >= 0.1)
        }' "$ZINOBRA_ORCA_LOG"
}

# hears TEXT COUNT: waits until Orca has spoken TEXT COUNT times in all, and is ready to speak
# the next announcement.
hears() {
    wait_until "Orca to say \"$1\" (time $2)" said "$1" "$2" ||
        fail "Orca did not say \"$1\" $2 times"
    wait_until "Orca to be ready after \"$1\"" ready_after "$1" ||
        fail "Orca's line with \"$1\" has no time of day"
}

# check_spoken TEXT COUNT: Orca has spoken TEXT exactly COUNT times.
check_spoken() {
    count=$(spoken "$1")
    [ "$count" -eq "$2" ] || fail "Orca said \"$1\" $count times, not $2"
}

# settled: presses F12, which Zinobra leaves alone, once in the test, and waits until Orca has
# named it: Orca has spoken what came before.
settled() {
    xdotool key F12
    hears F12 1
}

# check_name TEXT: an object of Zinobra's window is named TEXT, as any screen reader reads it
# (through Debian's Python and the AT-SPI library that Orca uses).
check_name() {
    /usr/bin/python3 - "$1" <<'PYTHON' || fail "no object named \"$1\""
import sys
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi

def names(obj):
    try:
        yield obj.get_name()
        children = [obj.get_child_at_index(i) for i in range(obj.get_child_count())]
    except Exception:  # gone meanwhile, like a closed dialog
        return
    for child in children:
        if child is not None:
            yield from names(child)

desktop = Atspi.get_desktop(0)
apps = [desktop.get_child_at_index(i) for i in range(desktop.get_child_count())]
zinobra = [app for app in apps if app is not None and app.get_name() == "zinobra"]
sys.exit(0 if any(sys.argv[1] in names(app) for app in zinobra) else 1)
PYTHON
}

"$zinobra" >/dev/null &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null || true' EXIT
shown() {
    window=$(visible_window --name '^Zinobra$')
}
wait_until "Zinobra's window" --alive $pid shown || fail "no window"
xdotool windowfocus --sync "$window"
# The button has the focus at the start.
hears Farbauswahl 1

case $case in
screen-pick)
    # The pointer on the root window, outside Zinobra's window at the top left.
    move_pointer 1270 1015
    fill_root 18 52 86
    press_key f
    hears "RGB-Wert: (18, 52, 86)" 1
    fill_root 255 128 0
    press_key f
    hears "RGB-Wert: (255, 128, 0)" 1
    press_key f
    hears "RGB-Wert: (255, 128, 0)" 2
    # Tab reaches the RGB text, which Orca reads; f still picks there.
    xdotool key Tab
    hears "RGB-Wert: (255, 128, 0)" 3
    fill_root 0 0 0
    press_key f
    hears "RGB-Wert: (0, 0, 0)" 1
    settled
    check_spoken "RGB-Wert: (18, 52, 86)" 1
    check_spoken "RGB-Wert: (255, 128, 0)" 3
    check_spoken "RGB-Wert: (0, 0, 0)" 1
    check_name "Farbfeld der Bildschirmfarbe: (0, 0, 0) #000000"
    ;;
colour-dialog)
    # choose KEY...: opens the dialog with the button (which has the focus), and types the keys
    # once Orca has named the dialog, as a listener waits for it.
    dialogs=0
    choose() {
        xdotool key space
        dialogs=$((dialogs + 1))
        dialog_shown() {
            dialog=$(visible_window --name 'Farbe aus$')
        }
        wait_until "the colour dialog" --alive $pid dialog_shown || fail "no colour dialog"
        xdotool windowfocus --sync "$dialog"
        hears "Farbe aus dialog" $dialogs
        xdotool key "$@"
    }
    # The dialog starts at white; red 0 makes it cyan ("&Rot" or "&Red", whatever the locale).
    choose alt+r 0 Return
    hears "RGB-Wert: (0, 255, 255)" 1
    choose alt+r 0 Return
    hears "RGB-Wert: (0, 255, 255)" 2
    choose Escape
    # The dialog closed, the button has the focus again, as at the start and after each choice.
    hears Farbauswahl 4
    settled
    check_spoken "RGB-Wert: (0, 255, 255)" 2
    check_spoken "RGB-Wert:" 2
    check_name "Farbfeld der Farbauswahl: (0, 255, 255) #00ffff"
    ;;
*) fail "unknown case $case" ;;
esac
echo "PASS"
