#pragma once
// The contour map's triangles: the Delaunay triangulation of scattered points (through the mesh
// library's sweep, with this map's rules), two triangles per cell of a regular grid, and the
// neighbour links that the drawing passes walk along.

#include "mesh/delaunay.h"
#include "views2d/contour_map.h"

namespace pelvanor::views2d {

// The rules of the map's circle test: epsilon 1e-9, and three corners on one horizontal or
// vertical line (within epsilon) or with parallel bisectors give way to every point.
mesh::TriangulationRules ContourTriangulationRules();

// Rebuilds the triangles: the grid path in GridMode; otherwise, with fewer than three points,
// clears points and triangles; otherwise, when changed, triangulates and links the neighbours,
// and without changed only recomputes the limits. Returns false when the picture is to be
// cleared (no triangles).
bool Rebuild(ContourMap& map, bool changed);

// Grid path: points row by row (node (r, c) is point r·C + c + 1, flag 1 on the border, label the
// value with 0 decimals), limits widened by 10, and when changed two triangles per cell numbered
// 2·(r·(C-1)+c)+1 and +2, the diagonal from (r, c) to (r+1, c+1) when r + c is even, else from
// (r, c+1) to (r+1, c); linked, border flags set, no trimming. Nothing for an empty grid.
void BuildGrid(ContourMap& map, bool changed);

// Limits (widened by 100) and, when changed, the Delaunay triangles of points 1..n with y mapped
// onto the x range for the circle tests. Returns the triangle count (0 without changed, and for
// points on one vertical or horizontal line). Extents and scales are updated when changed.
int Triangulate(ContourMap& map, int n, bool changed);

// Links triangles 1..count through shared edges (neighbour, shared-edge number, border flags),
// clears the hidden flags, then trims the outline when PolygonSelector >= 0.
void LinkNeighbours(ContourMap& map, int count);

// The links alone (no hidden flags, no trimming); O(count) through an edge map.
void LinkSharedEdges(std::vector<TriangleRecord>& triangles, int count);

}  // namespace pelvanor::views2d
