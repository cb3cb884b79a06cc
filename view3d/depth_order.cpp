/*
 * Moves model points into OpenGL space, projects them to window coordinates and sorts them by the
 * depth stored in their value field. ModelToGLPoint feeds model z into the second coordinate and
 * model y into the third, negating both results. The two projection helpers share ProjectToWindow
 * and keep different parts of its output. DepthOrder uses bubble sort for small inputs and a
 * two-level minimum search for larger ones; both sort ascending and stably.
 */
#include "view3d/depth_order.h"

#include <cmath>
#include <numeric>
#include <utility>

namespace pelvanor {

float3d ModelToGLPoint(const SceneProjection& proj, const float3d& p) {
  return float3d{proj.B(p.x), -proj.L(p.z), -proj.D(p.y), 0.0, 0};
}

double WindowDepthOf(const SceneProjection& proj, const float3d& q) {
  double w[3] = {0.0, 0.0, 0.0};
  ProjectToWindow(proj, q.x, q.y, q.z, w);
  return w[2];
}

void WindowPointOf(const SceneProjection& proj, const float3d& q, float3d& w) {
  double r[3] = {0.0, 0.0, 0.0};
  ProjectToWindow(proj, q.x, q.y, q.z, r);
  w.x = r[0];
  w.y = r[1];
  w.z = r[2];
}

double QuadScreenArea(const float3d& A, const float3d& B, const float3d& C, const float3d& D) {
  // Splits along diagonal A-C, each term being half a 2D cross product. For the unit square A(0,0)
  // B(1,0) C(1,1) D(0,1), each term is 0.5, giving 1.
  return std::abs((D.x - C.x) * (A.y - C.y) - (C.x - A.x) * (C.y - D.y)) / 2 +
         std::abs((B.x - A.x) * (C.y - A.y) - (A.x - C.x) * (A.y - B.y)) / 2;
}

bool IsCounterClockwise(const float3d& P0, const float3d& P1, const float3d& P2) {
  // Collinear points give 0 and count as not counter-clockwise.
  return (P1.x - P0.x) * (P2.y - P0.y) - (P2.x - P0.x) * (P1.y - P0.y) > 0;
}

void SetVector3(arofdoubleM& v, double x, double y, double z) { v = {x, y, z}; }

void TriangleNormal(arofdoubleM& n, const double P0[3], const double P1[3], const double P2[3]) {
  const double a[3] = {P0[0] - P1[0], P0[1] - P1[1], P0[2] - P1[2]};
  const double b[3] = {P2[0] - P1[0], P2[1] - P1[1], P2[2] - P1[2]};
  const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  const double len = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
  // The negated test also sends a NaN length from non-finite input to the fallback normal.
  if (!(len > 0.0)) {
    SetVector3(n, 0.0, 0.0, 1.0);
    return;
  }
  SetVector3(n, c[0] / len, c[1] / len, c[2] / len);
}

void DepthOrderSmall(const aroffloat3dM& points, arofintM& order) {
  order.resize(points.size());
  // Starting from the identity and swapping only on strictly greater depth keeps equal depths in
  // index order. NaN comparisons are false, so NaN entries never move.
  std::iota(order.begin(), order.end(), 0);
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (size_t i = 0; i + 1 < order.size(); ++i)
      if (points[order[i]].value > points[order[i + 1]].value) {
        std::swap(order[i], order[i + 1]);
        swapped = true;
      }
  }
}

void DepthOrder(const aroffloat3dM& points, arofintM& order) {
  const int n = static_cast<int>(points.size());
  if (n <= 100) {
    DepthOrderSmall(points, order);
    return;
  }
  // For n = 200: s = 6, giving 34 blocks of 6 points and 6 groups of up to 6 blocks. Each
  // extraction then scans the groups, one block and one group instead of all points.
  const int s = static_cast<int>(std::ceil(std::pow(static_cast<double>(n), 1.0 / 3.0)));
  const int blocks = (n + s - 1) / s;
  const int groups = (blocks + s - 1) / s;
  // Empty blocks and groups keep this sentinel. The strict comparisons below keep points of depth
  // 1e30 or more, or NaN, from ever becoming a minimum.
  constexpr double None = 1e30;
  std::vector<double> blockMin(blocks, None), groupMin(groups, None);
  std::vector<int> blockIndex(blocks, -1), groupBlock(groups, -1);
  std::vector<char> taken(n, 0);

  auto refreshBlock = [&](int b) {
    blockMin[b] = None;
    blockIndex[b] = -1;
    const int last = std::min(n, (b + 1) * s);
    for (int i = b * s; i < last; ++i)
      if (!taken[i] && points[i].value < blockMin[b]) {
        blockMin[b] = points[i].value;
        blockIndex[b] = i;
      }
  };
  auto refreshGroup = [&](int g) {
    groupMin[g] = None;
    groupBlock[g] = -1;
    const int last = std::min(blocks, (g + 1) * s);
    for (int b = g * s; b < last; ++b)
      if (blockMin[b] < groupMin[g]) {
        groupMin[g] = blockMin[b];
        groupBlock[g] = b;
      }
  };
  for (int b = 0; b < blocks; ++b) refreshBlock(b);
  for (int g = 0; g < groups; ++g) refreshGroup(g);

  order.assign(n, 0);
  for (int pos = 0; pos < n; ++pos) {
    int best = 0;
    // A group replaces the current best only with a strictly smaller minimum, so ties go to the
    // lower group. Since blocks and groups are contiguous index ranges, equal depths leave in
    // index order overall.
    for (int g = 1; g < groups; ++g)
      if (groupMin[g] < groupMin[best]) best = g;
    const int b = groupBlock[best];
    // The chosen group has the smallest minimum, so a missing block there means every group holds
    // only the sentinel.
    if (b < 0) {
      // Only points without a usable depth (NaN, >= 1e30) are left: they follow in index order.
      for (int i = 0; i < n; ++i)
        if (!taken[i]) order[pos++] = i;
      return;
    }
    const int i = blockIndex[b];
    order[pos] = i;
    taken[i] = 1;
    // Only the block and group that lost point i are rescanned; all other minima are unchanged.
    refreshBlock(b);
    refreshGroup(best);
  }
}

}  // namespace pelvanor
