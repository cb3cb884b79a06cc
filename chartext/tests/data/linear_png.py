"""Writes a 1 x 1 16-bit RGB PNG whose gAMA chunk states linear samples (gamma 1.0), holding
20 %, 50 % and 80 % of full light. Usage: linear_png.py <output file>."""
import struct
import sys
import zlib


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


samples = [round(v * 65535) for v in (0.2, 0.5, 0.8)]
png = b"\x89PNG\r\n\x1a\n"
png += chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 16, 2, 0, 0, 0))
png += chunk(b"gAMA", struct.pack(">I", 100000))
png += chunk(b"IDAT", zlib.compress(b"\x00" + struct.pack(">HHH", *samples)))
png += chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
