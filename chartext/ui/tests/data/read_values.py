#!/usr/bin/env python3
"""Reads a chart values file: checks the header and CR LF line ends, prints each X and Y with repr."""
import sys

data = open(sys.argv[1], "rb").read()
lines = data.split(b"\r\n")
assert lines[0] == b"X\tY", lines[0]
assert lines[-1] == b"", "the last line must end in CR LF"
for line in lines[1:-1]:
    assert b"\n" not in line and b"\r" not in line
    x, y = line.split(b"\t")
    assert len(x) == 23 and len(y) == 23, line
    print(repr(float(x)), repr(float(y)))
