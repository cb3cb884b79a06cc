"""Reads a TAB-separated model table with numpy.genfromtxt, independently of the program.

Usage: read_table.py FILE [header]
Prints the header's fields joined by "|" on the first line (when the file has a header; a
trailing TAB shows as a final "|"), then one line per row with the numbers (repr) that
genfromtxt reads, blank-separated (a trailing TAB reads as a final nan).
"""
import sys

import numpy

path = sys.argv[1]
has_header = len(sys.argv) > 2 and sys.argv[2] == "header"
with open(path, "rb") as f:
    raw = f.read()
lines = raw.split(b"\r\n")
assert lines[-1] == b"", "the file ends with CR LF"
assert all(b"\n" not in line and b"\r" not in line for line in lines), "every line ends with CR LF"
if has_header:
    print("|".join(lines[0].decode("ascii").split("\t")))
data = numpy.genfromtxt(path, delimiter="\t", skip_header=1 if has_header else 0, ndmin=2, dtype=float)
for row in data:
    print(" ".join(repr(float(v)) for v in row))
