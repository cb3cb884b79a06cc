/*
 * Builds the blanking mask of the model's plan nodes, either from a polygon test on the surface
 * nodes or by freeing nodes near observation points. PointInBoundaryPolygon counts a point on a
 * vertex as outside and otherwise defers to mesh::PointInPolygon. BuildPolygonMask applies that
 * test to level 0 of each node column. BuildBlankMask first requires a rectangular grid with
 * non-empty columns. It then uses polygon mode, which also rewrites state.PolygonMask, or data
 * mode through FreeAroundPoint and Unblank.
 */
#include "model/blank_mask.h"

#include <algorithm>
#include <cmath>

#include "mesh/plane_geometry.h"

namespace pelvanor::model {

bool PointInBoundaryPolygon(complexM point, const arofcomplexM& polygon) {
  for (const complexM& v : polygon)
    if (std::fabs(point.re - v.re) < 1e-10 && std::fabs(point.im - v.im) < 1e-10) return false;
  return mesh::PointInPolygon(point, polygon);
}

void BuildPolygonMask(const arararoffloat3dM& nodes, const arofcomplexM& polygon, ararofboolM& polygonMask) {
  // Too few vertices leave the previous mask in place, even one built for another grid.
  if (polygon.size() < 3) return;
  ararofboolM mask(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    mask[i].resize(nodes[i].size());
    for (std::size_t j = 0; j < nodes[i].size(); ++j)
      mask[i][j] = !nodes[i][j].empty() && PointInBoundaryPolygon({nodes[i][j][0].x, nodes[i][j][0].y}, polygon);
  }
  polygonMask = std::move(mask);
}

namespace {

// The window is clipped to the grid: i0 = -1, i1 = 1 at the edge clears rows 0 and 1 only. The
// mask needs at least one row.
void Unblank(ararofboolM& mask, int i0, int i1, int j0, int j1) {
  const int ni = static_cast<int>(mask.size()), nj = static_cast<int>(mask[0].size());
  for (int i = std::max(i0, 0); i <= std::min(i1, ni - 1); ++i)
    for (int j = std::max(j0, 0); j <= std::min(j1, nj - 1); ++j) mask[i][j] = false;
}

complexM Surface(const arararoffloat3dM& nodes, int i, int j) { return {nodes[i][j][0].x, nodes[i][j][0].y}; }

// Frees the nodes near one observation point (data mode).
void FreeAroundPoint(const arararoffloat3dM& nodes, complexM p, ararofboolM& mask) {
  // The tolerance 1 is in the nodes' own coordinate units, and only the first match is freed.
  const int ni = static_cast<int>(nodes.size()), nj = static_cast<int>(nodes[0].size());
  for (int i = 0; i < ni; ++i)
    for (int j = 0; j < nj; ++j) {
      const complexM s = Surface(nodes, i, j);
      // Only still-blanked nodes match, so a point near a node already freed by an earlier point
      // falls through to the cell pass.
      if (mask[i][j] && std::fabs(s.re - p.re) < 1 && std::fabs(s.im - p.im) < 1) {
        Unblank(mask, i - 1, i + 1, j - 1, j + 1);
        return;
      }
    }
  for (int i = 0; i + 1 < ni; ++i)
    for (int j = 0; j + 1 < nj; ++j) {
      // The cell is skipped when its (i, j) corner is already free, even if its other corners are
      // still blanked.
      if (!mask[i][j]) continue;
      const arofcomplexM quad = {Surface(nodes, i, j), Surface(nodes, i + 1, j), Surface(nodes, i + 1, j + 1),
                                 Surface(nodes, i, j + 1)};
      double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
      for (const complexM& c : quad) {
        x0 = std::min(x0, c.re), x1 = std::max(x1, c.re), y0 = std::min(y0, c.im), y1 = std::max(y1, c.im);
      }
      // The bounding box rejects most cells before the costlier polygon test.
      if (p.re < x0 || p.re > x1 || p.im < y0 || p.im > y1) continue;
      // i - 1 .. i + 2 covers the cell's four corners plus one ring: 4 x 4 nodes.
      if (mesh::PointInPolygon(p, quad)) Unblank(mask, i - 1, i + 2, j - 1, j + 2);
    }
}

}  // namespace

ararofboolM BuildBlankMask(ModelState& state, const arararoffloat3dM& nodes, const arofcomplexM& observationPoints) {
  if (nodes.empty() || nodes[0].empty()) return {};
  const std::size_t nj = nodes[0].size();
  for (const auto& plane : nodes) {
    if (plane.size() != nj) return {};
    for (const auto& column : plane)
      if (column.empty()) return {};
  }
  // True means blanked; data mode only ever clears entries.
  ararofboolM mask(nodes.size(), arofboolM(nj, true));
  if (state.BlankingPolygonChecked && state.BlankingPolygon.size() >= 3) {
    BuildPolygonMask(nodes, state.BlankingPolygon, state.PolygonMask);
    for (std::size_t i = 0; i < nodes.size(); ++i)
      for (std::size_t j = 0; j < nj; ++j) mask[i][j] = !state.PolygonMask[i][j];
    return mask;
  }
  for (const complexM& p : observationPoints) FreeAroundPoint(nodes, p, mask);
  return mask;
}

}  // namespace pelvanor::model
