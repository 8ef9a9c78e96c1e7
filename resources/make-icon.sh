#!/bin/sh
# Regenerates icon.ico from icon.svg (needs librsvg2-bin and icoutils).
set -eu
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for size in 16 32 48 256; do
    rsvg-convert -w "$size" -h "$size" icon.svg -o "$tmp/icon-$size.png"
done
icotool -c -o icon.ico "$tmp"/icon-16.png "$tmp"/icon-32.png "$tmp"/icon-48.png -r "$tmp"/icon-256.png
