/*
 * Turns the triangulated map into filled band polygons and smoothed isolines drawn on a
 * ContourCanvas. FillTriangle climbs a triangle's levels from its lowest corner, cutting each band
 * between the previous curve and a curved crossing segment that borrows the neighbours' crossings
 * for its shape. TraceIsolines walks each level's crossings from triangle to triangle through the
 * neighbour and sharedEdge links, recording progress in the visited marks. SmoothLine then bends
 * each traced line into quadratic pieces. DrawContourPicture fills first and draws lines over the
 * fill, and each step skips itself unless the level, colour and flag tables match in size.
 */
#include "views2d/contour_picture.h"

#include <algorithm>
#include <array>
#include <optional>

#include "views2d/contour_labels.h"

namespace pelvanor::views2d {

namespace {

// The edges of crossed-edge pair p, in the order a curve runs across them.
constexpr std::array<std::array<int, 2>, 3> PairEdges = {{{1, 2}, {2, 0}, {0, 1}}};

// The corners a band takes in once the levels pass the middle corner: c1 joins the band whose
// curve first switches pair, and c2 closes the top band.
struct BandCorner {
  int c1;
  bool afterB;  // c1 goes between the boundary below and the new curve
  int c2;
};

// For the lowest corner m and the pair the levels move to after passing the middle corner.
BandCorner BandCorners(int m, int pair) {
  // The key is m * 3 + pair. The starting pair (m + 1) % 3 is never passed here, because this runs
  // only on a pair change.
  switch (m * 3 + pair) {
    case 0 * 3 + 0: return {1, true, 2};
    case 0 * 3 + 2: return {2, false, 1};
    case 1 * 3 + 0: return {0, false, 2};
    case 1 * 3 + 1: return {2, true, 0};
    case 2 * 3 + 1: return {1, false, 0};
    default: return {0, true, 1};  // m = 2, pair 2
  }
}

class TriangleView {
 public:
  TriangleView(const ContourMap& map, int t) : map_(map), t_(map.Triangles[t]) {}

  const dVertex3d& Corner(int k) const { return map_.Points[t_.corner[k]]; }
  double Z(int k) const { return Corner(k).value; }
  // The test is strict on both sides, so an edge whose end equals the level, or a flat edge, is
  // not crossed; this is why point values are nudged off the levels.
  bool Crossed(int e, double level) const {
    const double a = Z(e), b = Z((e + 1) % 3);
    return std::min(a, b) < level && level < std::max(a, b);
  }
  PlanPoint Crossing(int e, double level) const {
    const dVertex3d& a = Corner(e);
    const dVertex3d& b = Corner((e + 1) % 3);
    // Linear interpolation from corner b, with f equal to 1 at a and 0 at b. Example: b.value 0,
    // a.value 4 and level 1 give f = 0.25. It is only called on crossed edges, so the divisor is
    // never 0.
    const double f = (level - b.value) / (a.value - b.value);
    return {b.x + f * (a.x - b.x), b.y + f * (a.y - b.y)};
  }
  // The level's crossing on the far side of the neighbour across edge e, if any.
  std::optional<PlanPoint> NeighbourCrossing(int e, double level) const {
    // No neighbour, or no shared-edge number (255), gives no far crossing.
    if (t_.neighbour[e] == 0 || t_.sharedEdge[e] > 2) return std::nullopt;
    const TriangleView n(map_, t_.neighbour[e]);
    // These are the neighbour's two edges other than the shared edge s; for example, s = 1 gives
    // edges 0 and 2.
    static constexpr int first[3] = {1, 0, 0}, second[3] = {2, 2, 1};
    const int s = t_.sharedEdge[e];
    if (n.Crossed(first[s], level)) return n.Crossing(first[s], level);
    if (n.Crossed(second[s], level)) return n.Crossing(second[s], level);
    return std::nullopt;
  }
  const TriangleRecord& Record() const { return t_; }

 private:
  const ContourMap& map_;
  const TriangleRecord& t_;
};

// A quadratic Bézier from `from` (t = 0) to `to` (t = 1) pulled towards control: control·2t(1−t) +
// from·(1−t)² + to·t².
PlanPoint Quadratic(PlanPoint control, PlanPoint from, PlanPoint to, double t) {
  const double u = (1 - t) * (1 - t), v = t * t;
  return {control.x + (from.x - control.x) * u + (to.x - control.x) * v,
          control.y + (from.y - control.y) * u + (to.y - control.y) * v};
}

PlanPoint Mid(PlanPoint a, PlanPoint b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

PicturePoint ToPicture(const ContourMap& map, PlanPoint p) { return {map.XToPixel(p.x), map.YToPixel(p.y)}; }

PicturePoint CornerPoint(const ContourMap& map, const TriangleView& t, int k) {
  return ToPicture(map, {t.Corner(k).x, t.Corner(k).y});
}

// The half of each smoothing piece that lies in the triangle: 12 points from edge a to edge b.
PicturePolygon CurvedIsoSegment(const ContourMap& map, const TriangleView& t, int a, int b, double level) {
  // The curve runs from t = 0.5 of the piece around p1, through m1, to t = 0.5 of the piece around
  // p2. That midpoint is symmetric in the piece's two ends, so the neighbour, building the same
  // piece from its side, meets this curve at the same point. Without a neighbour crossing, m0 = p1
  // and t = 0.5 lies a quarter of the way to m1, so that end is moved onto p1 itself.
  const PlanPoint p1 = t.Crossing(a, level), p2 = t.Crossing(b, level);
  const std::optional<PlanPoint> q0 = t.NeighbourCrossing(a, level), q3 = t.NeighbourCrossing(b, level);
  const PlanPoint m0 = q0 ? Mid(*q0, p1) : p1, m1 = Mid(p1, p2), m2 = q3 ? Mid(p2, *q3) : p2;
  PicturePolygon curve;
  for (int i = 0; i <= 5; ++i) curve.push_back(ToPicture(map, Quadratic(p1, m0, m1, 0.5 + 0.1 * i)));
  for (int i = 0; i <= 5; ++i) curve.push_back(ToPicture(map, Quadratic(p2, m1, m2, 0.1 * i)));
  if (!q0) curve.front() = ToPicture(map, p1);
  if (!q3) curve.back() = ToPicture(map, p2);
  return curve;
}

// Assumes exactly two crossed edges. Pair p is the one that leaves out edge p, matching PairEdges.
int CrossedPair(const TriangleView& t, double level) {
  if (!t.Crossed(0, level)) return 0;
  return t.Crossed(1, level) ? 2 : 1;
}

void FillWhole(const ContourMap& map, const TriangleView& t, TColor colour, ContourCanvas& canvas) {
  canvas.FillPolygon({CornerPoint(map, t, 0), CornerPoint(map, t, 1), CornerPoint(map, t, 2)}, colour);
}

// Where the walk of FollowContour goes next: the exit edge of triangle t entered by edge e.
struct Walk {
  int triangle, edge;
};

}  // namespace

void FillTriangle(const ContourMap& map, int triangle, ContourCanvas& canvas) {
  const TriangleView t(map, triangle);
  const arofdoubleM& L = map.Levels;
  const int n = static_cast<int>(L.size());
  const double z[3] = {t.Z(0), t.Z(1), t.Z(2)};
  const double zmin = std::min({z[0], z[1], z[2]}), zmax = std::max({z[0], z[1], z[2]});
  // Wholly below the first level or above the last level: one band and no curves.
  if (zmax < L[0]) return FillWhole(map, t, map.FillColors[0], canvas);
  if (zmin > L[n - 1]) return FillWhole(map, t, map.FillColors[n], canvas);
  // A flat triangle takes the band of the first level not below its value; a value equal to level
  // k lands in band k.
  if (z[0] == z[1] && z[1] == z[2]) {
    const int k = static_cast<int>(std::lower_bound(L.begin(), L.end(), z[0]) - L.begin());
    return FillWhole(map, t, map.FillColors[k], canvas);
  }
  // m is the lowest corner, taking the first of any equal ones; the first band grows from it.
  const int m = (z[0] <= z[1] && z[0] <= z[2]) ? 0 : (z[1] <= z[0] && z[1] <= z[2]) ? 1 : 2;
  // lo is the first level not below zmin, and hi is the last level not above zmax (or 0). Example:
  // levels {1, 2, 3, 4} and values 1.5, 2.5, 3.7 give lo = 1 and hi = 2, filling bands 1, 2 and
  // finally 3.
  int lo = static_cast<int>(std::lower_bound(L.begin(), L.end(), zmin) - L.begin());
  int hi = n - 1;
  while (hi > 0 && L[hi] > zmax) --hi;
  PicturePolygon boundary{CornerPoint(map, t, m)};
  // Just above the lowest corner the levels cross that corner's two edges, which is the pair
  // leaving out edge (m + 1) % 3.
  int pair = (m + 1) % 3;
  std::optional<BandCorner> passed;
  for (int k = lo; k <= hi; ++k) {
    const int crossings = t.Crossed(0, L[k]) + t.Crossed(1, L[k]) + t.Crossed(2, L[k]);
    if (crossings != 2) continue;  // a level on a corner value (values are nudged off levels)
    const int newPair = CrossedPair(t, L[k]);
    PicturePolygon curve = CurvedIsoSegment(map, t, PairEdges[newPair][0], PairEdges[newPair][1], L[k]);
    PicturePolygon band = boundary;
    // The first change of pair means this level has passed the middle corner. That corner c1 joins
    // this band, before or after the curve as BandCorners says, and later bands no longer contain
    // it. Without a change, the curve is added in reverse so the outline turns back along it.
    if (newPair != pair && !passed) {
      passed = BandCorners(m, newPair);
      if (passed->afterB) band.push_back(CornerPoint(map, t, passed->c1));
      band.insert(band.end(), curve.begin(), curve.end());
      if (!passed->afterB) band.push_back(CornerPoint(map, t, passed->c1));
    } else {
      band.insert(band.end(), curve.rbegin(), curve.rend());
    }
    pair = newPair;
    canvas.FillPolygon(band, map.FillColors[k]);
    // The next band starts from this curve.
    boundary = std::move(curve);
  }
  // The top band closes with the corner c2 once the middle corner was passed, or else with both
  // other corners.
  if (passed) {
    boundary.push_back(CornerPoint(map, t, passed->c2));
  } else {
    boundary.push_back(CornerPoint(map, t, (m + 1) % 3));
    boundary.push_back(CornerPoint(map, t, (m + 2) % 3));
  }
  canvas.FillPolygon(boundary, map.FillColors[std::min(hi + 1, n)]);
}

void FillTriangles(const ContourMap& map, ContourCanvas& canvas) {
  // Needs one fill colour per band, that is one more than there are levels.
  if (map.Levels.empty() || map.FillColors.size() != map.Levels.size() + 1) return;
  for (int i = 1; i <= map.TriangleCount; ++i)
    if (!map.Triangles[i].hidden) FillTriangle(map, i, canvas);
}

std::vector<TracedLine> TraceIsolines(ContourMap& map, int k) {
  const double level = map.Levels[k];
  // Every mark is cleared first so that each level is traced afresh; the marks stay set
  // afterwards.
  for (int i = 1; i <= map.TriangleCount; ++i) std::fill(std::begin(map.Triangles[i].visited), std::end(map.Triangles[i].visited), 0);
  // One step of the walk: marks the entry edge, takes the first unvisited crossed other edge.
  const auto follow = [&map, level](int ti, int entry, std::vector<PlanPoint>& line) -> std::optional<Walk> {
    TriangleRecord& t = map.Triangles[ti];
    t.visited[entry] = 1;
    static constexpr int others[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    const TriangleView view(map, ti);
    for (int e : others[entry]) {
      if (!t.visited[e] && view.Crossed(e, level)) {
        line.push_back(view.Crossing(e, level));
        t.visited[e] = 1;
        if (t.neighbour[e] == 0) return std::nullopt;
        return Walk{t.neighbour[e], t.sharedEdge[e]};
      }
      t.visited[e] = 1;
    }
    // No exit edge, so the last point is repeated. A closed loop re-enters its start triangle and
    // therefore ends with the start point twice; SmoothLine turns that last copy into the second
    // point to wrap round.
    line.push_back(line.back());
    return std::nullopt;
  };
  std::vector<TracedLine> lines;
  // Border edges come first, so each open line is traced from one end, and reaching its other end
  // marks that edge visited. Crossings left over for the second pass give lines marked closed.
  for (int borderFlag : {1, 0}) {
    for (int i = 1; i <= map.TriangleCount; ++i) {
      for (int e = 0; e < 3; ++e) {
        TriangleRecord& t = map.Triangles[i];
        if (t.hidden || t.border[e] != borderFlag || t.visited[e] || !TriangleView(map, i).Crossed(e, level)) continue;
        TracedLine line{{TriangleView(map, i).Crossing(e, level)}, borderFlag == 0};
        t.visited[e] = 1;
        // Entering by the start edge e makes follow leave through the triangle's other crossed
        // edge.
        std::optional<Walk> step = Walk{i, e};
        while (step) step = follow(step->triangle, step->edge, line.points);
        lines.push_back(std::move(line));
      }
    }
  }
  return lines;
}

PicturePolygon SmoothLine(const ContourMap& map, const TracedLine& line) {
  std::vector<PlanPoint> p = line.points;
  const std::size_t n = p.size();
  PicturePolygon out;
  if (n < 2) return out;
  // The copy of the start at the end becomes p[1], so the last piece runs round to the first
  // midpoint. Example: a closed line s, a, b, s, s becomes s, a, b, s, a.
  if (line.closed && n >= 3) p[n - 1] = p[1];
  if (!line.closed && n < 3) return {ToPicture(map, p[0]), ToPicture(map, p[1])};
  // An open line starts at its first point, runs in curves between midpoints, and ends at its last
  // point. Example: three points give 1 + 11 + 1 = 13 picture points.
  if (!line.closed) out.push_back(ToPicture(map, p[0]));
  for (std::size_t i = 0; i + 2 < n; ++i) {
    const PlanPoint from = Mid(p[i], p[i + 1]), to = Mid(p[i + 1], p[i + 2]);
    for (int s = 0; s <= 10; ++s) out.push_back(ToPicture(map, Quadratic(p[i + 1], from, to, 0.1 * s)));
  }
  if (!line.closed) out.push_back(ToPicture(map, p[n - 1]));
  return out;
}

void DrawContourLines(ContourMap& map, ContourCanvas& canvas) {
  const int n = static_cast<int>(map.Levels.size());
  // Nothing is drawn without one line colour per level. LineVisible is applied only when it has
  // exactly one flag per level.
  if (map.LineColors.size() != map.Levels.size()) return;
  const bool perLevelFlags = map.LineVisible.size() == map.Levels.size();
  for (int k = 0; k < n; ++k) {
    if (perLevelFlags && !map.LineVisible[k]) continue;
    for (const TracedLine& line : TraceIsolines(map, k)) canvas.Polyline(SmoothLine(map, line), map.LineColors[k]);
  }
}

void DrawContourPicture(ContourMap& map, ContourCanvas& canvas) {
  if (map.LevelCount == 0 || map.TriangleCount < 3) return;
  // SmoothMode shows the isolines without any bands.
  if (!map.SmoothMode) FillTriangles(map, canvas);
  if (!map.IsolinesVisible) return;
  // The label search reads isolines back from the picture: give each its own colour first.
  if (map.IsolineLabels) MakeLineColorsDistinct(map.FillColors, map.LineColors, map.LineVisible);
  DrawContourLines(map, canvas);
}

}  // namespace pelvanor::views2d
