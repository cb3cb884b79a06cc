#pragma once
// Allocation of the model arrays from the mesh, the model's extent and depth range.
// GUI thread only (works on the model state).

#include "model/model_state.h"
#include "numerics/arrays.h"

namespace pelvanor::model {

// Resizes state.ModelNodes to the mesh: ni x nj x nk nodes with ni, nj the node counts of
// meshNodesXY (x in re, y in im) and nk the length of nodeDepths[0][0]; node (i, j, k) gets
// x, y of meshNodesXY[i][j] and z = nodeDepths[i][j][k] (value and tag kept, 0 for new nodes).
// Then CellValues and CellLimits of both parameters are resized to (ni-1) x (nj-1) x (nk-1),
// keeping the cells whose indices existed before; new cells are 0 with limits (0, 0). Callers
// that want a fresh model fill it afterwards. Returns false and changes nothing when the mesh
// is empty, not rectangular, or nodeDepths does not match it (each column the same length).
bool BuildModelArrays(ModelState& state, const ararofcomplexM& meshNodesXY, const arararofdoubleM& nodeDepths);

// x, y and z ranges of the nodes, starting from 1e30 / -1e30 (so an empty grid gives those).
ModelExtentBox ComputeModelExtent(const arararoffloat3dM& nodes);

// Depth range of the nodes: over -z (elevation true), or over z minus the z of the surface node
// of the same column (depth below the surface). An empty grid gives (1e30, -1e30).
complexM GetDepthRange(const arararoffloat3dM& nodes, bool elevation);

}  // namespace pelvanor::model
