/*
 * Computes the shapes of one line's value graph. RawNormals takes a normal at each point from its
 * neighbours, scaled by the axes' units per pixel, and SmoothedLineNormals averages these over
 * nearby points. TOverlayOffset::At moves each value off its line point by its deviation from
 * Origin. SegmentPolygons builds the fill polygons between consecutive points, split where the
 * value crosses the origin.
 */
#include "views2d/overlay_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pelvanor::views2d {

namespace {

constexpr int kSmoothingReach = 4;

std::vector<TOverlayNormal> RawNormals(const std::vector<double>& xs, const std::vector<double>& ys, double xUnits,
                                       double yUnits) {
  const int n = static_cast<int>(std::min(xs.size(), ys.size()));
  std::vector<TOverlayNormal> normals(n);
  TOverlayNormal last;
  for (int i = 0; i < n; ++i) {
    // End points use a one-sided difference between the point and its single neighbour.
    const int from = std::max(0, i - 1), to = std::min(n - 1, i + 1);
    const double a = (xs[to] - xs[from]) * yUnits, b = (ys[to] - ys[from]) * xUnits;
    const double length = std::hypot(a, b);
    // A zero-length step, as with repeated points, keeps the previous normal. Points before the
    // first non-zero step keep {0, 0}.
    if (length != 0) last = {b / length, a / length};
    normals[i] = last;
  }
  return normals;
}

}  // namespace

std::vector<TOverlayNormal> SmoothedLineNormals(const std::vector<double>& xs, const std::vector<double>& ys,
                                                double xUnitsPerPixel, double yUnitsPerPixel) {
  const std::vector<TOverlayNormal> raw = RawNormals(xs, ys, xUnitsPerPixel, yUnitsPerPixel);
  const int n = static_cast<int>(raw.size());
  std::vector<TOverlayNormal> smoothed(n);
  for (int i = 0; i < n; ++i) {
    double a = 0, b = 0, weights = 0;
    for (int j = std::max(0, i - kSmoothingReach); j <= std::min(n - 1, i + kSmoothingReach); ++j) {
      // The centre point weighs 1 and its neighbours 1/2 down to 1/5. Near the ends the window is
      // cut short, and dividing by the sum of weights used keeps the average unbiased.
      const double w = 1.0 / (std::abs(i - j) + 1);
      a += raw[j].A * w;
      b += raw[j].B * w;
      weights += w;
    }
    smoothed[i] = {a / weights, b / weights};
  }
  return smoothed;
}

TOverlayVertex TOverlayOffset::At(double x, double y, double v, const TOverlayNormal& normal) const {
  const double deviation = v - Origin;
  // x moves against A, while y moves by |B| times the deviation, so the sign of the vertical shift
  // follows only the deviation. For example, Origin 0, v 2, Scale 3, normal (0, 1) and
  // YUnitsPerPixel 0.5 give y + 3.
  return {x - deviation * normal.A * Scale * XUnitsPerPixel, y + std::abs(normal.B) * deviation * Scale * YUnitsPerPixel,
          v};
}

std::vector<std::vector<TOverlayVertex>> SegmentPolygons(const TOverlayVertex& previousLine,
                                                         const TOverlayVertex& previousOffset,
                                                         const TOverlayVertex& currentLine,
                                                         const TOverlayVertex& currentOffset, double origin) {
  const double v0 = previousOffset.Value, v1 = currentOffset.Value;
  const TOverlayVertex lineFrom{previousLine.X, previousLine.Y, origin}, lineTo{currentLine.X, currentLine.Y, origin};
  if (std::min(v0, v1) <= origin && origin <= std::max(v0, v1)) {
    // t is the fraction along the segment where the value equals the origin: v0 -1, v1 3 and
    // origin 0 give t 0.25. Equal values give t 0.
    const double t = v1 == v0 ? 0.0 : (origin - v0) / (v1 - v0);
    const TOverlayVertex crossing{lineFrom.X + t * (lineTo.X - lineFrom.X), lineFrom.Y + t * (lineTo.Y - lineFrom.Y),
                                  origin};
    // Each triangle has its line vertices at the origin value, so its colour runs from the offset
    // value to the origin.
    return {{previousOffset, crossing, lineFrom}, {crossing, currentOffset, lineTo}};
  }
  return {{previousOffset, currentOffset, lineTo, lineFrom}};
}

}  // namespace pelvanor::views2d
