#!/usr/bin/env python3
"""Writes the program's 256 px icon, packaging/veltra.png: a bus on a road, side on, on a rounded
square in the interface's accent colour. Run from anywhere; the PNG names this script in a tEXt
chunk."""

import os
import struct
import zlib

from scene_nodes import ACCENT as ACCENT_RGBA, DARK_INK, INK, MUTED_INK, TRACK

SIZE = 256
SAMPLES = 3  # per axis, for smooth edges

ACCENT = ACCENT_RGBA[:3]
ROAD = TRACK[:3]
LINE = INK[:3]
BODY = (0.98, 0.76, 0.18)
BODY_SHADE = (0.9, 0.6, 0.12)
GLASS = (0.78, 0.9, 0.98)
TYRE = DARK_INK[:3]
HUB = MUTED_INK[:3]
LAMP = (1.0, 0.95, 0.7)


def rounded(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def below(shape, y0):
    return lambda x, y: y >= y0 and shape(x, y)


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


# Drawn in order, later shapes over earlier ones.
SHAPES = [
    (rounded(8, 8, 248, 248, 44), ACCENT),
    (below(rounded(8, 8, 248, 248, 44), 176), ROAD),
    (rounded(30, 216, 70, 222, 3), LINE),
    (rounded(108, 216, 148, 222, 3), LINE),
    (rounded(186, 216, 226, 222, 3), LINE),
    (rounded(26, 70, 230, 186, 18), BODY),
    (rounded(26, 150, 230, 186, 14), BODY_SHADE),
    (rounded(26, 146, 230, 154, 0), BODY),
    (rounded(42, 86, 82, 128, 8), GLASS),
    (rounded(92, 86, 132, 128, 8), GLASS),
    (rounded(142, 86, 182, 128, 8), GLASS),
    (rounded(192, 86, 218, 142, 8), GLASS),
    (rounded(214, 154, 228, 166, 4), LAMP),
    (disc(74, 186, 22), TYRE),
    (disc(74, 186, 9), HUB),
    (disc(182, 186, 22), TYRE),
    (disc(182, 186, 9), HUB),
]


def pixel(px, py):
    """The pixel's colour and coverage, averaged over SAMPLES x SAMPLES points."""
    r = g = b = a = 0.0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = px + (sx + 0.5) / SAMPLES
            y = py + (sy + 0.5) / SAMPLES
            colour = None
            for inside, shape_colour in SHAPES:
                if inside(x, y):
                    colour = shape_colour
            if colour:
                r, g, b, a = r + colour[0], g + colour[1], b + colour[2], a + 1
    if a == 0:
        return (0, 0, 0, 0)
    return (round(255 * r / a), round(255 * g / a), round(255 * b / a), round(255 * a / SAMPLES ** 2))


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(rows):
    raw = b"".join(b"\0" + bytes(value for p in row for value in p) for row in rows)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"tEXt", b"Software\0tools/make_icon.py")
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "packaging", "veltra.png")
    with open(out, "wb") as f:
        f.write(png(rows))
    print("wrote", os.path.normpath(out))


if __name__ == "__main__":
    main()
