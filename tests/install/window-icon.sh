# shellcheck shell=sh
# Sourced by the install tests, which run on an X server.
. "$(dirname "$0")/../support/wait.sh"
. "$(dirname "$0")/../support/x-actions.sh"
project_icon="$(dirname "$0")/../../resources/icon.ico"
as_user="$(cd "$(dirname "$0")/../support" && pwd)/as-user.sh"

# zinobra_shown: sets window to Zinobra's main window once it is shown.
zinobra_shown() {
    window=$(visible_window --name '^Zinobra$')
}

# ico_image FILE SIDE: the icon file's SIDE x SIDE image, a 32-bit bitmap, written as
# _NET_WM_ICON holds an image: SIDE, SIDE, then the pixels as ARGB numbers from the top row down
# (the bitmap's rows run from the bottom up; od reads the file's little-endian numbers on amd64).
ico_image() {
    entries=$(od -An -tu2 -j 4 -N 2 "$1")
    entry=0
    while [ "$entry" -lt "$entries" ]; do
        at=$((6 + 16 * entry))
        if [ "$(od -An -tu1 -j "$at" -N 1 "$1")" -eq "$2" ]; then
            offset=$(od -An -tu4 -j $((at + 12)) -N 4 "$1")
            header=$(od -An -tu4 -j "$offset" -N 4 "$1")
            [ "$(od -An -tu2 -j $((offset + 14)) -N 2 "$1")" -eq 32 ] || return 1
            od -An -tu4 -v -j $((offset + header)) -N $(($2 * $2 * 4)) "$1" |
                awk -v side="$2" '{ for (i = 1; i <= NF; i++) pixel[n++] = $i }
                    END {
                        printf "%d %d", side, side
                        for (y = side - 1; y >= 0; y--)
                            for (x = 0; x < side; x++) printf " %s", pixel[y * side + x]
                        print ""
                    }'
            return
        fi
        entry=$((entry + 1))
    done
    return 1
}

# shows_image IMAGE: succeeds when the window's _NET_WM_ICON holds IMAGE (as ico_image writes
# it) among its images. Alike: the same opacity everywhere and, where opaque, the same colour
# (Qt premultiplies the colours on the way, which rounds those of the pixels in between).
shows_image() {
    xprop -len 1048576 -id "$window" -notype 32c _NET_WM_ICON | sed 's/^[^=]*=//; s/,/ /g' |
        awk -v image="$1" '
            function alike(a, b) {
                if (int(a / 16777216) != int(b / 16777216)) return 0
                return a < 4278190080 || a == b
            }
            {
                size = split(image, want, " ")
                for (at = 1; at + 1 <= NF; at += 2 + $at * $(at + 1)) {
                    if ($at != want[1] || $(at + 1) != want[2]) continue
                    same = 1
                    for (i = 3; i <= size && same; i++) same = alike($(at + i - 1), want[i])
                    if (same) found = 1
                }
            }
            END { exit !found }'
}

# has_icon EXECUTABLE: starts it from a working folder of its own, away from its install, and
# succeeds when its window shows the project's icon (its 16 x 16 image, as in resources/).
has_icon() {
    expected=$(ico_image "$project_icon" 16) || { echo "no 16 x 16 image in $project_icon"; return 1; }
    elsewhere=$(mktemp -d)
    (cd "$elsewhere" && exec "$as_user" -- "$1") & pid=$!
    wait_until "the window of $1" --alive "$pid" zinobra_shown ||
        { kill "$pid" 2>/dev/null || true; rmdir "$elsewhere"; return 1; }
    status=0
    shows_image "$expected" || status=$?
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    rmdir "$elsewhere"
    if [ "$status" -eq 0 ]; then
        echo "icon found: $1"
    else
        echo "not the project's icon: $1"
        return 1
    fi
}
