#!/bin/sh
# Regenerates icon.ico and the desktop theme's PNG icons from icon.svg
# (needs librsvg2-bin and icoutils).
set -eu
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "icons/${size}x${size}"
    rsvg-convert -w "$size" -h "$size" icon.svg -o "icons/${size}x${size}/zinobra.png"
done
icotool -c -o icon.ico icons/16x16/zinobra.png icons/32x32/zinobra.png icons/48x48/zinobra.png \
    -r icons/256x256/zinobra.png
