#!/usr/bin/python3
"""Independent reference values for the forward-problem tests (run with Debian's /usr/bin/python3).

Gravity of a rectangular box: the Nagy (1966) closed form
    g = G * sum_{ijk} s_ijk [x ln(y + r) + y ln(x + r) - z atan(x y / (z r))]
over the eight box corners relative to the point (z downwards), G = 0.0066732 (mGal, g/cm3, m).
Everything else: Gauss-Legendre cubature over the unit cube mapped trilinearly into the cell
(with the Jacobian of the map) of
    gravity:  G * dz / r^3,
    magnetic: u . B, B_i = (3 d_i (s.d) - s_i r^2) / r^5, d = node - point,
with s = F * 1e-4 * u. The printed numbers are pasted into engine/tests/*_test.cpp.
"""
import numpy as np

G = 0.0066732


def nagy_box(x1, x2, y1, y2, z1, z2, px, py, pz):
    total = 0.0
    for i, x in enumerate((x1 - px, x2 - px)):
        for j, y in enumerate((y1 - py, y2 - py)):
            for k, z in enumerate((z1 - pz, z2 - pz)):
                r = np.sqrt(x * x + y * y + z * z)
                sign = (-1) ** (i + j + k)
                total += sign * (x * np.log(y + r) + y * np.log(x + r) - z * np.arctan(x * y / (z * r)))
    return G * total


def trilinear_cubature(corners, px, py, pz, integrand, n=48):
    """corners[A][B][C] = (x, y, z) of mesh node (ix + A, iy + B, iz + C)."""
    t, w = np.polynomial.legendre.leggauss(n)
    t = 0.5 * (t + 1.0)
    w = 0.5 * w
    u, v, s = np.meshgrid(t, t, t, indexing="ij")
    W = w[:, None, None] * w[None, :, None] * w[None, None, :]
    c = np.asarray(corners, dtype=float)
    pos = np.zeros(u.shape + (3,))
    du = np.zeros_like(pos)
    dv = np.zeros_like(pos)
    ds = np.zeros_like(pos)
    for A in (0, 1):
        for B in (0, 1):
            for C in (0, 1):
                fa, fb, fc = (u if A else 1 - u), (v if B else 1 - v), (s if C else 1 - s)
                ga, gb, gc = (1 if A else -1), (1 if B else -1), (1 if C else -1)
                pos += (fa * fb * fc)[..., None] * c[A, B, C]
                du += (ga * fb * fc)[..., None] * c[A, B, C]
                dv += (fa * gb * fc)[..., None] * c[A, B, C]
                ds += (fa * fb * gc)[..., None] * c[A, B, C]
    jac = np.abs(np.einsum("...i,...i", du, np.cross(dv, ds)))
    d = pos - np.array([px, py, pz])
    return float(np.sum(W * jac * integrand(d)))


def gravity_integrand(d):
    r = np.linalg.norm(d, axis=-1)
    return G * d[..., 2] / r ** 3


def magnetic_integrand(u, s):
    u = np.asarray(u)
    s = np.asarray(s)

    def f(d):
        r2 = np.sum(d * d, axis=-1)
        r5 = r2 ** 2.5
        sd = d @ s
        b = (3 * d * sd[..., None] - s * r2[..., None]) / r5[..., None]
        return b @ u
    return f



def cell(x1, x2, y1, y2, tops, bottoms):
    """tops/bottoms[A][B]: depths at (x_A, y_B)."""
    xs, ys = (x1, x2), (y1, y2)
    return [[[(xs[A], ys[B], (tops if C == 0 else bottoms)[A][B]) for C in (0, 1)] for B in (0, 1)] for A in (0, 1)]


if __name__ == "__main__":
    I, D = np.radians(60.0), np.radians(20.0)
    u = np.array([np.cos(D) * np.cos(I), np.sin(D) * np.cos(I), np.sin(I)])
    s = 5.0 * u  # F = 50000 nT
    mag = magnetic_integrand(u, s)
    box = cell(10, 30, -5, 25, [[20, 20], [20, 20]], [[45, 45], [45, 45]])
    print("box x 10..30, y -5..25, z 20..45")
    for p in [(0, 0, 0), (20, 10, -10), (35, -10, 5), (150, 150, 0), (-40, 60, 30)]:
        print("  point", p, "nagy %.12g" % nagy_box(10, 30, -5, 25, 20, 45, *p),
              "gravity cubature %.12g" % trilinear_cubature(box, *p, gravity_integrand),
              "magnetic cubature %.12g" % trilinear_cubature(box, *p, mag))
    sloped = cell(10, 30, -5, 25, [[20, 20], [21, 21]], [[45, 45], [45, 45]])
    print("sloping cell: top 20 at x = 10 to 21 at x = 30, bottom 45")
    for p in [(20, 10, -10), (80, 60, 0), (150, 150, 0), (400, 0, 0)]:
        print("  point", p, "gravity %.12g" % trilinear_cubature(sloped, *p, gravity_integrand, 64),
              "magnetic %.12g" % trilinear_cubature(sloped, *p, mag, 64))
