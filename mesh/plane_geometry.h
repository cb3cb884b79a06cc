#pragma once
// Plan-view geometry helpers shared by the mesh, the model and the views: point in polygon,
// the bilinear map of a grid quadrilateral and its inverse, and the surface height of a node
// grid at a plan position. Pure functions; thread-safe.

#include <array>

#include "numerics/arrays.h"

namespace pelvanor::mesh {

// Corners c0..c3 of a quadrilateral, counter-clockwise or clockwise: (i, j), (i+1, j),
// (i+1, j+1), (i, j+1) of a node grid.
using QuadCorners = std::array<complexM, 4>;

// Crossing-number test: true when (x, y) lies inside the polygon (closed implicitly from the
// last vertex to the first). An edge counts when y lies in [ya, yb) or [yb, ya) and its crossing
// with the horizontal through the point lies strictly right of x; inside is an odd count.
// An empty polygon gives false.
bool PointInPolygon(complexM point, const arofcomplexM& polygon);

// Bilinear map of the unit square onto the quadrilateral. mode 0: the position at (u, v);
// mode 1: its derivative along u; mode 2: its derivative along v. Result in (x, y).
void BilinearShape(int mode, double u, double v, const QuadCorners& corners, double& x, double& y);

// Local coordinates (u, v) of a point inside the quadrilateral by Newton iteration from
// (0.5, 0.5) (at most 20 steps, stops when the step's squared length is below 1e-12), returned
// as the four corner weights (1-u)(1-v), u(1-v), u v, (1-u) v. A singular Jacobian (degenerate
// quadrilateral) ends the iteration at the last finite (u, v) instead of producing not-a-number.
std::array<double, 4> InvertBilinear(const QuadCorners& corners, complexM point);

// Surface height under (x, y) from the surface nodes nodes[i][j][0] (x, y, z) of a 3D node grid
// (z as stored: depth positive downwards). The z of the first node within plan distance 1e-4;
// else the bilinear value in the first grid quadrilateral containing the point; else the z of
// the nearest node (first on ties); 0 for an empty grid.
double InterpolateGridValue(const arararoffloat3dM& nodes, double x, double y);

}  // namespace pelvanor::mesh
