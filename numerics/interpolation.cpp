/*
 * Linear interpolation over nodes held as pairs or as two arrays. Both forms scan for the first
 * node at or above x, clamp to the end values outside the nodes, and blend the two neighbours.
 */
#include "numerics/interpolation.h"

#include <algorithm>

namespace pelvanor {
namespace {

// Index of the first node with x <= node; nodeCount when x lies above every node.
template <typename NodeX>
size_t FirstNodeAtOrAbove(size_t nodeCount, double x, NodeX nodeX) {
  size_t i = 0;
  while (i < nodeCount && !(x <= nodeX(i))) ++i;
  return i;
}

}  // namespace

double InterpolateLinear(double x, double x1, double x2, double y1, double y2) {
  // Equal abscissae would divide by zero.
  if (x1 == x2) return y1;
  return y1 + (x - x1) / (x2 - x1) * (y2 - y1);
}

double InterpolatePairs(const arofcomplexM& points, double x) {
  if (points.empty()) return MissingValue;
  const size_t i = FirstNodeAtOrAbove(points.size(), x, [&](size_t k) { return points[k].re; });
  if (i == 0) return points.front().im;
  if (i == points.size()) return points.back().im;
  // Nodes (1,10) and (3,30) at x = 2 give i = 1 and 10 + 0.5 * 20 = 20.
  return InterpolateLinear(x, points[i - 1].re, points[i].re, points[i - 1].im, points[i].im);
}

double InterpolateXY(const arofdoubleM& xs, const arofdoubleM& ys, double x) {
  if (xs.empty() || ys.size() < xs.size()) return MissingValue;
  const size_t i = FirstNodeAtOrAbove(xs.size(), x, [&](size_t k) { return xs[k]; });
  if (i == 0) return ys.front();
  if (i == xs.size()) return ys[xs.size() - 1];
  return InterpolateLinear(x, xs[i - 1], xs[i], ys[i - 1], ys[i]);
}

}  // namespace pelvanor
