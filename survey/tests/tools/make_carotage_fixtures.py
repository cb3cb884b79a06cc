#!/usr/bin/env python3
"""Writes the borehole-log (".crt") fixtures of the survey tests with the standard library only.

Layout: little-endian doubles; marker 153, 100 reserved values, unit flag, log count, then per
log: Title, Position, WidthPercent, Kind, Norming, DataIndex, LogScale, Name, LeftEdge, RightEdge,
Samples (count, depth/value pairs), Colors, Patterns, LayerNames, ShownMin, ShownMax, Color,
Reference, Thicknesses, Bottoms, spare, 96 reserved, X, Y, AngleXZ, AngleYZ, AngleXZ again,
an empty reserved array. Strings are a length and one character code per record.
Run from this folder: python3 tools/make_carotage_fixtures.py
"""
import struct

MISSING = 123456789.0


def text(s):
    codes = s.encode("latin-1")
    return [len(codes)] + list(codes)


def array(values):
    return [len(values)] + list(values)


def pairs(ps):
    return [len(ps)] + [v for p in ps for v in p]


def strings(ss):
    out = [len(ss)]
    for s in ss:
        out += text(s)
    return out


def block(title="", position=0, width=2, kind=0, norming=0, data_index=0, log_scale=0, name="",
          samples=(), colors=(), patterns=(), names=(), color=0, thicknesses=(), bottoms=(),
          x=0, y=0, angle_xz=0, angle_yz=0, angle_xz_again=None):
    r = text(title) + [position, width, kind, norming, data_index, log_scale] + text(name)
    r += [0, 0] + pairs(samples) + array(colors) + array(patterns) + strings(names)
    r += [0, 0, color, 0] + array(thicknesses) + array(bottoms) + [0] + [MISSING] * 96
    r += [x, y, angle_xz, angle_yz, angle_xz if angle_xz_again is None else angle_xz_again, 0]
    return r


def write(path, unit, blocks):
    records = [153] + [MISSING] * 100 + [unit, len(blocks)]
    for b in blocks:
        records += b
    with open(path, "wb") as f:
        f.write(struct.pack("<%dd" % len(records), *records))


# Lengths in kilometres (unit flag 1000): one log of each kind, columns per layer as the editor
# writes them.
write("data/four_kinds.crt", 1000, [
    block(title="Gamma", position=0.5, kind=0, norming=1, data_index=3, name="G1",
          samples=[(0.0, 5), (0.01, 5), (0.02, 5), (0.03, 100)], color=255, x=500, y=700,
          angle_xz=30, angle_yz=-10),
    block(title="Colour", position=0.6, kind=1, samples=[(0, 1), (0.01, 1), (0.01, 3), (0.02, 3)],
          colors=[11, 22], patterns=[0, 0], names=["a", "b"], thicknesses=[0.01, 0.01],
          bottoms=[0.01, 0.02], x=600, y=700),
    block(title="Litho\u00e9", position=0.7, kind=2, samples=[(0, 0), (0.01, 0), (0.01, 0), (0.025, 0)],
          colors=[255, 65280], patterns=[2, 9], names=["sand", "clay"], thicknesses=[0.01, 0.015],
          bottoms=[0.01, 0.025], x=700, y=700),
    block(title="Density", position=0.8, kind=3, data_index=1,
          samples=[(0, 2.1), (0.01, 2.1), (0.01, 2.6), (0.04, 2.6)], colors=[0, 0], patterns=[1, 1],
          names=["", ""], thicknesses=[0.01, 0.03], bottoms=[0.01, 0.04], x=800, y=700,
          angle_xz_again=MISSING),
])

# An older file: unit flag and plan position not given.
write("data/old_file.crt", MISSING, [
    block(title="Old", position=150, kind=0, samples=[(0, 1), (10, 2)], x=MISSING, y=MISSING,
          angle_xz=MISSING, angle_yz=MISSING, angle_xz_again=MISSING),
])

write("data/no_logs.crt", 1, [])
