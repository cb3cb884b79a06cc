/*
 * Builds the model's node and cell arrays from a plan mesh and per-node depths, and measures the
 * node grid. BuildModelArrays checks every input dimension before touching the state. It then
 * sizes ModelNodes to the node grid and each parameter's cell arrays to one less per axis; the
 * CellCount functions read those sizes back from parameter 0. ComputeModelExtent and GetDepthRange
 * each scan every node.
 */
#include "model/model_arrays.h"

#include <algorithm>

namespace pelvanor::model {

int CellCountX(const ModelState& s) { return static_cast<int>(s.CellValues[0].size()); }
int CellCountY(const ModelState& s) {
  // An empty x axis reports 0 here instead of indexing past the end, and CellCountZ indexes only
  // after this gives a nonzero count.
  return s.CellValues[0].empty() ? 0 : static_cast<int>(s.CellValues[0][0].size());
}
int CellCountZ(const ModelState& s) {
  return CellCountY(s) == 0 ? 0 : static_cast<int>(s.CellValues[0][0][0].size());
}

namespace {

// Resizes a 3D array to ni x nj x nk keeping the shared index range; new elements are T{}.
template <class T>
void Resize3(std::vector<std::vector<std::vector<T>>>& a, std::size_t ni, std::size_t nj, std::size_t nk) {
  a.resize(ni);
  for (auto& plane : a) {
    plane.resize(nj);
    for (auto& column : plane) column.resize(nk);
  }
}

}  // namespace

bool BuildModelArrays(ModelState& state, const ararofcomplexM& meshNodesXY, const arararofdoubleM& nodeDepths) {
  const std::size_t ni = meshNodesXY.size(), nj = ni ? meshNodesXY[0].size() : 0;
  // Only the first rows are checked here; the loop below checks every row and column, so every
  // check ends before anything is resized.
  if (ni < 1 || nj < 1 || nodeDepths.size() != ni || nodeDepths[0].size() != nj) return false;
  const std::size_t nk = nodeDepths[0][0].size();
  if (nk < 1) return false;
  for (std::size_t i = 0; i < ni; ++i) {
    if (meshNodesXY[i].size() != nj || nodeDepths[i].size() != nj) return false;
    for (const auto& column : nodeDepths[i])
      if (column.size() != nk) return false;
  }
  Resize3(state.ModelNodes, ni, nj, nk);
  for (std::size_t i = 0; i < ni; ++i)
    for (std::size_t j = 0; j < nj; ++j)
      for (std::size_t k = 0; k < nk; ++k) {
        float3d& n = state.ModelNodes[i][j][k];
        n.x = meshNodesXY[i][j].re;
        n.y = meshNodesXY[i][j].im;
        n.z = nodeDepths[i][j][k];
      }
  for (int p = 0; p < kParameterCount; ++p) {
    // There is one cell fewer per axis than nodes, so a 3 x 4 x 5 node grid gives 2 x 3 x 4 cells.
    Resize3(state.CellValues[p], ni - 1, nj - 1, nk - 1);
    Resize3(state.CellLimits[p], ni - 1, nj - 1, nk - 1);
  }
  return true;
}

ModelExtentBox ComputeModelExtent(const arararoffloat3dM& nodes) {
  ModelExtentBox e;
  for (const auto& plane : nodes)
    for (const auto& column : plane)
      for (const float3d& n : column) {
        e.xMin = std::min(e.xMin, n.x), e.xMax = std::max(e.xMax, n.x);
        e.yMin = std::min(e.yMin, n.y), e.yMax = std::max(e.yMax, n.y);
        e.zMin = std::min(e.zMin, n.z), e.zMax = std::max(e.zMax, n.z);
      }
  return e;
}

complexM GetDepthRange(const arararoffloat3dM& nodes, bool elevation) {
  complexM r{1e30, -1e30};
  for (const auto& plane : nodes)
    for (const auto& column : plane)
      for (const float3d& n : column) {
        // column[0] is the k = 0 node, so z values 10, 15, 30 give depths 0, 5, 20, or -10, -15,
        // -30 with elevation true.
        const double d = elevation ? -n.z : n.z - column[0].z;
        r.re = std::min(r.re, d);
        r.im = std::max(r.im, d);
      }
  return r;
}

}  // namespace pelvanor::model
