#!/bin/sh
# What a screen-reader user hears from Zinobra, with Orca listening (with-orca.sh) on an X
# server: every new result in a row spoken once, a repeated result again, a cancelled dialog
# nothing; the RGB text reached by Tab and read; the swatch named with its row and colour. Where
# the focus is and whether a dialog is open it learns from the accessibility tree, not from
# Orca, which does not always read a focus that comes back.
# Usage: test-screen-reader.sh ZINOBRA CASE
#   screen-pick    f over one colour, over another, again over the same, and so once more with
#                  the RGB text focused by Tab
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

# forgot_after TEXT: succeeds once Orca reads a text anew that changed as it said TEXT. Orca 48
# keeps what it read of a text for up to 2 s, until its periodic clearing ("GENERATOR: Clearing
# cache." in its debug file); Orca 51 forgets a text as it changes, Orca 43 reads a label's name.
forgot_after() {
    awk -v text="$1" '
        /DEBUGGING TOOLS MANAGER: Orca version 48\./ { keeps = 1 }
        /SPEECH OUTPUT:/ && index($0, text) { said = 1; cleared = 0 }
        /GENERATOR: Clearing cache\./ && said { cleared = 1 }
        END { exit !(said && (cleared || !keeps)) }' "$ZINOBRA_ORCA_LOG"
}

# took WINDOW COUNT: succeeds once Orca has handled (taken from its queue, its debug file says)
# the activation of the window named WINDOW COUNT times or more. Orca 43 handles events in the
# order they come, and drops notifications when more than 50 wait: it has caught up with a
# dialog that opened or closed once it has handled that activation.
took() {
    awk -v name="$1" -v count="$2" '
        /EVENT MANAGER: Dequeued window:activate/ &&
            (index($0, "," name ")") || index($0, " " name ")")) { seen++ }
        END { exit !(seen >= count) }' "$ZINOBRA_ORCA_LOG"
}

# orca_took WINDOW COUNT: waits until Orca has handled the activation of WINDOW COUNT times.
orca_took() {
    wait_until "Orca to take \"$1\" (time $2)" took "$1" "$2" ||
        fail "Orca did not take the window \"$1\" $2 times"
}

# check_spoken TEXT COUNT: Orca has spoken TEXT exactly COUNT times.
check_spoken() {
    count=$(spoken "$1")
    [ "$count" -eq "$2" ] || fail "Orca said \"$1\" $count times, not $2"
}

# accessible QUERY TEXT: asks Zinobra's accessibility tree, as any screen reader reads it
# (through Debian's Python and the AT-SPI library that Orca uses), rather than what Orca chose to
# say of it. QUERY is
#   named    an object is named TEXT;
#   focused  the object named TEXT (a pattern, as the shell's case takes) has the keyboard
#            focus, in a window of Zinobra that is no dialog (a closed dialog is gone from the
#            tree);
#   dialog   the dialog named TEXT is the active window (Qt gives its focus to the dialog's
#            widget then). Its inside is left alone: every object that a client has asked for
#            sends events as the dialog closes, and more than 50 in Orca 43's queue make it
#            drop a notification.
accessible() {
    /usr/bin/python3 - "$1" "$2" <<'PYTHON'
import fnmatch
import sys
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi

def objects(obj):
    try:
        children = [obj.get_child_at_index(i) for i in range(obj.get_child_count())]
    except Exception:  # gone meanwhile, like a closed dialog
        return
    yield obj
    for child in children:
        if child is not None:
            yield from objects(child)

def named(obj, text):
    try:
        return obj.get_name() == text
    except Exception:
        return False

def matches(obj, pattern):
    try:
        return fnmatch.fnmatchcase(obj.get_name(), pattern)
    except Exception:
        return False

def has(obj, state):
    try:
        return obj.get_state_set().contains(state)
    except Exception:
        return False

def role(obj):
    try:
        return obj.get_role()
    except Exception:
        return None

query, text = sys.argv[1:3]
desktop = Atspi.get_desktop(0)
apps = [desktop.get_child_at_index(i) for i in range(desktop.get_child_count())]
windows = [app.get_child_at_index(i) for app in apps if named(app, "zinobra")
           for i in range(app.get_child_count())]
windows = [window for window in windows if window is not None]
dialogs = [window for window in windows if role(window) == Atspi.Role.DIALOG]
if query == "named":
    found = any(named(obj, text) for window in windows for obj in objects(window))
elif query == "focused":
    found = not dialogs and any(matches(obj, text) and has(obj, Atspi.StateType.FOCUSED)
                                for window in windows for obj in objects(window))
elif query == "dialog":
    found = any(named(dialog, text) and has(dialog, Atspi.StateType.ACTIVE) for dialog in dialogs)
else:
    sys.exit(f"unknown query {query}")
sys.exit(0 if found else 1)
PYTHON
}

# check_name TEXT: an object of Zinobra's window is named TEXT.
check_name() {
    accessible named "$1" || fail "no object named \"$1\""
}

# focus_on PATTERN: waits until an object named so has the focus, no dialog being open.
focus_on() {
    wait_until "the focus on \"$1\"" --alive $pid accessible focused "$1" ||
        fail "the focus is not on \"$1\""
}

"$here/../support/as-user.sh" -- "$zinobra" >/dev/null &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null || true' EXIT
shown() {
    window=$(visible_window --name '^Zinobra$')
}
wait_until "Zinobra's window" --alive $pid shown || fail "no window"
xdotool windowfocus --sync "$window"
# Keys reach the button, which has the focus at the start; Zinobra shows its objects to the
# accessibility bus, where Orca listens already (with-orca.sh): what it says from now on Orca
# hears.
focus_on Farbauswahl
orca_took Zinobra 1

# In each case a last, new result follows the checked ones: Orca handles a program's
# announcements in the order they come, so once it has said that one it has said every one
# before it, and the counts are final.
case $case in
screen-pick)
    # pick "R G B": f over that colour; waits until Orca has said it once more.
    pick() {
        # shellcheck disable=SC2086 # the colour's three numbers
        set -- $1
        text="RGB-Wert: ($1, $2, $3)"
        times=$(($(spoken "$text") + 1))
        fill_root "$1" "$2" "$3"
        press_key f
        hears "$text" $times
    }
    # The pointer on the root window, outside Zinobra's window at the top left.
    move_pointer 1270 1015
    for colour in "18 52 86" "255 128 0" "255 128 0" "0 0 0"; do
        pick "$colour"
    done
    check_spoken "RGB-Wert: (18, 52, 86)" 1
    check_spoken "RGB-Wert: (255, 128, 0)" 2
    # Tab reaches the RGB text, and Orca reads it with its colour, the latest one also after a
    # result shown while the focus was away; f still picks there. Each new result is said once
    # there too, also where its name, if it were the focus's, would look like the one before
    # to Orca 51 ("(0, 0, 0)" and "(0, 0, 255)").
    xdotool key Tab
    focus_on "RGB-Wert*"
    hears "(0, 0, 0)" 2
    for colour in "0 0 255" "0 0 255" "200 100 50"; do
        pick "$colour"
    done
    xdotool key shift+Tab
    focus_on Farbauswahl
    pick "0 128 255"
    wait_until "Orca to forget the RGB text it read" forgot_after "RGB-Wert: (0, 128, 255)" ||
        fail "Orca keeps what it read of the RGB text"
    xdotool key Tab
    focus_on "RGB-Wert*"
    hears "(0, 128, 255)" 2
    pick "255 255 255"
    check_spoken "(0, 0, 0)" 2
    check_spoken "RGB-Wert: (0, 0, 255)" 2
    check_spoken "(200, 100, 50)" 1
    check_spoken "(0, 128, 255)" 2
    check_name "Farbfeld der Bildschirmfarbe: (255, 255, 255) #ffffff"
    ;;
colour-dialog)
    # choose KEY...: opens the dialog with the button (which has the focus), types the keys once
    # the dialog has the focus and Orca has taken it in, as a listener waits to hear it, and
    # waits until it has closed, the focus is back on the button and Orca has taken that in.
    dialogs=0
    choose() {
        dialogs=$((dialogs + 1))
        xdotool key space
        dialog_shown() {
            dialog=$(visible_window --name 'Farbe aus$')
        }
        wait_until "the colour dialog" --alive $pid dialog_shown || fail "no colour dialog"
        xdotool windowfocus --sync "$dialog"
        wait_until "the focus in the colour dialog" --alive $pid \
            accessible dialog "Wählen Sie ihre Farbe aus" || fail "the colour dialog has no focus"
        orca_took "Wählen Sie ihre Farbe aus" $dialogs
        xdotool key "$@"
        dialog_gone() {
            ! visible_window --name 'Farbe aus$' >/dev/null
        }
        wait_until "the colour dialog to close" --alive $pid dialog_gone ||
            fail "the colour dialog stays open"
        focus_on Farbauswahl
        orca_took Zinobra $((dialogs + 1))
    }
    # The dialog starts at white; red 0 makes it cyan, green 0 magenta ("&Rot" or "&Red",
    # "&Grün" or "&Green", whatever the locale).
    choose alt+r 0 Return
    hears "RGB-Wert: (0, 255, 255)" 1
    choose alt+r 0 Return
    hears "RGB-Wert: (0, 255, 255)" 2
    choose Escape
    choose alt+g 0 Return
    hears "RGB-Wert: (255, 0, 255)" 1
    # Nothing was said of the cancelled dialog.
    check_spoken "RGB-Wert: (0, 255, 255)" 2
    check_spoken "RGB-Wert:" 3
    check_name "Farbfeld der Farbauswahl: (255, 0, 255) #ff00ff"
    ;;
*) fail "unknown case $case" ;;
esac
echo "PASS"
