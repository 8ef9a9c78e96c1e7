#!/bin/sh
# The screen-pick row's RGB text as a Windows screen reader reads it, through UI Automation: after
# each pick its name is the text it shows ("RGB-Wert: (42, 107, 29)"), as UI Automation names a
# text element, and not a fixed title. Read by a UI Automation client of the test's own, as
# Narrator and NVDA read it. Runs under Wine on its own X server.
# Usage: test-accessible-name.sh ZINOBRA_EXE UIA_NAMES_EXE
set -eu
. "$(dirname "$0")/../support/wait.sh"
. "$(dirname "$0")/../support/x-actions.sh"
client=$2
seen=$(mktemp)
trap 'rm -f "$seen" "$seen.err"' EXIT

shown() {
    window=$(visible_window --name '^Zinobra$')
}
# shows LINE: the client's lines about Zinobra's window hold that line.
shows() {
    status=0
    wine "$client" Zinobra >"$seen" 2>"$seen.err" || status=$?
    if [ "$status" -eq 77 ]; then
        echo "SKIP: Wine's UI Automation cannot read Qt's elements: $(cat "$seen.err")"
        exit 77
    fi
    tr -d '\r' <"$seen" | grep -qxF "$1"
}
fail() {
    echo "FAIL: $1; UI Automation shows:"
    tr -d '\r' <"$seen"
    cat "$seen.err"
    exit 1
}

# The pointer on a spot of the root window, away from where Zinobra's window comes, before Wine
# starts: Wine knows where it is from its start.
move_pointer 1270 1015
wine "$1" &
wait_until "a window titled Zinobra" shown || { echo "FAIL: no window titled Zinobra"; exit 1; }
# Two picks of the same spot in two colours, so that the name follows the text, not only its
# first.
for colour in 2a6b1d 123456; do
    # shellcheck disable=SC2046 # three numbers
    set -- $(rgb_of "$colour")
    fill_root "$@"
    xdotool windowfocus --sync "$window" key f
    # The swatch's name tells that the pick is done: the text's is set with it.
    swatch="Farbfeld der Bildschirmfarbe: ($1, $2, $3) #$colour"
    wait_until "the swatch named \"$swatch\"" shows "text $swatch" || fail "no swatch \"$swatch\""
    name="RGB-Wert: ($1, $2, $3)"
    shows "text $name" || fail "no text element named \"$name\""
    echo "ok: the RGB text is named \"$name\""
done
