#!/usr/bin/env python3
"""Writes the editor's images: the 22 x 22 PNG toolbar, button and tree icons under
<data>/Tessivo/icons/ and the 32 x 32 window icon <data>/Tessivo/icon1.ico.

Every icon is a rounded tile in the colour of its group with a small pictogram or a short label in
a 3 x 5 pixel font drawn on it. Everything is computed here; the same command writes the same
bytes.

usage: make_editor_icons.py [data folder]
"""
import os
import struct
import sys
import zlib

SIZE = 22

# 3 x 5 glyphs, one string of 15 bits per character (rows top to bottom).
FONT = {
    "A": "010101111101101", "B": "110101110101110", "C": "011100100100011",
    "D": "110101101101110", "E": "111100110100111", "F": "111100110100100",
    "G": "011100101101011", "H": "101101111101101", "I": "111010010010111",
    "L": "100100100100111", "M": "101111111101101", "N": "110101101101101",
    "O": "010101101101010", "P": "110101110100100", "R": "110101110101101",
    "S": "011100010001110", "T": "111010010010010", "U": "101101101101111",
    "V": "101101101101010", "X": "101101010101101", "Y": "101101010010010",
    "Z": "111001010100111", "Q": "010101101110011", "W": "101101111111101", "3": "111001011001111", "+": "000010111010000",
}

# Tile colours of the icon groups.
VIEW = (52, 101, 164)
EDIT = (78, 154, 6)
NODE = (117, 80, 123)
STATE = (193, 125, 17)
OBJECT = (204, 0, 0)
NEUTRAL = (136, 138, 133)
WHITE = (255, 255, 255)
YELLOW = (252, 233, 79)


class Canvas:
    def __init__(self, size):
        self.size = size
        self.pixels = [[(0, 0, 0, 0)] * size for _ in range(size)]

    def put(self, x, y, colour):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.pixels[y][x] = colour + (255,) if len(colour) == 3 else colour

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, colour)

    def tile(self, colour):
        last = self.size - 1
        self.rect(1, 1, last - 1, last - 1, colour)
        for x, y in ((1, 1), (last - 1, 1), (1, last - 1), (last - 1, last - 1)):
            self.pixels[y][x] = (0, 0, 0, 0)

    def line(self, x0, y0, x1, y1, colour):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.put(x0 + round((x1 - x0) * i / steps), y0 + round((y1 - y0) * i / steps), colour)

    def circle(self, cx, cy, r, colour, filled=False):
        for y in range(self.size):
            for x in range(self.size):
                d2 = (x - cx) ** 2 + (y - cy) ** 2
                if (filled and d2 <= r * r) or (not filled and abs(d2 - r * r) <= r):
                    self.put(x, y, colour)

    def text(self, label, colour, y0=None, scale=1):
        width = len(label) * 4 * scale - scale
        x0 = (self.size - width) // 2
        y0 = (self.size - 5 * scale) // 2 if y0 is None else y0
        for i, ch in enumerate(label):
            bits = FONT[ch]
            for row in range(5):
                for col in range(3):
                    if bits[row * 3 + col] == "1":
                        self.rect(x0 + (i * 4 + col) * scale, y0 + row * scale,
                                  x0 + (i * 4 + col) * scale + scale - 1,
                                  y0 + row * scale + scale - 1, colour)


def arrows(c, colour):
    c.line(4, 11, 17, 11, colour)
    c.line(11, 4, 11, 17, colour)
    for x, y, dx, dy in ((4, 11, 1, 0), (17, 11, -1, 0), (11, 4, 0, 1), (11, 17, 0, -1)):
        c.line(x, y, x + 2 * dx + 2 * dy, y + 2 * dy + 2 * dx, colour)
        c.line(x, y, x + 2 * dx - 2 * dy, y + 2 * dy - 2 * dx, colour)


def cube(c, colour, filled):
    if filled:
        c.rect(5, 8, 14, 17, colour)
    else:
        c.line(5, 8, 14, 8, colour)
        c.line(5, 17, 14, 17, colour)
        c.line(5, 8, 5, 17, colour)
        c.line(14, 8, 14, 17, colour)
    c.line(5, 8, 9, 4, colour)
    c.line(14, 8, 18, 4, colour)
    c.line(14, 17, 18, 13, colour)
    c.line(9, 4, 18, 4, colour)
    c.line(18, 4, 18, 13, colour)


def draw(name):
    c = Canvas(SIZE)
    if name == "blank":
        return c
    pictures = {
        "cameraonly": (VIEW, lambda: (c.rect(5, 8, 14, 15, WHITE), c.rect(15, 9, 17, 14, WHITE),
                                      c.circle(9, 11, 2, VIEW, True))),
        "translate": (EDIT, lambda: arrows(c, WHITE)),
        "rotate": (EDIT, lambda: (c.circle(11, 11, 6, WHITE), c.line(15, 4, 17, 7, WHITE),
                                  c.line(17, 7, 14, 8, WHITE))),
        "scale": (EDIT, lambda: (c.rect(4, 11, 10, 17, WHITE), c.line(8, 13, 17, 4, WHITE),
                                 c.line(13, 4, 17, 4, WHITE), c.line(17, 4, 17, 8, WHITE))),
        "fitscene": (VIEW, lambda: (c.rect(8, 8, 13, 13, YELLOW),
                                    [c.line(*seg, WHITE) for seg in (
                                        (3, 3, 7, 3), (3, 3, 3, 7), (18, 3, 14, 3), (18, 3, 18, 7),
                                        (3, 18, 7, 18), (3, 18, 3, 14), (18, 18, 14, 18),
                                        (18, 18, 18, 14))])),
        "view-refresh": (VIEW, lambda: (c.circle(11, 11, 6, WHITE), c.rect(4, 4, 8, 8, VIEW),
                                        c.line(5, 6, 8, 6, WHITE), c.line(8, 6, 8, 3, WHITE))),
        "shaded": (VIEW, lambda: cube(c, WHITE, True)),
        "wireframe": (VIEW, lambda: cube(c, WHITE, False)),
        "shownormal": (VIEW, lambda: (c.circle(11, 6, 3, WHITE, True), c.rect(9, 10, 13, 15, WHITE),
                                      c.rect(9, 16, 10, 19, WHITE), c.rect(12, 16, 13, 19, WHITE))),
        "group": (NODE, lambda: (c.rect(4, 4, 9, 9, WHITE), c.rect(12, 12, 17, 17, WHITE),
                                 c.line(7, 10, 7, 14, WHITE), c.line(7, 14, 11, 14, WHITE))),
        "geode": (NODE, lambda: c.circle(11, 11, 6, WHITE, True)),
        "geometry": (NODE, lambda: (c.line(4, 17, 11, 4, WHITE), c.line(11, 4, 18, 17, WHITE),
                                    c.line(4, 17, 18, 17, WHITE))),
        "transform": (NODE, lambda: arrows(c, WHITE)),
        "lightbulb": (NODE, lambda: (c.circle(11, 9, 5, YELLOW, True), c.rect(9, 15, 13, 18, WHITE))),
        "camera": (NODE, lambda: (c.rect(4, 7, 14, 15, WHITE), c.line(15, 11, 18, 7, WHITE),
                                  c.line(15, 11, 18, 15, WHITE), c.line(18, 7, 18, 15, WHITE))),
        "colorsmall": (STATE, lambda: (c.rect(4, 4, 10, 10, (239, 41, 41)),
                                       c.rect(11, 4, 17, 10, (138, 226, 52)),
                                       c.rect(4, 11, 17, 17, (114, 159, 207)))),
        "texture": (STATE, lambda: [c.rect(4 + 4 * (i % 4), 4 + 4 * (i // 4),
                                           7 + 4 * (i % 4), 7 + 4 * (i // 4), WHITE)
                                    for i in range(16) if (i + i // 4) % 2 == 0]),
        "normal": (STATE, lambda: (c.line(3, 17, 18, 17, WHITE), c.line(11, 17, 11, 4, WHITE),
                                   c.line(11, 4, 8, 7, WHITE), c.line(11, 4, 14, 7, WHITE))),
        "poi": (OBJECT, lambda: (c.circle(11, 11, 3, WHITE, True), c.circle(11, 11, 6, WHITE))),
        "poiset": (OBJECT, lambda: [c.circle(x, y, 2, WHITE, True)
                                    for x, y in ((6, 6), (15, 6), (11, 15))]),
        "staticobj": (OBJECT, lambda: cube(c, WHITE, True)),
        "moveableobj": (OBJECT, lambda: (cube(c, WHITE, False), c.line(3, 19, 8, 19, YELLOW))),
        "add": (EDIT, lambda: (c.rect(10, 4, 11, 17, WHITE), c.rect(4, 10, 17, 11, WHITE))),
        "delete": (OBJECT, lambda: (c.line(5, 5, 16, 16, WHITE), c.line(16, 5, 5, 16, WHITE),
                                    c.line(6, 5, 17, 16, WHITE), c.line(17, 5, 6, 16, WHITE))),
        "removeobj": (OBJECT, lambda: (c.rect(4, 10, 17, 11, WHITE),)),
        "open": (NEUTRAL, lambda: (c.rect(3, 7, 18, 17, YELLOW), c.rect(3, 5, 9, 7, YELLOW))),
        "savenode": (NEUTRAL, lambda: (c.rect(4, 4, 17, 17, WHITE), c.rect(7, 4, 14, 9, NEUTRAL),
                                       c.rect(6, 12, 15, 17, (46, 52, 54)))),
        "copy": (NEUTRAL, lambda: (c.rect(4, 4, 12, 14, WHITE), c.rect(9, 8, 17, 18, YELLOW))),
        "paste": (NEUTRAL, lambda: (c.rect(5, 4, 16, 18, (233, 185, 110)),
                                    c.rect(8, 3, 13, 6, WHITE), c.rect(9, 9, 17, 18, WHITE))),
        "cut": (NEUTRAL, lambda: (c.circle(7, 15, 3, WHITE), c.circle(15, 15, 3, WHITE),
                                  c.line(8, 12, 14, 3, WHITE), c.line(14, 12, 8, 3, WHITE))),
    }
    labels = {
        "texcoord": (STATE, "UV"), "stateset": (STATE, "SS"), "program": (STATE, "P"),
        "shader": (STATE, "S"), "uniform": (STATE, "U"), "switchnode": (NODE, "SW"),
        "animationpath": (NODE, "AP"), "billboard": (NODE, "BB"), "sequence": (NODE, "SQ"),
        "lod": (NODE, "LOD"), "pagedlod": (NODE, "PL"),
    }
    if name in pictures:
        colour, picture = pictures[name]
        c.tile(colour)
        picture()
    else:
        colour, label = labels[name]
        c.tile(colour)
        c.text(label, WHITE, scale=2 if len(label) <= 2 else 1)
    return c


NAMES = [
    "add", "animationpath", "billboard", "blank", "camera", "cameraonly", "colorsmall", "copy",
    "cut", "delete", "fitscene", "geode", "geometry", "group", "lightbulb", "lod", "moveableobj",
    "normal", "open", "pagedlod", "paste", "poi", "poiset", "program", "removeobj", "rotate",
    "savenode", "scale", "sequence", "shaded", "shader", "shownormal", "stateset", "staticobj",
    "switchnode", "texcoord", "texture", "transform", "translate", "uniform", "view-refresh",
    "wireframe",
]


def png(canvas):
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in canvas.pixels)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", canvas.size, canvas.size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico(canvas):
    """A one-image icon file: 32-bit BGRA bitmap, bottom row first, with its AND mask."""
    n = canvas.size
    xor = b"".join(bytes((px[2], px[1], px[0], px[3])) for row in reversed(canvas.pixels)
                   for px in row)
    mask_row = ((n + 31) // 32) * 4
    mask = b""
    for row in reversed(canvas.pixels):
        bits = bytearray(mask_row)
        for x, px in enumerate(row):
            if px[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    info = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = info + xor + mask
    return (struct.pack("<HHH", 0, 1, 1) +
            struct.pack("<BBBBHHII", n, n, 0, 0, 1, 32, len(image), 6 + 16) + image)


def app_icon():
    c = Canvas(32)
    c.rect(1, 1, 30, 30, VIEW)
    c.text("B3", WHITE, y0=6, scale=3)
    c.rect(4, 25, 27, 27, YELLOW)
    return c


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..",
                                                                "Data")
    folder = os.path.join(data, "Tessivo", "icons")
    os.makedirs(folder, exist_ok=True)
    for name in NAMES:
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(png(draw(name)))
    with open(os.path.join(data, "Tessivo", "icon1.ico"), "wb") as f:
        f.write(ico(app_icon()))


if __name__ == "__main__":
    main()
