/*
 * Rebuilds random and constructed point sets and checks the triangles against independent results:
 * clockwise winding and empty circumcircles, inclusion of scipy's Delaunay triangles from a child
 * Python process, an isoline's exact length over a linear field, neighbour links found by brute
 * force, degenerate inputs, stable x ordering and grid-mode numbering. Points and triangles are
 * numbered from 1, so loops start at index 1.
 */
#include "views2d/contour_triangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <sstream>

#include "platform/child_process.h"
#include "views2d/contour_picture.h"

namespace pelvanor::views2d {
namespace {

using Tri = std::array<int, 3>;

// Draws n points with x in [0, 100) and y in [0, ySpan) from a fixed seed, so each case repeats;
// ySpan 100000 makes y a thousand times wider than x.
ContourMap Cloud(int n, unsigned seed, double ySpan) {
  ContourMap map;
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  for (int i = 0; i < n; ++i) {
    const double x = 100 * u(rng), y = ySpan * u(rng);
    map.AddPoint("", 0, x, y, x + y / ySpan);
  }
  return map;
}

// y mapped onto the x range, as the circle tests see the points.
std::vector<PlanPoint> Rescaled(const ContourMap& map) {
  std::vector<PlanPoint> p(map.PointCount);
  // Slot 0 stays default. Example: XMin 0, XRange 100, YMin 0, YRange 100000 maps y = 50000 to
  // 50000 × 100 / 100000 = 50.
  for (int i = 1; i < map.PointCount; ++i)
    p[i] = {map.Points[i].x, map.XMin + (map.Points[i].y - map.YMin) * map.XRange / map.YRange};
  return p;
}

// Sorted corner indices compare equal whatever the starting corner or winding, which is how
// scipy's rows are matched.
Tri Sorted(const TriangleRecord& t) {
  Tri s{static_cast<int>(t.corner[0]), static_cast<int>(t.corner[1]), static_cast<int>(t.corner[2])};
  std::sort(s.begin(), s.end());
  return s;
}

// scipy's Delaunay triangles (1-based) whose circumcircle lies inside the points' bounding box:
// those no enclosing triangle can change.
std::set<Tri> ScipyInteriorTriangles(const std::vector<PlanPoint>& p) {
  std::ostringstream points;
  // Seventeen significant digits let Python parse back the same doubles.
  points.precision(17);
  // Slot 0 is skipped, so Python's row 0 is point 1, hence the script's s + 1.
  for (std::size_t i = 1; i < p.size(); ++i) points << (i > 1 ? ";" : "") << p[i].x << ' ' << p[i].y;
  ChildProcess child;
  // EXPECT is used because gtest's fatal assertions only work in functions returning void.
  EXPECT_TRUE(child.Start("/usr/bin/python3",
                          {"-c",
                           "import sys, numpy as np\nfrom scipy.spatial import Delaunay\n"
                           "pts = np.array([[float(v) for v in q.split()] for q in sys.argv[1].split(';')])\n"
                           "lo, hi = pts.min(axis=0), pts.max(axis=0)\n"
                           "for s in Delaunay(pts).simplices:\n"
                           "  (ax, ay), (bx, by), (cx, cy) = pts[s]\n"
                           "  d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by))\n"
                           "  ux = ((ax*ax + ay*ay) * (by - cy) + (bx*bx + by*by) * (cy - ay) + (cx*cx + cy*cy) * (ay - by)) / d\n"
                           "  uy = ((ax*ax + ay*ay) * (cx - bx) + (bx*bx + by*by) * (ax - cx) + (cx*cx + cy*cy) * (bx - ax)) / d\n"
                           "  r = np.hypot(ax - ux, ay - uy)\n"
                           "  if lo[0] < ux - r and ux + r < hi[0] and lo[1] < uy - r and uy + r < hi[1]: print(*sorted(s + 1))\n",
                           points.str()},
                          {}));
  std::string out;
  // Chunks of up to 1 << 16 bytes are appended until a read returns anything but data.
  while (child.Read(out, 1 << 16, 20000) == ChildProcess::ReadResult::Data) {
  }
  EXPECT_TRUE(child.WaitForExit(20000));
  std::set<Tri> result;
  std::istringstream in(out);
  Tri t;
  while (in >> t[0] >> t[1] >> t[2]) result.insert(t);
  return result;
}

TEST(ContourTriangulation, MatchesScipyAndEveryCircleIsEmpty) {
  struct Case {
    int n;
    unsigned seed;
    double ySpan;
  };
  for (const Case c : {Case{50, 1, 100}, Case{500, 2, 100}, Case{300, 3, 100000}}) {
    SCOPED_TRACE(c.n);
    ContourMap map = Cloud(c.n, c.seed, c.ySpan);
    ASSERT_TRUE(Rebuild(map, true));
    const std::vector<PlanPoint> p = Rescaled(map);
    std::set<Tri> ours;
    for (int i = 1; i <= map.TriangleCount; ++i) {
      ours.insert(Sorted(map.Triangles[i]));
      const auto& t = map.Triangles[i];
      const PlanPoint a = p[t.corner[0]], b = p[t.corner[1]], d = p[t.corner[2]];
      // Clockwise corners; no other point strictly inside the circumcircle.
      ASSERT_LT((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x), 0);
      for (int q = 1; q < map.PointCount; ++q) {
        const double ax = a.x - p[q].x, ay = a.y - p[q].y, bx = b.x - p[q].x, by = b.y - p[q].y;
        const double dx = d.x - p[q].x, dy = d.y - p[q].y;
        // The in-circle determinant with q moved to the origin: for clockwise corners it is
        // negative only when q lies strictly inside, and zero at the corners. The allowance grows
        // with the fourth power of the range, as the determinant does: XRange 100 gives 1e-6 × 1e8
        // = 100.
        const double det = (ax * ax + ay * ay) * (bx * dy - dx * by) - (bx * bx + by * by) * (ax * dy - dx * ay) +
                           (dx * dx + dy * dy) * (ax * by - bx * ay);
        ASSERT_GE(det, -1e-6 * map.XRange * map.XRange * map.XRange * map.XRange) << "triangle " << i << " point " << q;
      }
    }
    const std::set<Tri> reference = ScipyInteriorTriangles(p);
    // More than ten reference triangles keeps the check from passing on an almost empty set.
    ASSERT_GT(reference.size(), 10u);
    // Only inclusion is required, so triangles near the hull may differ.
    for (const Tri& t : reference) EXPECT_TRUE(ours.count(t)) << t[0] << ' ' << t[1] << ' ' << t[2];
  }
}

// Two rings of 24 stations (radii 100 and 50, every 15 degrees: each ring on one circle) over
// the plane field v = x. On any triangulation without overlaps the isoline of level 30 is the
// chord x = 30 of the outer 24-gon.
TEST(ContourTriangulation, IsolineOverTwoRingsIsTheChordOfTheOuterPolygon) {
  ContourMap map;
  for (double r : {100.0, 50.0})
    for (int k = 0; k < 24; ++k) {
      const double x = r * std::cos(k * M_PI / 12), y = r * std::sin(k * M_PI / 12);
      map.AddPoint("", 0, x, y, x);
    }
  ASSERT_TRUE(Rebuild(map, true));
  // n points with h on the hull give 2n − 2 − h triangles: 96 − 2 − 24 = 70.
  EXPECT_EQ(map.TriangleCount, 2 * 48 - 2 - 24);
  for (int i = 1; i <= map.TriangleCount; ++i) {
    const auto& t = map.Triangles[i];
    const dVertex3d &a = map.Points[t.corner[0]], &b = map.Points[t.corner[1]], &c = map.Points[t.corner[2]];
    EXPECT_LT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0) << "triangle " << i;
  }
  map.Levels = {30};
  double length = 0;
  // With v = x linear, every edge crossing of level 30 lies exactly on x = 30, so the pieces add
  // up to the chord whatever the triangles.
  for (const TracedLine& line : TraceIsolines(map, 0))
    for (std::size_t i = 0; i + 1 < line.points.size(); ++i)
      length += std::hypot(line.points[i + 1].x - line.points[i].x, line.points[i + 1].y - line.points[i].y);
  // The outer polygon's edge from 60 to 75 degrees crosses x = 30.
  const double x0 = 100 * std::cos(M_PI / 3), y0 = 100 * std::sin(M_PI / 3);
  const double x1 = 100 * std::cos(5 * M_PI / 12), y1 = 100 * std::sin(5 * M_PI / 12);
  // The edge runs from (50, 86.60) to (25.88, 96.59); x = 30 sits at fraction 20 / 24.12 = 0.829,
  // so y = 94.89 and the chord is 189.77.
  const double chord = 2 * (y0 + (30 - x0) / (x1 - x0) * (y1 - y0));
  EXPECT_NEAR(chord, 189.77, 0.01);
  EXPECT_NEAR(length, chord, 1e-9 * chord);
}

TEST(ContourTriangulation, EdgeMapLinksEqualTheBruteForcePairs) {
  ContourMap map = Cloud(200, 4, 50);
  ASSERT_TRUE(Rebuild(map, true));
  const int n = map.TriangleCount;
  for (int i = 1; i <= n; ++i) {
    const TriangleRecord& t = map.Triangles[i];
    for (int k = 0; k < 3; ++k) {
      int found = 0, edge = 255;
      for (int j = 1; j <= n; ++j) {
        if (j == i) continue;
        for (int m = 0; m < 3; ++m) {
          const auto& u = map.Triangles[j];
          // A neighbour holds the shared edge in reverse corner order, as same-winding triangles
          // do; m is its edge number there.
          if (t.corner[k] == u.corner[(m + 1) % 3] && t.corner[(k + 1) % 3] == u.corner[m]) {
            found = j;
            edge = m;
          }
        }
      }
      EXPECT_EQ(t.neighbour[k], found);
      EXPECT_EQ(t.sharedEdge[k], edge);
      EXPECT_EQ(t.border[k], found == 0 ? 1 : 0);
    }
  }
}

TEST(ContourTriangulation, DegenerateSetsGiveNoTrianglesOrNoNaN) {
  ContourMap vertical, slanted, duplicates, two;
  for (int i = 0; i < 20; ++i) {
    vertical.AddPoint("", 0, 5, i, i);
    slanted.AddPoint("", 0, i, 2 * i + 1, i);
  }
  // Positions repeat from i = 15, so each of the 15 appears twice.
  for (int i = 0; i < 30; ++i) duplicates.AddPoint("", 0, i % 5, (i / 5) % 3, i);
  two.AddPoint("", 0, 0, 0, 1);
  two.AddPoint("", 0, 1, 1, 2);
  EXPECT_FALSE(Rebuild(vertical, true));
  EXPECT_EQ(vertical.TriangleCount, 0);
  EXPECT_FALSE(Rebuild(two, true));
  // PointCount includes slot 0 (the grid case expects R × C + 1), so 1 means no point is stored.
  EXPECT_EQ(two.PointCount, 1);
  for (ContourMap* map : {&slanted, &duplicates}) {
    // The slanted set is collinear too; only valid indices and finite scales are checked, not
    // Rebuild's result.
    Rebuild(*map, true);
    for (int i = 1; i <= map->TriangleCount; ++i) {
      const Tri s = Sorted(map->Triangles[i]);
      EXPECT_TRUE(s[0] != s[1] && s[1] != s[2] && s[0] >= 1 && s[2] < map->PointCount);
    }
    EXPECT_TRUE(std::isfinite(map->XScale) && std::isfinite(map->YScale));
  }
  // 15 distinct positions of a 5 x 3 grid: 2 x 4 x 2 triangles, the repeats unused.
  EXPECT_EQ(duplicates.TriangleCount, 16);
}

TEST(ContourTriangulation, InsertionOrderIsAscendingXWithTiesInIndexOrder) {
  for (int n : {50, 500}) {
    mesh::arver v(n + 1);
    // Only 13 x values occur, so ties are common: i = 2 and i = 15 both give 1, and 2 must come
    // first.
    for (int i = 1; i <= n; ++i) v[i].x = (i * 7) % 13;
    const arofintM order = mesh::SortVertexOrder(n, v);
    for (int i = 1; i < n; ++i) {
      // order holds 0-based positions, hence + 1 to reach the vertex.
      const double a = v[order[i - 1] + 1].x, b = v[order[i] + 1].x;
      EXPECT_TRUE(a < b || (a == b && order[i - 1] < order[i]));
    }
  }
}

TEST(ContourGrid, NumberingDiagonalsAndBorders) {
  ContourMap map;
  map.GridMode = true;
  const int R = 3, C = 4;
  for (int r = 0; r < R; ++r) {
    map.GridNodes.emplace_back();
    map.GridValues.emplace_back();
    for (int c = 0; c < C; ++c) {
      map.GridNodes.back().push_back({10.0 * c, 5.0 * r});
      map.GridValues.back().push_back(r * C + c);
    }
  }
  ASSERT_TRUE(Rebuild(map, true));
  EXPECT_EQ(map.PointCount, R * C + 1);
  EXPECT_EQ(map.TriangleCount, 2 * (R - 1) * (C - 1));
  // Point 11 is node (2, 2) on the top row, flag 1; point 6 is node (1, 1), inside, whose value 5
  // is labelled with one decimal.
  EXPECT_EQ(map.Points[2 * C + 3].flag, 1);
  EXPECT_EQ(map.Points[C + 2].flag, 0);
  EXPECT_EQ(map.Points[C + 2].label, "5.0");
  const auto node = [](int r, int c) { return static_cast<std::uint32_t>(r * C + c + 1); };
  // Cell (0, 0), even: diagonal (0,0)-(1,1). Cell (0, 1), odd: diagonal (0,2)-(1,1).
  const TriangleRecord& t1 = map.Triangles[1];
  const TriangleRecord& t2 = map.Triangles[2];
  const TriangleRecord& t4 = map.Triangles[4];
  EXPECT_EQ((std::array{t1.corner[0], t1.corner[1], t1.corner[2]}), (std::array{node(0, 0), node(0, 1), node(1, 1)}));
  EXPECT_EQ((std::array{t2.corner[0], t2.corner[1], t2.corner[2]}), (std::array{node(0, 0), node(1, 1), node(1, 0)}));
  EXPECT_EQ((std::array{t4.corner[0], t4.corner[1], t4.corner[2]}), (std::array{node(0, 2), node(1, 1), node(1, 2)}));
  // Triangle 1: edge 0 on the bottom row is a border, edge 2 (the diagonal) meets triangle 2's edge 0.
  EXPECT_EQ(t1.border[0], 1);
  EXPECT_EQ(t1.neighbour[2], 2);
  EXPECT_EQ(t1.sharedEdge[2], 0);
  // Edge 1 of triangle 1 is the left side of cell (0, 1), whose first triangle is 3: two triangles
  // per cell in row order.
  EXPECT_EQ(t1.neighbour[1], 3);
  int borders = 0;
  for (int i = 1; i <= map.TriangleCount; ++i)
    for (int k = 0; k < 3; ++k) borders += map.Triangles[i].border[k];
  EXPECT_EQ(borders, 2 * (R - 1) + 2 * (C - 1));
  // Grid limits widen by 10.
  map.GridValues.assign(R, arofdoubleM(C, 4.0));
  Rebuild(map, false);
  // A constant 4 gives 4 / 10 = 0.4 and 4 × 10 = 40.
  EXPECT_DOUBLE_EQ(map.CurrentMin, 0.4);
  EXPECT_DOUBLE_EQ(map.CurrentMax, 40);
}

}  // namespace
}  // namespace pelvanor::views2d
