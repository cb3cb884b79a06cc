#!/usr/bin/python3
"""Writes xy_derivatives_reference.txt: points (x, y, sensor depth, value, centre flag) and the x
and y derivatives of an independent numpy implementation of the derivative interpolant: kernel
R ln R, R = sqrt(h^2 + dx^2 + (c dy)^2 + dz^2) with h = 20 and c = 0.8, no level, weights solved
over the centres (value present and flag 1), derivatives sum w (ln R + 1) d / R (times c^2 for y)
at every point. A value of 123456789 is missing. Run from this folder."""
import numpy as np

H, C, MISSING = 20.0, 0.8, 123456789.0
rng = np.random.default_rng(11)
pts = []
for j in range(5):
    for i in range(6):
        x = 10.0 * i + rng.uniform(-2, 2)
        y = 12.0 * j + rng.uniform(-2, 2)
        z = -1.5 + 0.05 * x
        v = 50 + 4 * np.sin(x / 15) + 3 * np.cos(y / 20) + rng.normal(0, 0.2)
        pts.append([x, y, z, v, 1.0])
pts[7][3] = MISSING          # no value: no centre, still gets derivatives
pts.append([pts[3][0], pts[3][1], pts[3][2], 49.0, 0.0])  # a duplicate without the centre flag
p = np.array(pts)
centre = (p[:, 3] != MISSING) & (p[:, 4] == 1)
c = p[centre]


def dist(a, b):
    dx = a[:, None, 0] - b[None, :, 0]
    dy = a[:, None, 1] - b[None, :, 1]
    dz = a[:, None, 2] - b[None, :, 2]
    return dx, dy, np.sqrt(H * H + dx * dx + (C * dy) ** 2 + dz * dz)


_, _, r = dist(c, c)
w = np.linalg.solve(r * np.log(r), c[:, 3])
dx, dy, r = dist(p, c)
f = (np.log(r) + 1) / r
gx = (f * dx) @ w
gy = (f * C * C * dy) @ w
with open("xy_derivatives_reference.txt", "w") as out:
    for k in range(len(p)):
        out.write(" ".join(repr(float(v)) for v in (*p[k], gx[k], gy[k])) + "\n")
