#!/usr/bin/python3
"""Writes buried_block_section.png, the grey section picture the sample project places behind its
XZ plane: gently dipping reflector bands over 0..200 m, bending over the buried block (x 80..120 m,
depth 20..40 m). Run from this folder: /usr/bin/python3 make_section_picture.py"""
import struct
import zlib

import numpy as np

W, H = 200, 120
x = np.arange(W)[None, :] * 200.0 / W
z = np.arange(H)[:, None] * 60.0 / H
bend = 4.0 * np.exp(-((x - 100.0) / 25.0) ** 2)
phase = (z + 0.05 * x - bend) / 6.0
grey = 128 + 90 * np.sin(2 * np.pi * phase) * np.exp(-z / 80.0)
grey[(x >= 80) & (x <= 120) & (z >= 20) & (z <= 40)] -= 40
pixels = np.clip(grey, 0, 255).astype(np.uint8)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


raw = b"".join(b"\x00" + row.tobytes() for row in pixels)
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 0, 0, 0, 0)) +
       chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
with open("buried_block_section.png", "wb") as f:
    f.write(png)
