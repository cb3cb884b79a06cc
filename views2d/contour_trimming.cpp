/*
 * Trims the outline of a freshly linked triangulation. A Trimmer first hides counter-clockwise
 * triangles that have one open edge, and collects the others as candidates. Rounds follow, and
 * each round measures the new candidates, takes the robust mean of the visible candidates'
 * distances and hides far, thin, unprotected ones, whose neighbours become candidates. Rounds stop
 * when nothing more is hidden, and border flags are then reset. list_ and listed_ are shared
 * across rounds, so a candidate is measured only once.
 */
#include "views2d/contour_trimming.h"

#include <algorithm>
#include <cmath>

#include "mesh/plane_geometry.h"
#include "numerics/statistics.h"

namespace pelvanor::views2d {

namespace {

// The result of one Measure. Protected candidates are never hidden.
struct Candidate {
  int triangle = 0;
  bool measured = false;
  bool isProtected = false;
  double distance = 0;
  double ratio = 0;
};

class Trimmer {
 public:
  explicit Trimmer(ContourMap& map) : map_(map), listed_(map.TriangleCount + 1, -1) {
    const double yRange = map.YMax - map.YMin;
    // Scales y so that both axes weigh alike. Example: x range 100, y range 50 and aspect 1 double
    // every y. A flat y range leaves the scale at 1.
    scaleY_ = yRange > 0 ? map.XRange / yRange * map.PlotAspect : 1;
  }

  void Run() {
    FirstSweep();
    std::size_t start = 0;
    for (;;) {
      // Only candidates added since the last round are measured; earlier ones keep their numbers.
      const std::size_t end = list_.size();
      for (std::size_t i = start; i < end; ++i) Measure(list_[i]);
      start = end;
      arofdoubleM distances;
      // Hidden candidates drop out of the mean, so each round measures against what is still
      // shown.
      for (const Candidate& c : list_)
        if (!Hidden(c.triangle)) distances.push_back(c.distance);
      if (distances.empty()) break;
      if (!HideFarSlivers(RobustMean(distances))) break;
    }
    SetBorderFlags(map_.Triangles, map_.TriangleCount);
  }

 private:
  ContourMap& map_;
  std::vector<Candidate> list_;
  std::vector<int> listed_;  // candidate index per triangle, -1 none
  double scaleY_ = 1;

  PlanPoint Corner(int t, int k) const {
    const dVertex3d& p = map_.Points[map_.Triangles[t].corner[k]];
    return {p.x, p.y * scaleY_};
  }
  bool Hidden(int t) const { return map_.Triangles[t].hidden != 0; }
  int OpenEdges(int t) const {
    int open = 0;
    for (int k = 0; k < 3; ++k) open += map_.Triangles[t].neighbour[k] == 0;
    return open;
  }

  void AddCandidate(int t) {
    listed_[t] = static_cast<int>(list_.size());
    list_.push_back({t});
  }

  // Unlinks the neighbours from t (and t from them when ownLinks) and hides it.
  void Hide(int t, bool ownLinks) {
    TriangleRecord& tr = map_.Triangles[t];
    for (int k = 0; k < 3; ++k) {
      if (tr.neighbour[k] == 0) continue;
      TriangleRecord& n = map_.Triangles[tr.neighbour[k]];
      n.neighbour[tr.sharedEdge[k]] = 0;
      n.sharedEdge[tr.sharedEdge[k]] = 255;
      if (ownLinks) {
        tr.neighbour[k] = 0;
        tr.sharedEdge[k] = 255;
      }
    }
    tr.hidden = 1;
  }

  void FirstSweep() {
    for (int t = 1; t <= map_.TriangleCount; ++t) {
      // Only triangles on the border with exactly one open edge are looked at.
      if (OpenEdges(t) != 1) continue;
      if (TriangleArea(Corner(t, 0), Corner(t, 1), Corner(t, 2)) > 0)
        Hide(t, true);
      else
        AddCandidate(t);
    }
  }

  void Measure(Candidate& c) {
    const int t = c.triangle;
    c.measured = true;
    const int open = OpenEdges(t);
    // last is the highest open edge. Edge k runs from corner k to corner k + 1, so e is the corner
    // opposite it and f, g are its ends.
    int last = -1;
    for (int k = 0; k < 3; ++k)
      if (map_.Triangles[t].neighbour[k] == 0) last = k;
    if (last < 0) {
      c.isProtected = true;
      return;
    }
    const PlanPoint e = Corner(t, (last + 2) % 3), f = Corner(t, last), g = Corner(t, (last + 1) % 3);
    const PlanPoint centroid{(e.x + f.x + g.x) / 3, (e.y + f.y + g.y) / 3};
    const double a = std::hypot(e.x - f.x, e.y - f.y), b = std::hypot(e.x - g.x, e.y - g.y);
    const double cl = std::hypot(f.x - g.x, f.y - g.y), s = (a + b + cl) / 2;
    // A degenerate candidate (a side of length 0) has no bisector or ratio: keep it.
    if (a == 0 || b == 0 || cl == 0) {
      c.isProtected = true;
      return;
    }
    // This is the inscribed diameter 2r over the open edge, with r = √((s−a)(s−b)(s−c)/s).
    // Example: an equilateral triangle of side 1 gives 0.577.
    c.ratio = 2 * std::sqrt(std::max(0.0, (s - a) * (s - b) * (s - cl) / s)) / cl;
    // The bisector at e is the mean of the unit vectors toward f and g. Its length is floored so
    // that opposite vectors do not divide by zero.
    PlanPoint n{((f.x - e.x) / a + (g.x - e.x) / b) / 2, ((f.y - e.y) / a + (g.y - e.y) / b) / 2};
    const double length = std::max(std::hypot(n.x, n.y), 1e-10);
    n = {n.x / length, n.y / length};
    const double reach = std::max(a, b) / 2;
    const PlanPoint p{e.x + n.x * reach, e.y + n.y * reach};
    // The point half the longer side along the bisector protects the candidate when it falls
    // inside the triangle.
    c.isProtected = open != 1 || PointInTriangle(p, e, f, g);
    c.distance = std::hypot(centroid.x - p.x, centroid.y - p.y);
  }

  // Hides the far, thin, unprotected candidates; true when any was hidden.
  bool HideFarSlivers(double mean) {
    bool hidAny = false;
    const std::size_t count = list_.size();
    for (std::size_t i = 0; i < count; ++i) {
      const Candidate c = list_[i];
      // A candidate is hidden only when it is still shown, more than 5 × mean away, unprotected
      // and with a ratio below 0.15.
      if (Hidden(c.triangle) || c.distance <= 5 * mean || c.isProtected || c.ratio >= 0.15) continue;
      int neighbours[3];
      for (int k = 0; k < 3; ++k) neighbours[k] = map_.Triangles[c.triangle].neighbour[k];
      Hide(c.triangle, false);
      hidAny = true;
      for (int n : neighbours) {
        if (n == 0) continue;
        // An unlisted neighbour becomes a candidate for the next round. A measured neighbour that
        // no longer has exactly one open edge is protected.
        if (listed_[n] < 0 || !list_[listed_[n]].measured) {
          if (listed_[n] < 0) AddCandidate(n);
        } else if (!list_[listed_[n]].isProtected && OpenEdges(n) != 1) {
          list_[listed_[n]].isProtected = true;
        }
      }
    }
    // Hiding changes open-edge counts, so measured candidates left with other than one open edge
    // are protected here.
    for (Candidate& c : list_)
      if (!Hidden(c.triangle) && !c.isProtected && c.measured && OpenEdges(c.triangle) != 1) c.isProtected = true;
    return hidAny;
  }
};

}  // namespace

// Half the cross product of f − e and g − e. Example: (0,0), (1,0), (0,1) gives 0.5.
double TriangleArea(PlanPoint e, PlanPoint f, PlanPoint g) {
  return ((f.x - e.x) * (g.y - e.y) - (e.x - g.x) * (e.y - f.y)) / 2;
}

bool PointInTriangle(PlanPoint p, PlanPoint a, PlanPoint b, PlanPoint c) {
  const PlanPoint corners[3] = {a, b, c};
  for (const PlanPoint& q : corners)
    if (std::fabs(q.x - p.x) < 1e-10 && std::fabs(q.y - p.y) < 1e-10) return false;
  return mesh::PointInPolygon({p.x, p.y}, {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}});
}

void TrimBoundaryTriangles(ContourMap& map, int selector) {
  if (selector < 0 || map.TriangleCount <= 0) return;
  Trimmer(map).Run();
}

}  // namespace pelvanor::views2d
