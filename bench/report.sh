#!/bin/sh
# Turns the raw figures of measure.sh into a Markdown table. Usage: report.sh OUT_DIR RUNS
set -eu
out=$1
runs=$2

# median, min and max (and p99) of one column of numbers on standard input
stats() {
    sort -g | awk '{v[NR]=$1} END {
        m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        p = v[int(NR * 0.99 + 0.999)]
        printf "%s|%s|%s|%s\n", m, v[1], v[NR], p }'
}
field() { cut -d'|' -f"$1"; }
column() { awk -v c="$2" '{print $c}' "$1"; }
# per-round ratio of two programs' column: numerator file, denominator file, column
ratio() {
    join "$1" "$2" | awk -v c="$3" -v n="$(awk 'NR==1 {print NF}' "$1")" \
        '{ print $(c) / $(c + n - 1) }'
}
fmt() { printf '%.2f' "$1"; }

echo "Measured $(date -u +%Y-%m-%d) on $(nproc) cores under Xvfb; median of $runs runs (min - max)."
echo
echo "| Figure | Zinobra | bare Qt 6 | gpick | KColorChooser | Gcolor3 | Target |"
echo "| --- | --- | --- | --- | --- | --- | --- |"
row() { # title, file prefix, column, format
    line="| $1 |"
    for name in zinobra bare_qt gpick kcolorchooser gcolor3; do
        s=$(column "$out/$2_$name" "$3" | stats)
        line="$line $(fmt "$(echo "$s" | field 1)") ($(fmt "$(echo "$s" | field 2)") - $(fmt "$(echo "$s" | field 3)")) |"
    done
    echo "$line $4 |"
}
row "Start-up to first frame, ms" frame 2 "see ratios"
# Memory in MB: convert kB columns.
for name in zinobra bare_qt gpick kcolorchooser gcolor3; do
    awk '{print $1, $2, $3 / 1024, $4 / 1024}' "$out/frame_$name" >"$out/mb_$name"
done
row "Resident memory 1 s after start, MB" mb 3 "at most bare + 4 MB, below every peer"
row "Peak resident memory, MB" mb 4 "-"
row "CPU over 10 s idle, s" idle 2 "0.00"
row "Wake-ups over 10 s idle" idle 3 "-"
echo

z_bare=$(ratio "$out/frame_zinobra" "$out/frame_bare_qt" 2 | stats)
echo "**Start-up ratios, per round:** Zinobra / bare Qt = $(fmt "$(echo "$z_bare" | field 1)")" \
    "($(fmt "$(echo "$z_bare" | field 2)") - $(fmt "$(echo "$z_bare" | field 3)")), target at most 1.10."
for peer in gpick kcolorchooser gcolor3; do
    r=$(ratio "$out/frame_$peer" "$out/frame_zinobra" 2 | stats)
    echo "$peer / Zinobra = $(fmt "$(echo "$r" | field 1)") ($(fmt "$(echo "$r" | field 2)") - $(fmt "$(echo "$r" | field 3)"));"
done
fastest=$(join "$out/frame_gpick" "$out/frame_kcolorchooser" | join - "$out/frame_gcolor3" |
    join - "$out/frame_zinobra" | awk '{ m = $2; if ($5 < m) m = $5; if ($8 < m) m = $8
        print m / $11 }' | stats)
echo "fastest peer of each round / Zinobra = $(fmt "$(echo "$fastest" | field 1)")" \
    "($(fmt "$(echo "$fastest" | field 2)") - $(fmt "$(echo "$fastest" | field 3)")), target at least 2.50."
mem=$(join "$out/frame_zinobra" "$out/frame_bare_qt" | awk '{print ($3 - $6) / 1024}' | stats)
echo "Zinobra's resident memory minus the bare window's: $(fmt "$(echo "$mem" | field 1)") MB" \
    "($(fmt "$(echo "$mem" | field 2)") - $(fmt "$(echo "$mem" | field 3)")), target at most 4 MB."
echo

pick=$(stats <"$out/pick")
handler=$(stats <"$out/handler")
echo "| Pick | median | min | max | p99 | Target |"
echo "| --- | --- | --- | --- | --- | --- |"
echo "| Key press to new swatch on the X server, ms ($(wc -l <"$out/pick") picks) | $(echo "$pick" | field 1) | $(echo "$pick" | field 2) | $(echo "$pick" | field 3) | $(echo "$pick" | field 4) | p99 at most 16.7 |"
echo "| Inside the handler, ms ($(wc -l <"$out/handler") calls) | $(awk "BEGIN {print $(echo "$handler" | field 1) / 1000}") | $(awk "BEGIN {print $(echo "$handler" | field 2) / 1000}") | $(awk "BEGIN {print $(echo "$handler" | field 3) / 1000}") | $(awk "BEGIN {print $(echo "$handler" | field 4) / 1000}") | median under 0.5 |"
echo
fresh=$(grep -c fresh "$out/held" || true)
growth=$(awk '{print ($3 - $2) / 1024}' "$out/held" | stats)
echo "**Held f** (auto-repeat 30 per second for 30 s over changing colours): the last colour shown" \
    "was the colour under the pointer at the last press in $fresh of $(wc -l <"$out/held") runs." \
    "Resident memory after 1,000 picks minus after 10: $(fmt "$(echo "$growth" | field 1)") MB" \
    "($(fmt "$(echo "$growth" | field 2)") - $(fmt "$(echo "$growth" | field 3)")), target within 1 MB."
