#!/bin/sh
# Writes an X cursor theme named "default" whose every cursor is one clear pixel into DIR, for
# XCURSOR_PATH: headless sway draws its pointer into the picture that grim takes, and a pick
# under the pointer would return the pointer's pixel. Usage: clear-cursors.sh DIR
set -eu
# A little-endian 32-bit word.
word() {
    for bits in 0 8 16 24; do
        printf '%b' "\\0$(printf %03o $(($1 >> bits & 255)))"
    done
}
image=4294770690 # 0xfffd0002, an image chunk
size=24          # its nominal size, that of sway's pointer
mkdir -p "$1/default/cursors"
chmod 755 "$1" "$1/default" "$1/default/cursors"
cursors="$1/default/cursors"
{
    printf Xcur
    word 16; word 65536; word 1
    word $image; word $size; word 28
    word 36; word $image; word $size; word 1
    word 1; word 1; word 0; word 0; word 0
    word 0
} >"$cursors/default"
# Every name that sway, slurp, GTK and Qt ask for on the way to a pick.
for name in left_ptr arrow top_left_arrow crosshair cross tcross text xterm ibeam pointer \
    hand1 hand2 grab grabbing wait watch progress left_ptr_watch not-allowed forbidden \
    move fleur all-scroll col-resize row-resize n-resize s-resize e-resize w-resize \
    ne-resize nw-resize se-resize sw-resize ew-resize ns-resize nesw-resize nwse-resize \
    size_hor size_ver size_bdiag size_fdiag sb_h_double_arrow sb_v_double_arrow help \
    question_arrow whats_this context-menu cell copy alias no-drop; do
    ln -s default "$cursors/$name"
done
chmod -R a+rX "$1"
