#!/usr/bin/python3
"""Writes the SEG-Y fixtures of segy_picture_test with segyio: the same 12 traces of 20 samples as
big-endian IBM floats, big-endian IEEE floats and little-endian IEEE floats, and segy_greys.txt, the
grey of every (trace, sample) node computed by numpy from the traces segyio reads back: values
clipped at the 2 % ends of their sorted list, scaled to 0..255 and rounded half to even.
Run from this folder: /usr/bin/python3 make_segy_fixtures.py"""
from types import SimpleNamespace

import numpy as np
import segyio

TRACES, SAMPLES = 12, 20
j, s = np.meshgrid(np.arange(TRACES), np.arange(SAMPLES), indexing="ij")
# Multiples of 1/8: exact in IBM and IEEE single precision alike.
data = (np.round(40 * np.sin(j / 2.0) * np.cos(s / 3.0) + 3 * s - 2 * j) / 8.0).astype(np.float32)


def write(name, fmt, endian):
    # An unstructured file: segyio.create takes any object with these attributes.
    layout = SimpleNamespace(format=fmt, samples=list(range(SAMPLES)), tracecount=TRACES, endian=endian,
                             iline=189, xline=193, ext_headers=0)
    with segyio.create(name, layout) as f:
        for t in range(TRACES):
            f.header[t] = {segyio.TraceField.TRACE_SAMPLE_COUNT: SAMPLES}
            f.trace[t] = data[t]
        f.bin.update(hns=SAMPLES)


write("be_ibm.sgy", 1, "big")
write("be_ieee.sgy", 5, "big")
write("le_ieee.sgy", 5, "little")

with segyio.open("be_ibm.sgy", ignore_geometry=True) as f:
    traces = np.array([f.trace[t] for t in range(f.tracecount)], dtype=np.float64)
values = np.sort(traces.ravel())
k = int(np.round(0.02 * values.size))
lo, hi = values[k], values[values.size - 1 - k]
greys = np.clip(np.rint(255 * (traces - lo) / (hi - lo)), 0, 255).astype(int)
with open("segy_greys.txt", "w") as out:
    for row in greys:
        out.write(" ".join(str(g) for g in row) + "\n")
