/*
 * Plane geometry for survey lines. ProjectStations resets every station and then calls
 * ProjectStation on the marked ones. ProjectStation tries SegmentDistance on each segment, with
 * the first and last segments extended beyond the line's ends, and falls back to the nearest node.
 * Chainage is built up from segment lengths. BuildSelectionBand offsets each segment to both sides
 * and joins neighbouring offsets with IntersectLines into a closed polygon.
 */
#include "survey/line_geometry.h"

#include <algorithm>
#include <cmath>

#include "numerics/complex_ops.h"

namespace pelvanor::survey {

namespace {

// kBoxTolerance lets a foot on the edge of a segment's box still count despite rounding. kNoMatch
// is far above the 1e98 threshold that ProjectStation uses to detect that no segment matched.
constexpr double kEndExtension = 100000;
constexpr double kBoxTolerance = 1e-7;
constexpr double kNoMatch = 1e99;

double Abs(complexM a) { return std::hypot(a.re, a.im); }

bool StrictlyBetween(double v, double a, double b) { return (v > a && v < b) || (v > b && v < a); }
bool InBox(double v, double a, double b) {
  return v >= std::min(a, b) - kBoxTolerance && v <= std::max(a, b) + kBoxTolerance;
}

}  // namespace

double PointLineDistance(complexM P, complexM A, complexM B) {
  // The magnitude of the cross product divided by the segment length; this divides by zero when A
  // equals B.
  return std::abs((P.re - A.re) * (B.im - A.im) - (P.im - A.im) * (B.re - A.re)) / Abs(SubComplex(B, A));
}

complexM ProjectPointOnLine(complexM P, complexM A, complexM B) {
  const complexM d = SubComplex(B, A);
  const double n2 = d.re * d.re + d.im * d.im;
  // e is the cross product of A and d, and g is the dot product of d and P. Example: A(0,0),
  // B(2,0), P(1,5) give n2 = 4, e = 0, g = 2, and the foot (1, 0).
  const double e = A.re * d.im - A.im * d.re;
  const double g = d.re * P.re + d.im * P.im;
  return {(d.re * g + d.im * e) / n2, (d.im * g - d.re * e) / n2};
}

double SegmentDistance(complexM A, complexM B, complexM P, int k, int nodeCount, bool extend, double& sign,
                       complexM& foot) {
  sign = 1;
  const complexM d = SubComplex(B, A);
  const double length = Abs(d);
  if (length == 0) return kNoMatch;
  const complexM step = MulComplexReal(d, kEndExtension / length);
  complexM a = A, b = B;
  // The first segment reaches back before A; when it is also the only segment, it reaches past B
  // as well.
  if (extend && k == 0) {
    a = SubComplex(A, step);
    if (nodeCount == 2) b = AddComplex(B, step);
  }
  if (extend && k > 0) b = AddComplex(B, step);
  foot = ProjectPointOnLine(P, a, b);
  // The piece before the first node exists only on an extended first segment.
  const bool backPiece = extend && k == 0;
  // The foot lies on the extension before A when each coordinate lies strictly between A and a. A
  // coordinate in which A and a are equal (an axis-parallel segment) passes by equality. Example:
  // A(0,0), B(10,0), foot (-3,0) gives sign -1.
  if (backPiece && (StrictlyBetween(foot.re, A.re, a.re) || A.re == a.re) &&
      (StrictlyBetween(foot.im, A.im, a.im) || A.im == a.im))
    sign = -1;
  // The foot always lies on the line, so the box test is the same as a test on the segment, within
  // the tolerance.
  if (InBox(foot.re, a.re, b.re) && InBox(foot.im, a.im, b.im)) return PointLineDistance(P, a, b);
  sign = 1;
  return kNoMatch;
}

void ProjectStation(fdata& s, const arofcomplexM& nodes, int lineIndex, int stationIndex) {
  const complexM P{s.x, s.y};
  const int n = static_cast<int>(nodes.size());
  auto take = [&](double offset, complexM foot, double along) {
    s.offset = offset;
    s.footX = foot.re;
    s.footY = foot.im;
    s.line = lineIndex;
    s.index = stationIndex;
    s.along = std::abs(along) < 1e-6 ? 0 : along;
  };
  double L = 0;
  for (int k = 0; k + 1 < n; ++k) {
    double sign;
    complexM foot;
    // Only the first segment (k == 0) and the last one (k == n - 2) are extended.
    const double r = SegmentDistance(nodes[k], nodes[k + 1], P, k, n, k == 0 || k == n - 2, sign, foot);
    // Strict < keeps the earlier segment on ties, and it needs s.offset to start high. Chainage is
    // the foot's distance from node k, signed, plus the lengths of the earlier segments: with
    // segments of 10 and 5 and the foot 2 into the second, along is 12.
    if (r < s.offset) take(r, foot, Abs(SubComplex(foot, nodes[k])) * sign + L);
    L += Abs(SubComplex(nodes[k + 1], nodes[k]));
  }
  // An offset of at most 1e98 means some segment was taken.
  if (s.offset <= 1e98) return;
  // No segment matched (outer side of a bend): the nearest node.
  L = 0;
  for (int k = 0; k < n; ++k) {
    const double r = Abs(SubComplex(P, nodes[k]));
    if (r < s.offset) take(r, nodes[k], L);
    if (k + 1 < n) L += Abs(SubComplex(nodes[k + 1], nodes[k]));
  }
}

void ProjectStations(adata& stations, const arofcomplexM& nodes, int lineIndex) {
  // Every station's footX is cleared first, so unmarked stations end with a MissingValue foot.
  for (auto& s : stations) s.footX = MissingValue;
  for (std::size_t i = 0; i < stations.size(); ++i) {
    fdata& s = stations[i];
    if (!s.marked) continue;
    s.along = 0;
    s.offset = kNotProjected;
    ProjectStation(s, nodes, lineIndex, static_cast<int>(i));
  }
}

complexM OffsetPoint(complexM A, complexM B, bool atStart, double w) {
  const complexM base = atStart ? A : B;
  const double length = Abs(SubComplex(B, A));
  if (length == 0) return base;
  const complexM u = MulComplexReal(SubComplex(B, A), 1 / length);
  // (u.im, -u.re) is u turned clockwise, which points right of A to B; a negative w offsets to the
  // left. For A(0,0), B(1,0) and w = 2 the start point is (0,-2).
  return AddComplex(base, MulComplexReal(complexM{u.im, -u.re}, w));
}

complexM IntersectLines(complexM A1, complexM A2, complexM B1, complexM B2) {
  const double c1 = A1.re * A2.im - A1.im * A2.re;
  const double c2 = B1.re * B2.im - B1.im * B2.re;
  const complexM d1 = SubComplex(A1, A2), d2 = SubComplex(B1, B2);
  const double den = d1.re * d2.im - d1.im * d2.re;
  if (den != 0) return {(c1 * d2.re - c2 * d1.re) / den, (c1 * d2.im - c2 * d1.im) / den};
  // Parallel or coinciding lines: a shared endpoint is returned when there is one, otherwise the
  // mid-point.
  if (A2 == B1) return A2;
  if (B1 == A1) return A1;
  if (A2 == B2) return A2;
  return MulComplexReal(AddComplex(A2, B1), 0.5);
}

arofcomplexM BuildSelectionBand(const arofcomplexM& nodes, double perMille, double rx, double ry) {
  if (nodes.size() < 2) return {};
  if (nodes.back() == nodes.front()) return {nodes.front(), nodes.front()};
  arofcomplexM work = nodes;
  const std::size_t last = work.size() - 1;
  // The end nodes are pushed outward by 0.001 of their end segments, so the band reaches slightly
  // past them.
  work[0] = AddComplex(nodes[0], MulComplexReal(SubComplex(nodes[0], nodes[1]), 0.001));
  work[last] = AddComplex(nodes[last], MulComplexReal(SubComplex(nodes[last], nodes[last - 1]), 0.001));
  // Example: rx = 300, ry = 400 and perMille 10 give a half-width of 500 * 10 / 1000 = 5.
  const double w = std::sqrt(rx * rx + ry * ry) * perMille / 1000;
  // Duplicate consecutive nodes are removed from the back so the loop index stays valid;
  // zero-length segments would have no direction.
  for (std::size_t j = work.size() - 1; j > 0; --j)
    if (work[j] == work[j - 1]) work.erase(work.begin() + static_cast<std::ptrdiff_t>(j));
  const std::size_t m = work.size() - 1;
  auto side = [&](double width) {
    arofcomplexM entries;
    // entries holds two offset points per segment (start and end), in segment order.
    entries.push_back(OffsetPoint(work[0], work[1], true, width));
    for (std::size_t j = 1; j < m; ++j) {
      entries.push_back(OffsetPoint(work[j - 1], work[j], false, width));
      entries.push_back(OffsetPoint(work[j], work[j + 1], true, width));
    }
    entries.push_back(OffsetPoint(work[m - 1], work[m], false, width));
    arofcomplexM band(m + 1);
    band[0] = entries.front();
    band[m] = entries.back();
    for (std::size_t j = 1; j < m; ++j)
      band[j] = IntersectLines(entries[2 * j - 2], entries[2 * j - 1], entries[2 * j], entries[2 * j + 1]);
    return band;
  };
  const arofcomplexM right = side(w), left = side(-w);
  arofcomplexM polygon = right;
  // The right side runs forward and the left side backward, and the first point is repeated to
  // close the ring, giving 2(m + 1) + 1 points.
  polygon.insert(polygon.end(), left.rbegin(), left.rend());
  polygon.push_back(right.front());
  return polygon;
}

}  // namespace pelvanor::survey
