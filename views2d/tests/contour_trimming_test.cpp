#include "views2d/contour_trimming.h"

#include <gtest/gtest.h>

#include <random>

#include "views2d/contour_triangulation.h"

namespace pelvanor::views2d {
namespace {

// A 12 x 12 grid of points, jittered inside and exact on the outline; keep(i, j) chooses the
// nodes, onOutline(i, j) those that stay exact.
template <class Keep, class Outline>
ContourMap Cloud(Keep keep, Outline onOutline) {
  ContourMap map;
  map.PolygonSelector = 0;
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> jitter(-0.15, 0.15);
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j)
      if (keep(i, j)) {
        const double dx = jitter(rng), dy = jitter(rng);
        const bool exact = onOutline(i, j);
        map.AddPoint("", 0, i + (exact ? 0 : dx), j + (exact ? 0 : dy), i + j);
      }
  return map;
}

PlanPoint Centroid(const ContourMap& map, const TriangleRecord& t) {
  PlanPoint c;
  for (int k = 0; k < 3; ++k) {
    c.x += map.Points[t.corner[k]].x / 3;
    c.y += map.Points[t.corner[k]].y / 3;
  }
  return c;
}

TEST(ContourTrimming, ConvexEvenCloudKeepsEveryTriangle) {
  ContourMap map = Cloud([](int, int) { return true; }, [](int i, int j) { return i % 11 == 0 || j % 11 == 0; });
  ASSERT_TRUE(Rebuild(map, true));
  for (int i = 1; i <= map.TriangleCount; ++i) EXPECT_EQ(map.Triangles[i].hidden, 0) << i;
}

TEST(ContourTrimming, LShapedCloudLosesTheSliversOverTheBay) {
  // The bay: x > 4.5 and y > 4.5 holds no point; the hull bridges it from (11, 4) to (4, 11).
  ContourMap map = Cloud([](int i, int j) { return i <= 4 || j <= 4; },
                         [](int i, int j) { return i % 11 == 0 || j % 11 == 0 || i == 4 || j == 4; });
  ASSERT_TRUE(Rebuild(map, true));
  int hidden = 0;
  for (int i = 1; i <= map.TriangleCount; ++i) {
    const TriangleRecord& t = map.Triangles[i];
    if (!t.hidden) continue;
    ++hidden;
    const PlanPoint c = Centroid(map, t);
    EXPECT_GT(c.x + c.y, 9) << i;  // beyond the bay's inner corner
  }
  EXPECT_GE(hidden, 2);  // the sliver on the hull and the one behind it
  // No visible triangle keeps a link to a hidden one, and border flags follow the links.
  for (int i = 1; i <= map.TriangleCount; ++i) {
    const TriangleRecord& t = map.Triangles[i];
    for (int k = 0; k < 3; ++k) {
      if (t.neighbour[k] != 0 && !t.hidden) EXPECT_EQ(map.Triangles[t.neighbour[k]].hidden, 0) << i << " " << k << " " << t.neighbour[k];
      EXPECT_EQ(t.border[k], t.neighbour[k] == 0 ? 1 : 0);
    }
  }
}

TEST(ContourTrimming, PointInTriangleAndArea) {
  const PlanPoint a{0, 0}, b{4, 0}, c{0, 4};
  EXPECT_TRUE(PointInTriangle({1, 1}, a, b, c));
  EXPECT_FALSE(PointInTriangle({3, 3}, a, b, c));
  EXPECT_FALSE(PointInTriangle({0, 0}, a, b, c));  // a corner is not inside
  EXPECT_DOUBLE_EQ(TriangleArea(a, b, c), 8);
  EXPECT_DOUBLE_EQ(TriangleArea(a, c, b), -8);
}

}  // namespace
}  // namespace pelvanor::views2d
