/*
 * Computes everything the a-priori boundaries dialog needs from a node grid indexed [i][j][k],
 * with the level k innermost. For each level it derives a cell mask from an outline by sampling
 * nine bilinear points per cell, and it also gives the border ring of a level, the mean level
 * depth and the preview quads. PrepareBoundaries sizes the outline list to the level count of
 * nodes[0][0] and rebuilds every mask through BuildLayerMask, so masks follow outlines.
 * DropMasksWithoutOutline then clears masks whose outline is empty.
 */
#include "model/apriori_boundaries.h"

#include <cmath>

#include "model/blank_mask.h"

namespace pelvanor::model {

namespace {

// Cells need at least 2 x 2 plan nodes and a level that exists in the first column; other columns
// are not checked.
bool HasCells(const arararoffloat3dM& nodes, int level) {
  return nodes.size() >= 2 && nodes[0].size() >= 2 && level >= 0 &&
         static_cast<std::size_t>(level) < nodes[0][0].size();
}

}  // namespace

bool BuildLayerMask(const arararoffloat3dM& nodes, int level, const arofcomplexM& polygon, ararofboolM& mask) {
  if (polygon.size() < 3 || !HasCells(nodes, level)) return false;
  const std::size_t nx = nodes.size() - 1, ny = nodes[0].size() - 1;
  ararofboolM out(nx, arofboolM(ny, false));
  for (std::size_t i = 0; i < nx; ++i)
    for (std::size_t j = 0; j < ny; ++j) {
      const float3d &A = nodes[i][j][level], &B = nodes[i][j + 1][level], &C = nodes[i + 1][j][level],
                    &D = nodes[i + 1][j + 1][level];
      int inside = 0;
      for (int a = 1; a <= 3; ++a)
        for (int b = 1; b <= 3; ++b) {
          // f runs toward the i + 1 nodes and g toward the j + 1 nodes; for a = b = 1, f = g =
          // 0.25 gives weights 0.5625, 0.1875, 0.1875 and 0.0625, which sum to 1.
          const double f = a / 4.0, g = b / 4.0;
          const double wA = (1 - f) * (1 - g), wB = (1 - f) * g, wC = f * (1 - g), wD = f * g;
          const complexM p{wA * A.x + wB * B.x + wC * C.x + wD * D.x, wA * A.y + wB * B.y + wC * C.y + wD * D.y};
          if (PointInBoundaryPolygon(p, polygon)) ++inside;
        }
      // Five or more of nine samples inside set the cell, so exactly 4 leaves it false.
      out[i][j] = inside > 4;
    }
  mask = std::move(out);
  return true;
}

arofcomplexM WholePlaneRing(const arararoffloat3dM& nodes, int level) {
  arofcomplexM ring;
  if (!HasCells(nodes, level)) return ring;
  // The four loops walk the border once and end on the start node; nx = 2, ny = 1 gives (0,0),
  // (1,0), (2,0), (2,1), (1,1), (0,1), (0,0), that is 2(nx + ny) + 1 points.
  const int nx = static_cast<int>(nodes.size()) - 1, ny = static_cast<int>(nodes[0].size()) - 1;
  const auto at = [&](int i, int j) { return complexM{nodes[i][j][level].x, nodes[i][j][level].y}; };
  for (int i = 0; i <= nx; ++i) ring.push_back(at(i, 0));
  for (int j = 1; j <= ny; ++j) ring.push_back(at(nx, j));
  for (int i = nx - 1; i >= 0; --i) ring.push_back(at(i, ny));
  for (int j = ny - 1; j >= 0; --j) ring.push_back(at(0, j));
  return ring;
}

double LayerDepth(const arararoffloat3dM& nodes, int level) {
  double sum = 0;
  std::size_t count = 0;
  for (const auto& plane : nodes)
    for (const auto& column : plane) {
      // Columns without this level are skipped rather than counted as zero, so they do not pull
      // the mean down.
      if (level < 0 || static_cast<std::size_t>(level) >= column.size()) continue;
      sum += std::abs(column[level].z - column[0].z);
      ++count;
    }
  // Example: two counted columns 10 and 14 below their level 0 give 12.
  return count ? sum / count : 0;
}

void PrepareBoundaries(const arararoffloat3dM& nodes, AprioriBoundaries& b) {
  const std::size_t levels = nodes.empty() || nodes[0].empty() ? 0 : nodes[0][0].size();
  // Outlines survive as long as the level count matches; masks are always reset so that a level
  // whose outline is too short stays with an empty mask.
  if (b.BoundaryPolygons.size() != levels) b.BoundaryPolygons.assign(levels, {});
  b.BoundaryMasks.assign(levels, {});
  for (std::size_t k = 0; k < levels; ++k)
    BuildLayerMask(nodes, static_cast<int>(k), b.BoundaryPolygons[k], b.BoundaryMasks[k]);
}

std::vector<std::array<float3d, 4>> BoundaryCellQuads(const arararoffloat3dM& nodes, const AprioriBoundaries& b) {
  std::vector<std::array<float3d, 4>> quads;
  // Bounded by both vectors, so a shorter outline list never gets indexed past its end.
  for (std::size_t k = 0; k < b.BoundaryMasks.size() && k < b.BoundaryPolygons.size(); ++k) {
    if (b.BoundaryPolygons[k].empty() || !HasCells(nodes, static_cast<int>(k))) continue;
    const ararofboolM& mask = b.BoundaryMasks[k];
    // Also bounded by the node grid, so a mask left from a larger grid cannot reach past the
    // nodes.
    for (std::size_t i = 0; i < mask.size() && i + 1 < nodes.size(); ++i)
      for (std::size_t j = 0; j < mask[i].size() && j + 1 < nodes[i].size(); ++j)
        if (mask[i][j])
          quads.push_back({nodes[i][j][k], nodes[i + 1][j][k], nodes[i + 1][j + 1][k], nodes[i][j + 1][k]});
  }
  return quads;
}

// Levels beyond the outline list count as having no outline.
void DropMasksWithoutOutline(AprioriBoundaries& b) {
  for (std::size_t k = 0; k < b.BoundaryMasks.size(); ++k)
    if (k >= b.BoundaryPolygons.size() || b.BoundaryPolygons[k].empty()) b.BoundaryMasks[k].clear();
}

}  // namespace pelvanor::model
