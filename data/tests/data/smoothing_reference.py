#!/usr/bin/python3
"""Writes smoothing_reference.txt: points (x, y, sensor depth, value) and the values that an
independent numpy implementation of the smoothing operator gives at radii 25 and 60, one point per
line. Kernel R ln R, R = sqrt(1000 (dx^2 + dy^2 + dz^2 + h^2)), h = 0.3 in the fit and r / 2 when
evaluating, level = mean of the centres, every point a centre. Run from this folder."""
import numpy as np

rng = np.random.default_rng(7)
pts = []
for j in range(5):
    for i in range(7):
        x = 10.0 * i + rng.uniform(-2, 2)
        y = 12.0 * j + rng.uniform(-2, 2)
        z = -0.1 * x
        v = 100 + np.sin(x / 20) + 3 * np.cos(y / 15) + rng.normal(0, 0.3)
        pts.append((x, y, z, v))
p = np.array(pts)


def phi(a, b, h):
    d2 = ((a[:, None, :3] - b[None, :, :3]) ** 2).sum(axis=2)
    r = np.sqrt(1000.0 * (d2 + h * h))
    return r * np.log(r)


level = p[:, 3].mean()
w = np.linalg.solve(phi(p, p, 0.3), p[:, 3] - level)
out = [level + phi(p, p, r / 2) @ w for r in (25.0, 60.0)]
with open("smoothing_reference.txt", "w") as f:
    for k in range(len(p)):
        f.write(" ".join(repr(float(v)) for v in (*p[k], out[0][k], out[1][k])) + "\n")
