#!/usr/bin/env python3
"""Prints what a PNG file holds, read chunk by chunk with struct and zlib, and checked by Pillow.

Output lines: "signature ok", "IHDR <width> <height> <depth> <colour type>", "tRNS <hex>" when
present, and "pixel <x> <y> <r> <g> <b>" (8-bit, from Pillow) for each x,y pair given after the path.
"""
import struct
import sys
import zlib

from PIL import Image

path = sys.argv[1]
data = open(path, "rb").read()
if data[:8] != b"\x89PNG\r\n\x1a\n":
    print("signature bad")
    sys.exit(0)
print("signature ok")
pos = 8
compressed = b""
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    crc, = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
    if zlib.crc32(kind + body) != crc:
        print("crc bad", kind.decode())
    if kind == b"IHDR":
        width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        print("IHDR", width, height, depth, colour)
    elif kind == b"tRNS":
        print("tRNS", body.hex())
    elif kind == b"IDAT":
        compressed += body
    pos += 12 + length
raw = zlib.decompress(compressed)
print("rows", len(raw) // (1 + width * 3 * depth // 8))
image = Image.open(path).convert("RGB")
for pair in sys.argv[2:]:
    x, y = (int(v) for v in pair.split(","))
    print("pixel", x, y, *image.getpixel((x, y)))
