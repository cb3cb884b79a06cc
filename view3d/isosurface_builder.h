#pragma once
// Isosurfaces of the model: smoothed values at the nodes of the model grid, then marching
// tetrahedra over every cell (six fixed tetrahedra per cell; edges that are face or body
// diagonals are split at the face or cell centre, where the mean corner value stands), giving one
// list of polygons of 3 or 4 corners per isosurface. Pure functions; model coordinates (x east,
// y north, z depth down). The first corner of every polygon carries in its value field the number
// of the cell that produced it; all other corners carry 0.

#include <array>

#include "numerics/arrays.h"
#include "view3d/view3d_model.h"
#include "view3d/view3d_state.h"

namespace pelvanor {

// One cell corner for the polygoniser: position and node value.
struct IsoCorner {
  double x = 0.0, y = 0.0, z = 0.0, value = 0.0;
};

// Smoothed node values [nx+1][ny+1][nz+1] of the active parameter: the eight-cell mean of every
// node (NodeValue: geometric on the parameter's logarithmic scale when all eight cells are
// positive), then `passes` rounds of the mean of each node and its six face neighbours (indices
// clamped to the grid, geometric on the logarithmic scale when all seven are positive), each
// round computed from the previous one. Empty without a model.
arararofdoubleM BuildIsosurfaceNodeValues(const View3DModel& model, const View3DState& state, int passes);

// The polygons of one cell at level: corners C0 (i, j, k), C1 (i, j, k+1), C2 (i+1, j, k+1),
// C3 (i+1, j, k), C4 (i, j+1, k), C5 (i, j+1, k+1), C6 (i+1, j+1, k+1), C7 (i+1, j+1, k).
// A corner value within 1e-10 of the level is first moved up by max(|v| 1e-4, 1e-9), so that no
// corner lies on the level (the absolute step keeps a corner 0 off a level 0). Appends one polygon
// per tetrahedron the level cuts; corner values of `corners` may be changed by that move.
void PolygoniseCell(std::array<IsoCorner, 8>& corners, arartpoint3d& polygons, double level);

// Replaces polygons with the isosurface at level over the node grid and its node values. Cells
// are visited with i, then j, then k descending; with hideBlank set, a cell whose four plan node
// columns are all blanked in mask (when not empty) is skipped and gets no number.
void ExtractIsosurface(arartpoint3d& polygons, double level, const arararoffloat3dM& nodes,
                       const arararofdoubleM& nodeValues, bool hideBlank, const ararofboolM* mask);

// Rebuilds IsosurfacePolygons[s] of every enabled isosurface at IsosurfaceValues[s] with
// IsosurfaceSmoothness passes; disabled isosurfaces keep their lists. Does nothing without a model.
void BuildIsosurfaces(View3DState& state, const View3DModel& model);

}  // namespace pelvanor
