#!/usr/bin/python3
"""Starts KWin with the listening sockets of its Xwayland made beforehand, as an X server makes
them (its lock file, its abstract and its file socket), for the first free display number from
FIRST on. KWin takes them through its --xwayland-fd and --xwayland-display options; on its own it
would take the lowest free number, and the wlroots compositors' Xwayland finds one only among the
first 33, which test runs side by side would then fill. The number goes to NUMBER_FILE; the lock
file names this process, which becomes KWin, so an X server that finds it sees the number taken
for as long as KWin runs. The caller removes the lock file and the file socket after KWin.
Usage: xwayland-sockets.py FIRST NUMBER_FILE -- kwin_wayland [args ...]
"""
import os
import socket
import sys

SOCKETS = "/tmp/.X11-unix"


def lock(number):
    """Takes the display number's lock file; False where another server holds it."""
    try:
        fd = os.open("/tmp/.X%d-lock" % number, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
    except FileExistsError:
        return False
    os.write(fd, b"%10d\n" % os.getpid())
    os.close(fd)
    return True


def listening(address):
    """A listening socket at that address (a path, or an abstract name from a NUL byte on)."""
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(address)
    server.listen(128)
    server.set_inheritable(True)
    return server


def main():
    if len(sys.argv) < 5 or sys.argv[3] != "--":
        print(__doc__, file=sys.stderr)
        return 2
    number = int(sys.argv[1])
    command = sys.argv[4:]
    while True:
        if lock(number):
            path = "%s/X%d" % (SOCKETS, number)
            try:
                sockets = [listening("\0" + path), listening(path)]
                break
            except OSError:
                # A server of its own without a lock file (or one that has just gone).
                os.unlink("/tmp/.X%d-lock" % number)
        number += 1
    with open(sys.argv[2], "w", encoding="ascii") as file:
        file.write("%d\n" % number)
    options = []
    for server in sockets:
        options += ["--xwayland-fd", str(server.fileno())]
    options += ["--xwayland-display", ":%d" % number]
    os.execv(command[0], command[:1] + options + command[1:])


sys.exit(main())
