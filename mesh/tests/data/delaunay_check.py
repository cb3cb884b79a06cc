"""Independent check of a planar triangulation (used by delaunay_test.cpp).

Input file: a line "n", n lines "x y" (vertices 1..n), 3 lines "x y" (the enclosing triangle),
a line "count general" and count lines "a b c" (1-based vertex numbers). Prints "OK" or the
faults found. Orientation and empty-circle checks are exact (fractions); the covered area is
compared with scipy's Delaunay triangulation (Qhull) of the same vertices plus the enclosing
triangle, less the triangles that use an enclosing vertex; for points in general position
(general = 1) the triangles must be the same set.
"""
import sys
from fractions import Fraction

import numpy as np
from scipy.spatial import Delaunay


def orient(a, b, c):
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])


def incircle(a, b, c, d):
    """> 0 when d is inside the circle through a, b, c (counter-clockwise)."""
    rows = [(p[0] - d[0], p[1] - d[1]) for p in (a, b, c)]
    lift = [x * x + y * y for x, y in rows]
    (ax, ay), (bx, by), (cx, cy) = rows
    return lift[0] * (bx * cy - cx * by) - lift[1] * (ax * cy - cx * ay) + lift[2] * (ax * by - bx * ay)


def main(path):
    lines = open(path).read().split("\n")
    n = int(lines[0])
    pts = [tuple(float(v) for v in lines[1 + i].split()) for i in range(n)]
    enclosing = [tuple(float(v) for v in lines[1 + n + i].split()) for i in range(3)]
    count, general = (int(v) for v in lines[4 + n].split())
    tris = [tuple(int(v) for v in lines[5 + n + i].split()) for i in range(count)]
    exact = [None] + [(Fraction(x), Fraction(y)) for x, y in pts]
    faults = []

    # Every triangle clockwise (x east, y north), none degenerate.
    area = Fraction(0)
    for t in tris:
        o = orient(exact[t[0]], exact[t[1]], exact[t[2]])
        if o >= 0:
            faults.append("triangle %s not clockwise" % (t,))
        area += -o / 2

    # No edge in more than two triangles, and an inner edge once in each direction.
    used = {}
    for a, b, c in tris:
        for e in ((a, b), (b, c), (c, a)):
            used[e] = used.get(e, 0) + 1
    for e, k in used.items():
        if k > 1:
            faults.append("edge %s used %d times in one direction" % (e, k))

    # Empty circumcircles: a double-precision screen, then fractions where it is not clear.
    xy = np.array(pts)
    for t in tris:
        a, c, b = (xy[k - 1] for k in t)  # counter-clockwise
        d = xy - a
        e, f = b - a, c - a
        le, lf, ld = e @ e, f @ f, (d * d).sum(axis=1)
        det = ld * (e[0] * f[1] - e[1] * f[0]) - le * (d[:, 0] * f[1] - d[:, 1] * f[0]) + lf * (d[:, 0] * e[1] - d[:, 1] * e[0])
        scale = max(le, lf) * (np.abs(d).max(axis=1) + np.abs(e).max() + np.abs(f).max()) ** 2
        for q in np.nonzero(-det > -1e-9 * scale)[0]:
            if q + 1 in t:
                continue
            if incircle(exact[t[0]], exact[t[2]], exact[t[1]], exact[q + 1]) > 0:
                faults.append("vertex %d inside the circle of %s" % (q + 1, t))

    # The reference: scipy on the distinct positions plus the enclosing triangle.
    first = {}
    for i, p in enumerate(pts):
        first.setdefault(p, i + 1)
    ids = sorted(first.values())
    ref_pts = np.array([pts[i - 1] for i in ids] + enclosing)
    ref = set()
    ref_area = 0.0
    for s in Delaunay(ref_pts).simplices:
        if max(s) >= len(ids):
            continue
        ref.add(tuple(sorted(ids[k] for k in s)))
        p = ref_pts[s]
        ref_area += abs(orient(p[0], p[1], p[2])) / 2
    if abs(float(area) - ref_area) > 1e-9 * max(ref_area, 1.0):
        faults.append("area %.17g, reference %.17g" % (float(area), ref_area))
    if general and ref != {tuple(sorted(t)) for t in tris}:
        faults.append("triangles differ from the reference")
    print("\n".join(faults[:20]) if faults else "OK")


if __name__ == "__main__":
    main(sys.argv[1])
