#!/usr/bin/env python3
"""The scene the desktops show as their background in the virtual-machine tests: squares of
known colours on a plain ground, at places that neither a window in the middle nor one at the
top-left corner, the launcher or a panel at an edge covers. The test picks the squares' colours;
the rig waits for them to show, which says the desktop is up. Run as a program, it writes the
scene as a PNG of the screen's size: python3 scene.py OUT.png"""

import struct
import sys
import zlib

SCREEN = (1280, 800)
GROUND = (90, 90, 90)
SIDE = 100
# The colours picked: odd values in every channel, red and blue apart (a swap shows), dark
# values whose scaling from 16 bits goes wrong first, and one near white.
COLOURS = [(10, 44, 8), (255, 128, 0), (1, 2, 3), (250, 251, 252)]


def squares():
    """(colour, (left, top)) of each square: two columns at the right of the screen."""
    placed = []
    for index, colour in enumerate(COLOURS):
        left = 960 + (index % 2) * (SIDE + 60)
        top = 150 + (index // 2) * (SIDE + 60)
        placed.append((colour, (left, top)))
    return placed


def centre(colour):
    """The middle pixel of the square of that colour."""
    for each, (left, top) in squares():
        if each == colour:
            return (left + SIDE // 2, top + SIDE // 2)
    raise KeyError(colour)


def pixels():
    width, height = SCREEN
    rows = [bytearray(bytes(GROUND) * width) for _ in range(height)]
    for colour, (left, top) in squares():
        for y in range(top, top + SIDE):
            rows[y][left * 3:(left + SIDE) * 3] = bytes(colour) * SIDE
    return rows


def write_png(path, rows):
    width, height = len(rows[0]) // 3, len(rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\0" + bytes(row) for row in rows)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    write_png(sys.argv[1], pixels())
