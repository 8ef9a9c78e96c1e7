# shellcheck shell=sh
# Sourced by the rigs whose X server (an Xwayland) may not make the X sockets' folder itself, or
# would make it its own when run as another user.

# make_x_socket_folder: makes /tmp/.X11-unix as every X server makes it, world-writable and
# sticky; succeeds when it is there, also when another rig makes it at the same moment.
make_x_socket_folder() {
    mkdir -m 1777 /tmp/.X11-unix 2>/dev/null || [ -d /tmp/.X11-unix ]
}
