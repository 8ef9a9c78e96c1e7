#!/bin/sh
# The measurements themselves, on the current X server. Usage: measure.sh BIN_DIR OUT_DIR RUNS
set -eu
bin=$1
out=$2
runs=$3
programs="zinobra:$bin/zinobra bare_qt:$bin/bare_qt gpick:gpick kcolorchooser:kcolorchooser
    gcolor3:gcolor3"

# Start-up, memory and idle cost, the programs alternating, each round in another order.
round=0
while [ $round -lt "$runs" ]; do
    round=$((round + 1))
    # shellcheck disable=SC2086 # the programs, and each one's command, are split at blanks
    order=$(echo $programs | tr ' ' '\n' | awk -v r=$round '{a[NR]=$0} END {
        for (i = 0; i < NR; i++) print a[(i + r) % NR + 1] }')
    for entry in $order; do
        name=${entry%%:*}
        command=${entry#*:}
        # shellcheck disable=SC2086
        echo "$round $("$bin/zbench" frame $command)" >>"$out/frame_$name"
    done
    for entry in $order; do
        name=${entry%%:*}
        command=${entry#*:}
        # shellcheck disable=SC2086
        echo "$round $("$bin/zbench" idle $command)" >>"$out/idle_$name"
    done
    echo "round $round of $runs" >&2
done

# Zinobra's picks: latency, the handler's own time, and the held key.
xset r rate 250 30
round=0
while [ $round -lt "$runs" ]; do
    round=$((round + 1))
    "$bin/zbench" pick "$bin/zinobra" >>"$out/pick"
    "$bin/handler_time" >>"$out/handler"
    "$bin/zbench" held "$bin/zinobra" | tr '\n' ' ' >>"$out/held"
    echo >>"$out/held"
done
