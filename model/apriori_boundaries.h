#pragma once
// A-priori boundaries inside the model: per node level an outline on the plan and the mask of the
// cells inside it, which inversion tasks carry. The "Set apriori boundaries " dialog edits them;
// everything it computes is here. Pure functions on their arguments; thread-safe.

#include <array>
#include <vector>

#include "numerics/arrays.h"

namespace pelvanor::model {

// The outlines of all node levels and their cell masks.
struct AprioriBoundaries {
  // One outline per node level (nz + 1 entries), vertices (x, y) in (re, im); empty = none.
  std::vector<arofcomplexM> BoundaryPolygons;
  // [k][i][j], k = 0 .. nz, nx x ny cells: true inside the outline of level k at that level's
  // node positions; entry k empty when level k has no outline.
  arararofboolM BoundaryMasks;
};

// The cell mask of node level `level` of nodes [i][j][k] for the outline: a cell is true when
// more than 4 of its 9 sample points (bilinear at 1/4, 2/4, 3/4 of both sides) lie inside the
// outline (PointInBoundaryPolygon). Returns false, mask unchanged, when the outline has fewer than
// 3 vertices, the grid has no cells or the level does not exist.
bool BuildLayerMask(const arararoffloat3dM& nodes, int level, const arofcomplexM& polygon, ararofboolM& mask);

// "Add whole plane": the closed ring of the boundary nodes of a level, [i][0] for i = 0 .. nx,
// [nx][j] for j = 1 .. ny, [i][ny] for i = nx - 1 down to 0, [0][j] for j = ny - 1 down to 0.
// Empty for a grid without cells.
arofcomplexM WholePlaneRing(const arararoffloat3dM& nodes, int level);

// The mean over all node columns of |z at level - z at level 0|; 0 without nodes.
double LayerDepth(const arararoffloat3dM& nodes, int level);

// Showing the dialog: one outline per level (all reset to empty when the count does not match
// the levels of nodes) and every mask rebuilt from its outline (empty for fewer than 3 vertices).
void PrepareBoundaries(const arararoffloat3dM& nodes, AprioriBoundaries& boundaries);

// The cells of the 3D preview: for every level whose outline and mask are both non-empty, the
// four nodes [i][j], [i+1][j], [i+1][j+1], [i][j+1] of that level of each true mask cell.
std::vector<std::array<float3d, 4>> BoundaryCellQuads(const arararoffloat3dM& nodes,
                                                      const AprioriBoundaries& boundaries);

// "Copy boundaries to project and close": every level without an outline gets an empty mask.
void DropMasksWithoutOutline(AprioriBoundaries& boundaries);

}  // namespace pelvanor::model
