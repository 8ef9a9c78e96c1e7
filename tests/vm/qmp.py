"""A small client of QEMU's machine protocol (QMP), for the virtual-machine tests: keys and
pointer through the guest's virtio keyboard and tablet (input-send-event), what the guest shows
through screendump. Standard library only."""

import json
import os
import socket
import tempfile
import time

# The tablet's axes, as QEMU gives them to the guest.
AXIS_MAX = 0x7FFF


class Screen:
    """One screendump: width, height and the pixels as RGB bytes."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.data[at:at + 3])

    def region(self, left, top, right, bottom):
        """The bytes of a rectangle, for comparing two screens there."""
        return b"".join(self.data[(y * self.width + left) * 3:(y * self.width + right) * 3]
                        for y in range(top, bottom))

    def write_ppm(self, path):
        with open(path, "wb") as out:
            out.write(b"P6\n%d %d\n255\n" % (self.width, self.height))
            out.write(self.data)


def read_ppm(path):
    with open(path, "rb") as ppm:
        data = ppm.read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError("not an 8-bit PPM: %r" % fields)
    width, height = int(fields[1]), int(fields[2])
    return Screen(width, height, data[at + 1:at + 1 + width * height * 3])


class Qmp:
    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.reader = self.sock.makefile("rb")
        self._read()  # the greeting
        self.execute("qmp_capabilities")
        self.screen_size = None
        self.dump_dir = tempfile.mkdtemp(prefix="zinobra-qmp-")

    def _read(self):
        line = self.reader.readline()
        if not line:
            raise ConnectionError("QEMU closed its machine protocol socket")
        return json.loads(line)

    def execute(self, command, **arguments):
        message = {"execute": command}
        if arguments:
            message["arguments"] = arguments
        self.sock.sendall(json.dumps(message).encode() + b"\n")
        while True:
            answer = self._read()
            if "return" in answer:
                return answer["return"]
            if "error" in answer:
                raise RuntimeError("QMP %s: %s" % (command, answer["error"]))
            # events are not waited for

    def screendump(self):
        path = os.path.join(self.dump_dir, "screen.ppm")
        self.execute("screendump", filename=path)
        screen = read_ppm(path)
        os.unlink(path)
        self.screen_size = (screen.width, screen.height)
        return screen

    def _events(self, events):
        self.execute("input-send-event", events=events)

    def key(self, *qcodes):
        """Presses the keys in turn (a chord, e.g. "alt", "f2") and lets them go in reverse."""
        for qcode in qcodes:
            self._events([{"type": "key", "data": {
                "down": True, "key": {"type": "qcode", "data": qcode}}}])
            time.sleep(0.03)
        for qcode in reversed(qcodes):
            self._events([{"type": "key", "data": {
                "down": False, "key": {"type": "qcode", "data": qcode}}}])
            time.sleep(0.03)

    def type_text(self, text):
        for char in text:
            self.key(char)

    def move(self, x, y):
        width, height = self.screen_size or self.screendump() and self.screen_size
        # The middle of pixel (x, y) on the tablet's axes.
        self._events([
            {"type": "abs", "data": {"axis": "x", "value": int((x + 0.5) * AXIS_MAX / width)}},
            {"type": "abs", "data": {"axis": "y", "value": int((y + 0.5) * AXIS_MAX / height)}},
        ])

    def click(self, x, y, button="left"):
        self.move(x, y)
        time.sleep(0.05)
        for down in (True, False):
            self._events([{"type": "btn", "data": {"down": down, "button": button}}])
            time.sleep(0.05)

    def close(self):
        self.sock.close()
