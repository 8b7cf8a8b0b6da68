#!/usr/bin/env python3
"""Writes the editor's sample texture images under <data>/Tessivo/Textures/:

- checker.png: a 256 x 128 RGB checkerboard (32-pixel squares, orange and dark blue) with a
  white frame, for 2-D textures;
- cube_px.png, cube_nx.png, cube_py.png, cube_ny.png, cube_pz.png, cube_nz.png: the six 64 x 64
  faces of a cube map (X+, X-, Y+, Y-, Z+, Z-), each a plain colour of its own with a lighter
  centre square, so that a face shown on the wrong side can be seen;
- volume.dds: a 16 x 16 x 8 RGBA volume (a DDS file with one mip level, uncompressed 32-bit
  pixels) whose red grows along x, green along y and blue along z, for 3-D textures.

Every pixel is computed here; the same command writes the same bytes.

usage: make_texture_images.py [data folder]
"""
import os
import struct
import sys
import zlib


def png(width, height, rows):
    """A PNG of 8-bit RGB rows (each a bytes object of width * 3)."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def checker():
    width, height, square = 256, 128, 32
    light, dark, frame = (245, 121, 0), (32, 74, 135), (255, 255, 255)
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            if x in (0, width - 1) or y in (0, height - 1):
                colour = frame
            else:
                colour = light if (x // square + y // square) % 2 == 0 else dark
            row += bytes(colour)
        rows.append(bytes(row))
    return png(width, height, rows)


FACES = [
    ("px", (204, 0, 0)), ("nx", (0, 153, 153)),
    ("py", (0, 170, 0)), ("ny", (153, 0, 153)),
    ("pz", (0, 0, 204)), ("nz", (170, 170, 0)),
]


def face(colour):
    size = 64
    centre = tuple(min(255, c + 80) for c in colour)
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            inside = 16 <= x < 48 and 16 <= y < 48
            row += bytes(centre if inside else colour)
        rows.append(bytes(row))
    return png(size, size, rows)


def volume():
    width, height, depth = 16, 16, 8
    caps, pixel_height, pixel_width, pixel_format, pitch, depth_flag = (
        0x1, 0x2, 0x4, 0x1000, 0x8, 0x800000)
    flags = caps | pixel_height | pixel_width | pixel_format | pitch | depth_flag
    pixel = struct.pack("<IIIIIIII", 32, 0x40 | 0x1, 0, 32,
                        0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    texture, complex_, volume_caps = 0x1000, 0x8, 0x200000
    header = (struct.pack("<IIIIIII", 124, flags, height, width, width * 4, depth, 0) +
              b"\x00" * 44 + pixel + struct.pack("<IIII", texture | complex_, volume_caps, 0, 0) +
              b"\x00" * 4)
    assert len(header) == 124
    data = bytearray()
    for z in range(depth):
        for y in range(height):
            for x in range(width):
                red, green, blue = x * 17, y * 17, z * 36
                data += bytes((blue, green, red, 255))
    return b"DDS " + header + bytes(data)


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..",
                                                              "Data")
    out = os.path.join(data, "Tessivo", "Textures")
    os.makedirs(out, exist_ok=True)
    files = {"checker.png": checker(), "volume.dds": volume()}
    for name, colour in FACES:
        files["cube_%s.png" % name] = face(colour)
    for name, content in sorted(files.items()):
        with open(os.path.join(out, name), "wb") as f:
            f.write(content)


if __name__ == "__main__":
    main()
