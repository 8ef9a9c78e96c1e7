#!/bin/sh
# Writes an X cursor theme named "default" whose every cursor is 4 x 4 clear pixels into DIR, for
# XCURSOR_PATH: headless wlroots compositors draw their pointer into the picture that grim takes,
# and a pick under the pointer would return the pointer's pixel. Not one pixel: wlroots 0.20
# (sway 1.12, labwc 0.20) aborts with a one-pixel pointer once an output is at scale 2
# ("wlr_swapchain_create: Assertion 'width > 0 && height > 0' failed"). Usage: clear-cursors.sh DIR
set -eu
# A little-endian 32-bit word.
word() {
    for bits in 0 8 16 24; do
        printf '%b' "\\0$(printf %03o $(($1 >> bits & 255)))"
    done
}
image=4294770690 # 0xfffd0002, an image chunk
size=24          # its nominal size, that of sway's pointer
edge=4           # its width and height in pixels
mkdir -p "$1/default/cursors"
chmod 755 "$1" "$1/default" "$1/default/cursors"
cursors="$1/default/cursors"
{
    printf Xcur
    word 16; word 65536; word 1
    word $image; word $size; word 28
    word 36; word $image; word $size; word 1
    word $edge; word $edge; word 0; word 0; word 0
    for _ in $(seq $((edge * edge))); do word 0; done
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
