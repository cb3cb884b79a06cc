#pragma once
// Planar Delaunay triangulation by incremental insertion (Bowyer-Watson) with an enclosing
// triangle, vertices inserted in order of increasing x. Each vertex is found by a walk from a
// vertex inserted just before it nearby, and its cavity grows from the containing triangle
// through the neighbours, so the cost grows as n log n (the sort) for ordinary surveys. Circle and
// side decisions are exact (mesh/exact_predicates.h); four or more points on one circle are
// resolved by one fixed symbolic perturbation, so every caller gets the same triangles whatever
// the order of its points. The result is the Delaunay triangulation of the vertices and the
// enclosing triangle without the triangles that use an enclosing vertex: thin triangles along the
// hull whose circumcircle holds an enclosing vertex are missing there.
//
// Arrays are 1-based: entry 0 of the vertex and triangle arrays is never used.

#include <cstdint>
#include <vector>

#include "numerics/arrays.h"

namespace pelvanor::mesh {

// One vertex of a triangulation: plan position and a carried value (a height, stored as depth).
struct TriVertex {
  double x = 0;
  double y = 0;
  double z = 0;
};
using arver = std::vector<TriVertex>;

// One triangle: three 1-based vertex numbers and a spare word that the triangulation leaves 0.
struct TriTriangle {
  std::int32_t p1 = 0;
  std::int32_t p2 = 0;
  std::int32_t p3 = 0;
  std::int32_t spare = 0;
};
using artr = std::vector<TriTriangle>;

// The rules in which triangulations of this program differ. The mesh constructor uses the
// defaults; a caller with other tolerances or degenerate-triangle handling sets them here.
// A triangle whose corners lie on one horizontal line within epsilon (or on one vertical line,
// with verticalIsDegenerate) has no circle in these rules. The exact decisions never form a
// triangle of collinear corners; a sliver within epsilon of a line can still be Delaunay.
struct TriangulationRules {
  // Differences in y below this count as one horizontal line.
  double epsilon = 1e-6;
  // Whether a triangle without circle counts as containing every point (true: it gives way, and
  // none is left in the result) or none (false: it stays as the triangulation made it).
  bool degenerateContainsPoint = false;
  // Whether three corners whose x agree within epsilon also count as a triangle without circle.
  bool verticalIsDegenerate = false;
};

// Centre (xc, yc) and squared radius r2 of the circle through the three corners; returns true
// when (xp, yp) lies inside or on it. r2 is set to MissingValue first; when no circle can be
// formed (all three y within epsilon, or parallel bisectors) the result is false and xc, yc
// are left untouched.
bool CircumCircle(double xp, double yp, double x1, double y1, double x2, double y2, double x3,
                  double y3, double& xc, double& yc, double& r2, double epsilon = 1e-6);

// Zero-based offsets of vertices 1..n (entry value k-1 stands for vertex k) in order of
// increasing x; equal x keep increasing vertex number.
arofintM SortVertexOrder(int n, const arver& vertices);

// Triangulates vertices 1..n of `vertices` and returns the triangle count; the triangles occupy
// triangles[1..result], corners clockwise (x east, y north). `vertices` is grown when needed so
// that entries n+1..n+3 exist; those entries receive the enclosing triangle (x, y only) and keep
// it after the call. A vertex with exactly the x and y of an earlier one in insertion order is
// not inserted (the first wins), so no triangle uses it. Fewer than three distinct positions, or
// all on one line, give 0. Not thread-safe on shared arrays.
int Triangulate(int n, arver& vertices, artr& triangles);

// The insertion sweep alone: vertices n+1..n+3 must already hold an enclosing triangle (either
// orientation) that contains every vertex 1..n strictly inside; a vertex outside it is left out.
// Returns the count of triangles that use no enclosing vertex, corners clockwise. For callers
// with their own enclosing triangle, metric or rules.
int TriangulateInside(int n, arver& vertices, artr& triangles, const TriangulationRules& rules);

}  // namespace pelvanor::mesh
