#!/bin/sh
# How the program under test has called the colour picker of the portal in with-wlroots.sh, from
# the rig's bus monitor: "CALLS ANSWERS", or "overlap" once a call came while another still
# waited for its answer (two pickers asked for at once).
set -eu
awk -F "\t" '
    $7 == "org.freedesktop.portal.Screenshot" && $8 == "PickColor" {
        if (calls > answers) overlap = 1
        calls++
    }
    $1 == "sig" && $8 == "Response" { answers++ }
    END { if (overlap) print "overlap"; else printf "%d %d\n", calls, answers }
' "$WLROOTS_PICK_LOG"
