# shellcheck shell=sh
# Sourced by the rigs of headless wlroots compositors (with-sway.sh, with-labwc.sh): what they
# share before the compositor starts and once it runs. wlroots compositors refuse to run as root,
# so as root the compositor runs as nobody.

# compositor_folders: sets runtime (the compositor's runtime folder and home), client_runtime
# (its clients') and as_compositor_user (the command words that run the compositor as nobody,
# none when not root).
compositor_folders() {
    runtime=$(mktemp -d)
    # shellcheck disable=SC2034 # for the rig that sources this
    client_runtime=$(mktemp -d)
    as_compositor_user=""
    if [ "$(id -u)" -eq 0 ]; then
        chown nobody "$runtime"
        as_compositor_user="setpriv --reuid=nobody --regid=nogroup --clear-groups --"
        # The X sockets' folder as every X server makes it, before nobody would make it its own.
        make_x_socket_folder
    fi
}

# use_compositor_display XWAYLAND DISPLAY: the compositor's clients' platform. With XWAYLAND
# set, its XWayland server in DISPLAY and QT_QPA_PLATFORM=xcb (as root, root's clients are let
# in first; a client starting it now finds the keyboard); else Wayland, QT_QPA_PLATFORM=wayland,
# with Qt's Wayland plugin putting every window into shared memory (wl_shm), its documented
# fall-back when it loads no client-buffer integration, and loading no EGL: Zinobra's raster
# window needs none, and which graphics driver a machine has must not decide a test (Mesa's EGL
# driver leaks at start-up). Qt warns once that it found no integration of that name.
use_compositor_display() {
    if [ -n "$1" ]; then
        if [ -z "$2" ]; then
            echo "the compositor has no XWayland display:" >&2
            grep -i xwayland "$runtime/log" | tail -n 3 >&2
            exit 1
        fi
        export DISPLAY="$2" QT_QPA_PLATFORM=xcb
        if [ -n "$as_compositor_user" ]; then
            # shellcheck disable=SC2086
            $as_compositor_user env XDG_RUNTIME_DIR="$runtime" xhost +si:localuser:root >/dev/null
        else
            xhost >/dev/null
        fi
    else
        unset DISPLAY
        export QT_QPA_PLATFORM=wayland QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none
    fi
}
