/*
 * Tests for the Delaunay code: CircumCircle, SortVertexOrder and Triangulate. Each test builds a
 * point set, turns it into a 1-based vertex array, triangulates it and checks the result in two
 * ways: ExpectDelaunay checks in doubles with tolerances, and IndependentCheck hands the points,
 * the three enclosing-triangle vertices and the triangles to a Python script for exact checks
 * against scipy. Together the cases cover collinear, coincident, co-circular, gridded and
 * far-offset sets, and check that the result does not depend on the order of the points.
 */
#include "mesh/delaunay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <unistd.h>

#include "numerics/missing_value.h"
#include "platform/tests/python_output.h"

namespace pelvanor::mesh {
namespace {

struct Pt {
  double x, y;
};

arver ToVertices(const std::vector<Pt>& pts) {
  // Slot 0 is a placeholder so that point i of pts becomes vertex i + 1, matching the 1-based
  // triangle corners; z is always 0.
  arver v(1);
  for (const Pt& p : pts) v.push_back({p.x, p.y, 0});
  return v;
}

// Twice the signed area of o, a, b: positive when they turn counter-clockwise, zero when
// collinear.
double Cross(const TriVertex& o, const TriVertex& a, const TriVertex& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Area of the convex hull of the distinct positions (monotone chain).
double HullArea(std::vector<Pt> pts) {
  // Shifting everything by the first point keeps the products small for sets far from the origin,
  // such as the turned grid near (500000, 6e6).
  const Pt o = pts[0];
  for (Pt& p : pts) p = {p.x - o.x, p.y - o.y};
  std::sort(pts.begin(), pts.end(),
            [](Pt a, Pt b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  auto cross = [](Pt o, Pt a, Pt b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  std::vector<Pt> h(2 * pts.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
    h[k++] = pts[i];
  }
  // Upper hull, walked right to left; t = k + 1 stops the pops from eating into the finished lower
  // hull. The last point pushed is pts[0] again, so h closes on itself.
  for (std::size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
    h[k++] = pts[i];
  }
  double area = 0;
  // Shoelace sum over the closed chain; because h[k - 1] equals h[0], the closing edge is already
  // included.
  for (std::size_t i = 0; i + 1 < k; ++i) area += h[i].x * h[i + 1].y - h[i + 1].x * h[i].y;
  return std::fabs(area) / 2;
}

// Checks a triangulation independently of the code under test: no degenerate triangle, no
// vertex strictly inside any circumcircle (exact-arithmetic-free in-circle determinant with a
// relative tolerance), every edge in at most two triangles, no overlap (the areas add up to at
// most the hull's) and, when asked, the triangles tile the whole hull. Thin triangles along the
// hull may be missing where the enclosing triangle's vertices lie inside their circumcircles.
void ExpectDelaunay(const std::vector<Pt>& pts, const arver& v, const artr& tri, int count,
                    bool coversHull = true) {
  // Triangles are numbered from 1, so entry 0 is unused and count triangles need count + 1
  // entries.
  ASSERT_GE(static_cast<int>(tri.size()), count + 1);
  double scale = 0;
  // The largest absolute coordinate sets the scale of the degeneracy test, since twice a
  // triangle's area grows with its square.
  for (const Pt& p : pts) scale = std::max({scale, std::fabs(p.x), std::fabs(p.y)});
  std::map<std::pair<int, int>, int> edgeUse;
  double area = 0;
  for (int t = 1; t <= count; ++t) {
    const std::array<int, 3> c{tri[t].p1, tri[t].p2, tri[t].p3};
    // Corners must be input points (1 .. n); a corner of the enclosing triangle (n + 1 .. n + 3)
    // left in the output fails here.
    for (int k : c) ASSERT_TRUE(k >= 1 && k <= static_cast<int>(pts.size())) << "triangle " << t;
    const double a2 = Cross(v[c[0]], v[c[1]], v[c[2]]);
    ASSERT_GT(std::fabs(a2), 1e-12 * scale * scale) << "degenerate triangle " << t;
    area += std::fabs(a2) / 2;
    for (int e = 0; e < 3; ++e) {
      const int a = c[e], b = c[(e + 1) % 3];
      ++edgeUse[{std::min(a, b), std::max(a, b)}];
    }
    // In-circle determinant of the counter-clockwise triangle; > 0 means strictly inside.
    const TriVertex& A = v[c[0]];
    // Swapping B and C for a clockwise triangle makes the corners counter-clockwise, so one sign
    // rule for det holds whatever order Triangulate stored them in.
    const TriVertex& B = a2 > 0 ? v[c[1]] : v[c[2]];
    const TriVertex& C = a2 > 0 ? v[c[2]] : v[c[1]];
    for (std::size_t i = 0; i < pts.size(); ++i) {
      const double ax = A.x - pts[i].x, ay = A.y - pts[i].y;
      const double bx = B.x - pts[i].x, by = B.y - pts[i].y;
      const double cx = C.x - pts[i].x, cy = C.y - pts[i].y;
      const double det = (ax * ax + ay * ay) * (bx * cy - cx * by) -
                         (bx * bx + by * by) * (ax * cy - cx * ay) +
                         (cx * cx + cy * cy) * (ax * by - bx * ay);
      // The tolerance scales with the largest squared distance and the area, so co-circular points
      // that rounding puts a hair inside still pass.
      const double r = std::max({ax * ax + ay * ay, bx * bx + by * by, cx * cx + cy * cy});
      ASSERT_LE(det, 1e-9 * r * std::fabs(a2)) << "point " << i << " inside circle of " << t;
    }
  }
  // An edge shared by three or more triangles means overlapping triangles.
  for (const auto& [edge, use] : edgeUse) ASSERT_LE(use, 2) << edge.first << "-" << edge.second;
  const double hull = HullArea(pts);
  // The summed area may fall short of the hull (thin hull triangles can be missing) but must never
  // exceed it.
  EXPECT_LE(area, hull * (1 + 1e-9));
  if (coversHull) {
    EXPECT_NEAR(area, hull, 1e-9 * hull);
  }
}

TEST(CircumCircle, CentreRadiusAndDegenerateCases) {
  double xc = 7, yc = 7, r2 = 0;
  // Argument order is the tested point, then the three corners, then the outputs; true means on or
  // inside the circle of (0,0), (1,0), (0,1), whose centre is (0.5, 0.5) and whose squared radius
  // is 0.5.
  EXPECT_TRUE(CircumCircle(1, 1, 0, 0, 1, 0, 0, 1, xc, yc, r2));  // (1, 1) lies on the circle
  EXPECT_DOUBLE_EQ(xc, 0.5);
  EXPECT_DOUBLE_EQ(yc, 0.5);
  EXPECT_DOUBLE_EQ(r2, 0.5);
  EXPECT_FALSE(CircumCircle(2, 2, 0, 0, 1, 0, 0, 1, xc, yc, r2));
  xc = yc = 7;
  // Three collinear corners have no circle: the call fails, sets r2 to MissingValue and leaves xc
  // as it was.
  EXPECT_FALSE(CircumCircle(0.5, 0, 0, 0, 1, 0, 2, 0, xc, yc, r2));  // horizontal line
  EXPECT_EQ(r2, MissingValue);
  EXPECT_EQ(xc, 7);
  EXPECT_FALSE(CircumCircle(1, 1, 0, 0, 1, 1, 2, 2, xc, yc, r2));  // parallel bisectors
  EXPECT_EQ(r2, MissingValue);
}

TEST(SortVertexOrder, AscendingXStableOnTies) {
  for (int n : {7, 150}) {
    SCOPED_TRACE(n);
    std::vector<Pt> pts;
    // (k * 37) % 11 takes only 11 values, so most x values repeat and the tie order is tested; n =
    // 150 repeats each value many times.
    for (int k = 0; k < n; ++k) pts.push_back({static_cast<double>((k * 37) % 11), 0});
    const arofintM order = SortVertexOrder(n, ToVertices(pts));
    ASSERT_EQ(static_cast<int>(order.size()), n);
    for (int k = 1; k < n; ++k) {
      // The test reads the returned values as 0-based positions in pts; ties must keep the lower
      // position first.
      const Pt a = pts[order[k - 1]], b = pts[order[k]];
      ASSERT_TRUE(a.x < b.x || (a.x == b.x && order[k - 1] < order[k]));
    }
  }
}

TEST(Triangulate, SmallAndCollinearSets) {
  struct Case {
    std::string name;
    std::vector<Pt> pts;
    int triangles;
  };
  // Collinear, two-point and coincident sets give no triangle; a line of five points plus one off
  // it gives a fan of four.
  const Case cases[] = {
      {"three points", {{0, 0}, {4, 1}, {1, 3}}, 1},
      {"three on a horizontal line", {{0, 0}, {1, 0}, {2, 0}}, 0},
      {"three on a sloping line", {{0, 0}, {1, 1}, {2, 2}}, 0},
      {"ten on a vertical line",
       {{5, 0}, {5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}, {5, 6}, {5, 7}, {5, 8}, {5, 9}},
       0},
      {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 2},
      {"line plus one point", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {0, 4}}, 4},
      {"two points", {{0, 0}, {1, 1}}, 0},
      {"all on one spot", {{2, 2}, {2, 2}, {2, 2}, {2, 2}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    arver v = ToVertices(c.pts);
    artr tri;
    const int count = Triangulate(static_cast<int>(c.pts.size()), v, tri);
    EXPECT_EQ(count, c.triangles);
    if (count > 0) ExpectDelaunay(c.pts, v, tri, count);
  }
}

TEST(Triangulate, RandomAndGriddedSetsAreDelaunay) {
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> u(0, 1000);
  struct Case {
    std::string name;
    std::vector<Pt> pts;
    // Random sets do not have to tile the hull, because thin triangles along it may be missing;
    // grids do.
    bool coversHull = false;
  };
  std::vector<Case> cases;
  for (int n : {5, 60, 400}) {
    Case c{"random " + std::to_string(n), {}};
    for (int k = 0; k < n; ++k) c.pts.push_back({u(rng), u(rng)});
    cases.push_back(c);
  }
  Case grid{"grid 12 x 9", {}, true};
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 9; ++j) grid.pts.push_back({100.0 * i, 50.0 * j});
  cases.push_back(grid);
  Case turned{"grid turned by 30 degrees", {}, true};
  // The turned grid sits at map-like coordinates, where the values are large compared with the
  // 20-unit spacing.
  const double c30 = std::cos(M_PI / 6), s30 = std::sin(M_PI / 6);
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j)
      turned.pts.push_back(
          {500000 + 20.0 * i * c30 - 20.0 * j * s30, 6e6 + 20.0 * i * s30 + 20.0 * j * c30});
  cases.push_back(turned);
  Case lines{"survey lines, 10 m stations, 100 m apart", {}};
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 40; ++j) lines.pts.push_back({100.0 * i + u(rng) / 1000, 10.0 * j});
  cases.push_back(lines);
  Case small{"extent below one unit off a whole centre", {}};
  // Every point lies in 0.2 .. 0.3 by 0.6 .. 0.7, an extent far below one unit.
  for (int k = 0; k < 30; ++k) small.pts.push_back({0.2 + u(rng) / 10000, 0.6 + u(rng) / 10000});
  cases.push_back(small);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    arver v = ToVertices(c.pts);
    artr tri;
    const int count = Triangulate(static_cast<int>(c.pts.size()), v, tri);
    ASSERT_GT(count, 0);
    ExpectDelaunay(c.pts, v, tri, count, c.coversHull);
  }
}

TEST(Triangulate, DuplicatePositionsAreInsertedOnce) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(0, 100);
  std::vector<Pt> pts;
  for (int k = 0; k < 50; ++k) pts.push_back({u(rng), u(rng)});
  std::vector<Pt> withDuplicates = pts;
  // Every seventh point is appended again after all 50 originals, eight copies in all.
  for (int k = 0; k < 50; k += 7) withDuplicates.push_back(pts[k]);

  arver v = ToVertices(pts), vd = ToVertices(withDuplicates);
  artr tri, trid;
  const int count = Triangulate(static_cast<int>(pts.size()), v, tri);
  const int countd = Triangulate(static_cast<int>(withDuplicates.size()), vd, trid);
  ASSERT_EQ(countd, count);
  auto key = [](const TriTriangle& t) {
    std::array<int, 3> k{t.p1, t.p2, t.p3};
    std::sort(k.begin(), k.end());
    return k;
  };
  std::set<std::array<int, 3>> a, b;
  for (int t = 1; t <= count; ++t) a.insert(key(tri[t]));
  for (int t = 1; t <= countd; ++t) b.insert(key(trid[t]));
  // The index sets match, so each triangle uses the original vertex numbers and none uses a copy.
  EXPECT_EQ(a, b);  // the copies appended last never enter a triangle
}

// Runs tests/data/delaunay_check.py (exact checks in fractions, reference by scipy) on the
// vertices, the enclosing triangle and the triangles; returns its verdict.
std::string IndependentCheck(const std::vector<Pt>& pts, const arver& v, const artr& tri, int count,
                             bool general) {
  // The process id in the name keeps test processes running at the same time from sharing one
  // file.
  const auto path = std::filesystem::temp_directory_path() / ("pelvanor_delaunay_" + std::to_string(::getpid()));
  {
    std::ofstream out(path);
    out.precision(17);
    const int n = static_cast<int>(pts.size());
    out << n << "\n";
    for (const Pt& p : pts) out << p.x << ' ' << p.y << "\n";
    // Triangulate leaves the enclosing triangle's three vertices after the n points; the script
    // needs them to rebuild scipy's reference.
    for (int k = n + 1; k <= n + 3; ++k) out << v[k].x << ' ' << v[k].y << "\n";
    // The flag tells the script the set is in general position, where the triangles themselves,
    // not only the areas, must match.
    out << count << ' ' << (general ? 1 : 0) << "\n";
    for (int t = 1; t <= count; ++t) out << tri[t].p1 << ' ' << tri[t].p2 << ' ' << tri[t].p3 << "\n";
  }
  const std::string verdict = testing::PythonOutput(PELVANOR_TEST_DATA "/delaunay_check.py", {path.string()});
  std::filesystem::remove(path);
  return verdict;
}

// Points evenly spaced around a circle; cos and sin round, so they are co-circular only within
// rounding.
std::vector<Pt> Ring(int count, double radius, double cx = 0, double cy = 0) {
  std::vector<Pt> pts;
  for (int k = 0; k < count; ++k)
    pts.push_back({cx + radius * std::cos(2 * M_PI * k / count), cy + radius * std::sin(2 * M_PI * k / count)});
  return pts;
}

// Every integer point of the circle x² + y² = 65² (36 points, exactly on one circle).
std::vector<Pt> IntegerCircle() {
  std::vector<Pt> pts;
  for (int x = -65; x <= 65; ++x)
    for (int y = -65; y <= 65; ++y)
      if (x * x + y * y == 65 * 65) pts.push_back({static_cast<double>(x), static_cast<double>(y)});
  return pts;
}

// Sets with many points on one circle or line: every triangle clockwise, no vertex inside any
// circumcircle (exactly), the same area as scipy's triangulation of the points and the enclosing
// triangle without its enclosing triangles, and, in general position, the very same triangles.
TEST(Triangulate, AgreesWithScipyOnDegenerateAndGeneralSets) {
  std::mt19937 rng(2024);
  std::uniform_real_distribution<double> u(0, 1000);
  struct Case {
    std::string name;
    std::vector<Pt> pts;
    bool general;
    int triangles;  // -1: not checked
  };
  std::vector<Case> cases;
  Case random{"random 300", {}, true, -1};
  for (int k = 0; k < 300; ++k) random.pts.push_back({u(rng), u(rng)});
  cases.push_back(random);
  // A 15 x 12 grid has 14 x 11 cells, each split into two triangles.
  Case grid{"grid 15 x 12", {}, false, 2 * 14 * 11};
  for (int i = 0; i < 15; ++i)
    for (int j = 0; j < 12; ++j) grid.pts.push_back({10.0 * i, 10.0 * j});
  cases.push_back(grid);
  // Points on a convex circle give n - 2 triangles: 38 for 40 points and 34 for the 36 integer
  // points.
  cases.push_back({"40 stations on a circle", Ring(40, 500, 6e5, 7e6), false, 38});
  cases.push_back({"integer points of one circle", IntegerCircle(), false, 34});
  Case rings{"two rings of 24", Ring(24, 100), false, -1};
  for (const Pt& p : Ring(24, 50)) rings.pts.push_back(p);
  cases.push_back(rings);
  // Ten collinear points and one point off the line give a fan of nine triangles.
  Case line{"a line and one point", {}, false, 9};
  for (int k = 0; k < 10; ++k) line.pts.push_back({5.0 * k, 2.5 * k});
  line.pts.push_back({0, 40});
  cases.push_back(line);
  Case repeats{"repeated grid points", {}, false, 2 * 4 * 3};
  // 60 points repeat the 20 positions of a 5 x 4 grid three times each, which gives 4 x 3 cells of
  // two triangles.
  for (int k = 0; k < 60; ++k) repeats.pts.push_back({static_cast<double>(k % 5), static_cast<double>((k / 5) % 4)});
  cases.push_back(repeats);
  Case turned{"grid turned by 30 degrees", {}, false, -1};
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j)
      turned.pts.push_back({500000 + 20.0 * i * std::cos(M_PI / 6) - 20.0 * j * std::sin(M_PI / 6),
                            6e6 + 20.0 * i * std::sin(M_PI / 6) + 20.0 * j * std::cos(M_PI / 6)});
  cases.push_back(turned);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    arver v = ToVertices(c.pts);
    artr tri;
    const int count = Triangulate(static_cast<int>(c.pts.size()), v, tri);
    ASSERT_GT(count, 0);
    if (c.triangles >= 0) {
      EXPECT_EQ(count, c.triangles);
    }
    // The script prints one line and "OK" means every check passed; anything else is its reason
    // and shows in the failure.
    EXPECT_EQ(IndependentCheck(c.pts, v, tri, count, c.general), "OK\n");
  }
}

// The same points in another order give the same triangles: the tie rule depends on positions,
// not on vertex numbers.
TEST(Triangulate, CocircularTiesDoNotDependOnTheOrderOfThePoints) {
  std::vector<Pt> pts;
  // A 9 x 7 grid of step 3 (four points on each cell's circle) plus the 36-point integer circle
  // moved to x = 100, so co-circular ties occur at both scales.
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 7; ++j) pts.push_back({3.0 * i, 3.0 * j});
  for (const Pt& p : IntegerCircle()) pts.push_back({p.x + 100, p.y});
  std::vector<int> perm(pts.size());
  std::iota(perm.begin(), perm.end(), 0);
  std::shuffle(perm.begin(), perm.end(), std::mt19937(5));
  std::vector<Pt> shuffled;
  for (int k : perm) shuffled.push_back(pts[k]);
  // Triangles are compared by corner positions, since shuffling changes the vertex numbers.
  const auto positions = [](const std::vector<Pt>& p) {
    arver v = ToVertices(p);
    artr tri;
    const int count = Triangulate(static_cast<int>(p.size()), v, tri);
    std::set<std::array<std::pair<double, double>, 3>> out;
    for (int t = 1; t <= count; ++t) {
      std::array<std::pair<double, double>, 3> k{{{v[tri[t].p1].x, v[tri[t].p1].y},
                                                  {v[tri[t].p2].x, v[tri[t].p2].y},
                                                  {v[tri[t].p3].x, v[tri[t].p3].y}}};
      // Sorting the corners makes the key independent of the corner order and orientation stored
      // in the triangle.
      std::sort(k.begin(), k.end());
      out.insert(k);
    }
    return out;
  };
  EXPECT_EQ(positions(pts), positions(shuffled));
}

}  // namespace
}  // namespace pelvanor::mesh
