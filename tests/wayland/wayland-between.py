#!/usr/bin/env python3
"""Runs a command as a Wayland client of the compositor it is given (WAYLAND_DISPLAY), through
this program in between, which makes the compositor look like another:
  --hyprland-states   each window is marked maximized from its second configure on, as Hyprland
                      0.56 marks every window as it maps (to keep clients from drawing their own
                      frames) and never takes the mark off; each maximize and full-screen request
                      of the command's windows is written to a file, one name a line; and as
                      Hyprland takes a request to leave the maximized state as one to enter it,
                      a window given another size than its own (its minimum) that asks to leave
                      is from then on given its own
  --client-frames     the compositor offers no frames of its own (no xdg-decoration), as GNOME:
                      Qt draws its own
The command gets WAYLAND_DISPLAY of its own, ZINOBRA_TEST_STATE_REQUESTS (that file) and
ZINOBRA_TEST_CLIENT_PID (the process that the compositor sees as its windows' client).
Usage: wayland-between.py [--hyprland-states] [--client-frames] -- command [args ...]"""

import array
import functools
import os
import socket
import struct
import subprocess
import sys
import tempfile
import threading

MAXIMIZED = 1
# The globals of a compositor that draws its windows' frames.
SERVER_FRAMES = ("zxdg_decoration_manager_v1", "org_kde_kwin_server_decoration_manager")
# xdg_toplevel's requests that ask for a state, by opcode.
STATE_REQUESTS = {9: "set_maximized", 10: "unset_maximized", 11: "set_fullscreen",
                  12: "unset_fullscreen"}


class Objects:
    """The command's objects that the proxy follows, by id, shared by both directions."""

    def __init__(self):
        self.lock = threading.Lock()
        self.kind = {1: "wl_display"}
        self.configures = {}
        # Each window's own size, and whether it is given it whatever the compositor's size.
        self.own = {}
        self.restored = set()


def string_at(data, offset):
    length = struct.unpack_from("<I", data, offset)[0]
    text = data[offset + 4:offset + 4 + length - 1].decode()
    return text, offset + 4 + (length + 3) // 4 * 4


def from_client(objects, message, log):
    """Notes the objects that a request makes; writes down a state request."""
    target = struct.unpack_from("<I", message, 0)[0]
    opcode = struct.unpack_from("<I", message, 4)[0] & 0xFFFF
    with objects.lock:
        kind = objects.kind.get(target)
        if kind == "wl_display" and opcode == 1:
            objects.kind[struct.unpack_from("<I", message, 8)[0]] = "wl_registry"
        elif kind == "wl_registry" and opcode == 0:
            interface, offset = string_at(message, 12)
            new_id = struct.unpack_from("<I", message, offset + 4)[0]
            if interface == "xdg_wm_base":
                objects.kind[new_id] = "xdg_wm_base"
        elif kind == "xdg_wm_base" and opcode == 2:
            objects.kind[struct.unpack_from("<I", message, 8)[0]] = "xdg_surface"
        elif kind == "xdg_surface" and opcode == 1:
            toplevel = struct.unpack_from("<I", message, 8)[0]
            objects.kind[toplevel] = "xdg_toplevel"
            objects.configures[toplevel] = 0
        elif kind == "xdg_toplevel" and opcode == 8:
            objects.own[target] = struct.unpack_from("<ii", message, 8)
        elif kind == "xdg_toplevel" and opcode in STATE_REQUESTS:
            log.write(STATE_REQUESTS[opcode] + "\n")
            log.flush()
            objects.restored ^= {target}
    return message


def from_compositor(objects, message, options):
    """Forgets deleted objects; marks a window's configure maximized from its second on; leaves
    out the globals of frames."""
    target = struct.unpack_from("<I", message, 0)[0]
    opcode = struct.unpack_from("<I", message, 4)[0] & 0xFFFF
    with objects.lock:
        kind = objects.kind.get(target)
        if kind == "wl_display" and opcode == 1:
            gone = struct.unpack_from("<I", message, 8)[0]
            objects.kind.pop(gone, None)
            objects.configures.pop(gone, None)
            objects.own.pop(gone, None)
            objects.restored.discard(gone)
        elif kind == "wl_registry" and opcode == 0 and "--client-frames" in options:
            if string_at(message, 12)[0] in SERVER_FRAMES:
                return b""
        elif kind == "xdg_toplevel" and opcode == 0 and "--hyprland-states" in options:
            objects.configures[target] += 1
            width, height, length = struct.unpack_from("<iiI", message, 8)
            states = array.array("I", message[20:20 + length])
            if target in objects.restored:
                width, height = objects.own.get(target, (width, height))
            if objects.configures[target] > 1 and MAXIMIZED not in states:
                states.append(MAXIMIZED)
            body = struct.pack("<iiI", width, height, len(states) * 4) + states.tobytes()
            return struct.pack("<II", target, (8 + len(body)) << 16 | opcode) + body
    return message


def forward(source, sink, handle):
    """Copies whole messages from source to sink through handle, and the descriptors with them."""
    pending = b""
    fds = []
    try:
        while True:
            data, ancillary, _, _ = source.recvmsg(65536, socket.CMSG_SPACE(28 * 4))
            if not data:
                break
            for level, kind, payload in ancillary:
                if level == socket.SOL_SOCKET and kind == socket.SCM_RIGHTS:
                    fds.extend(array.array("i", payload[:len(payload) - len(payload) % 4]))
            pending += data
            out = b""
            while len(pending) >= 8:
                size = struct.unpack_from("<I", pending, 4)[0] >> 16
                if len(pending) < size:
                    break
                out += handle(pending[:size])
                pending = pending[size:]
            if out or fds:
                rights = [(socket.SOL_SOCKET, socket.SCM_RIGHTS, array.array("i", fds))] if fds else []
                sink.sendmsg([out], rights)
                for fd in fds:
                    os.close(fd)
                fds = []
    except OSError:
        pass
    for end in (source, sink):
        try:
            end.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def serve(listener, upstream, log, options):
    while True:
        try:
            client, _ = listener.accept()
        except OSError:
            return
        compositor = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        compositor.connect(upstream)
        objects = Objects()
        # Each connection's own objects, bound now: the next connection takes the name over.
        to_compositor = functools.partial(from_client, objects, log=log)
        to_client = functools.partial(from_compositor, objects, options=options)
        threading.Thread(target=forward, daemon=True,
                         args=(client, compositor, to_compositor)).start()
        threading.Thread(target=forward, daemon=True,
                         args=(compositor, client, to_client)).start()


def main():
    options = []
    command = sys.argv[1:]
    while command[:1] in (["--hyprland-states"], ["--client-frames"]):
        options.append(command.pop(0))
    if command[:1] == ["--"]:
        command = command[1:]
    if not command:
        sys.exit(__doc__)
    display = os.environ["WAYLAND_DISPLAY"]
    runtime = os.environ["XDG_RUNTIME_DIR"]
    upstream = display if display.startswith("/") else os.path.join(runtime, display)
    folder = tempfile.mkdtemp(prefix="wayland-between.", dir=runtime)
    path = os.path.join(folder, "wayland")
    requests = os.path.join(folder, "requests")
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(path)
    listener.listen(8)
    with open(requests, "w") as log:
        threading.Thread(target=serve, args=(listener, upstream, log, options), daemon=True).start()
        env = dict(os.environ, WAYLAND_DISPLAY=path, ZINOBRA_TEST_STATE_REQUESTS=requests,
                   ZINOBRA_TEST_CLIENT_PID=str(os.getpid()))
        status = subprocess.call(command, env=env)
    listener.close()
    for name in (path, requests):
        os.unlink(name)
    os.rmdir(folder)
    sys.exit(status)


if __name__ == "__main__":
    main()
