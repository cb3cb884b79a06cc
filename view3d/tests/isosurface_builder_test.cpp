#include "view3d/isosurface_builder.h"

#include <cmath>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "test_models.h"
#include "view3d/node_values.h"

namespace pelvanor {
namespace {

using testing::SmallModel;

// Node values f(x, y, z) at the nodes of a model.
arararofdoubleM NodeField(const SmallModel& m, double (*f)(double, double, double)) {
  arararofdoubleM v(m.Nodes.size());
  for (size_t i = 0; i < m.Nodes.size(); ++i) {
    v[i].resize(m.Nodes[i].size());
    for (size_t j = 0; j < m.Nodes[i].size(); ++j)
      for (const float3d& n : m.Nodes[i][j]) v[i][j].push_back(f(n.x, n.y, n.z));
  }
  return v;
}

// Area of the polygons, each split into a fan.
double TotalArea(const arartpoint3d& polygons) {
  double area = 0.0;
  for (const artpoint3d& p : polygons)
    for (size_t t = 1; t + 1 < p.size(); ++t) {
      const double ax = p[t].x - p[0].x, ay = p[t].y - p[0].y, az = p[t].z - p[0].z;
      const double bx = p[t + 1].x - p[0].x, by = p[t + 1].y - p[0].y, bz = p[t + 1].z - p[0].z;
      const double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
      area += std::sqrt(cx * cx + cy * cy + cz * cz) / 2;
    }
  return area;
}

TEST(Isosurface, LinearFieldGivesAFlatSurfaceAtTheLevel) {
  SmallModel m(4, 3, 2, [](int, int, int) { return 0.0; });
  // f = x on nodes 0..40 (x), 0..30 (y), 0..20 (z); several levels, also between diagonals' ends.
  const arararofdoubleM f = NodeField(m, [](double x, double, double) { return x; });
  for (double level : {3.0, 12.5, 25.0, 39.0}) {
    SCOPED_TRACE(level);
    arartpoint3d polygons;
    ExtractIsosurface(polygons, level, m.Nodes, f, false, nullptr);
    ASSERT_FALSE(polygons.empty());
    for (const artpoint3d& p : polygons) {
      ASSERT_GE(p.size(), 3u);
      ASSERT_LE(p.size(), 4u);
      for (const point4d& q : p) EXPECT_NEAR(q.x, level, 1e-9);
    }
    // The plane x = level across the model: 30 x 20, without holes or overlaps.
    EXPECT_NEAR(TotalArea(polygons), 600.0, 1e-6);
  }
}

TEST(Isosurface, ObliqueLinearFieldPointsLieOnTheLevel) {
  SmallModel m(3, 3, 3, [](int, int, int) { return 0.0; });
  const arararofdoubleM f = NodeField(m, [](double x, double y, double z) { return x + 2 * y - 0.5 * z; });
  arartpoint3d polygons;
  ExtractIsosurface(polygons, 31.0, m.Nodes, f, false, nullptr);
  ASSERT_FALSE(polygons.empty());
  for (const artpoint3d& p : polygons)
    for (const point4d& q : p) EXPECT_NEAR(q.x + 2 * q.y - 0.5 * q.z, 31.0, 1e-9);
}

TEST(Isosurface, LevelOutsideTheValuesGivesNothing) {
  SmallModel m(3, 2, 2, [](int, int, int) { return 0.0; });
  const arararofdoubleM f = NodeField(m, [](double x, double, double) { return x; });
  for (double level : {-1.0, 30.5}) {
    arartpoint3d polygons{artpoint3d(3)};
    ExtractIsosurface(polygons, level, m.Nodes, f, false, nullptr);
    EXPECT_TRUE(polygons.empty()) << level;
  }
}

TEST(Isosurface, LevelZeroThroughZeroCornersLeavesNoHoles) {
  // f = x - 20: the node plane x = 20 holds exact zeros, on the level 0.
  SmallModel m(4, 3, 2, [](int, int, int) { return 0.0; });
  const arararofdoubleM f = NodeField(m, [](double x, double, double) { return x - 20.0; });
  arartpoint3d polygons;
  ExtractIsosurface(polygons, 0.0, m.Nodes, f, false, nullptr);
  // One polygon set per cell of the crossed layer (3 x 2 cells), together the full 30 x 20 plane.
  std::set<double> cells;
  for (const artpoint3d& p : polygons) {
    cells.insert(p[0].value);
    for (const point4d& q : p) EXPECT_NEAR(q.x, 20.0, 1e-6);
  }
  EXPECT_EQ(cells.size(), 6u);
  EXPECT_NEAR(TotalArea(polygons), 600.0, 1e-3);
}

TEST(Isosurface, CellNumbersCountVisitedCellsAndSkipBlankedOnes) {
  SmallModel m(2, 2, 1, [](int, int, int) { return 0.0; });
  const arararofdoubleM f = NodeField(m, [](double x, double, double) { return x; });
  // Node columns with i >= 1 blanked: plan cells with i = 1 have all four columns blanked.
  m.Mask.assign(3, arofboolM(3, false));
  for (int j = 0; j <= 2; ++j) m.Mask[1][j] = m.Mask[2][j] = true;
  for (bool hide : {false, true}) {
    SCOPED_TRACE(hide);
    arartpoint3d polygons;
    // Level 15 crosses only cells with i = 1 (x 10..20).
    ExtractIsosurface(polygons, 15.0, m.Nodes, f, hide, &m.Mask);
    if (hide) {
      EXPECT_TRUE(polygons.empty());
      continue;
    }
    // Visiting order i = 1 first: cells (1,1,0) -> 0 and (1,0,0) -> 1 produce polygons.
    std::map<double, int> byCell;
    for (const artpoint3d& p : polygons) {
      ++byCell[p[0].value];
      for (size_t k = 1; k < p.size(); ++k) EXPECT_EQ(p[k].value, 0.0);
    }
    EXPECT_EQ(byCell.size(), 2u);
    EXPECT_TRUE(byCell.count(0.0) && byCell.count(1.0));
  }
  // With the blanked cells skipped, the remaining cells are numbered from 0: level 5 crosses i = 0.
  arartpoint3d polygons;
  ExtractIsosurface(polygons, 5.0, m.Nodes, f, true, &m.Mask);
  std::set<double> cells;
  for (const artpoint3d& p : polygons) cells.insert(p[0].value);
  EXPECT_EQ(cells, (std::set<double>{0.0, 1.0}));
}

TEST(Isosurface, ZeroPassesGiveTheEightCellMeansAndLogScaleTheGeometricMean) {
  SmallModel m(3, 2, 2, [](int i, int j, int k) { return 1.0 + i * 7 + j * 3 + k; });
  View3DState state;
  const arararofdoubleM plain = BuildIsosurfaceNodeValues(m.View, state, 0);
  for (int i = 0; i <= 3; ++i)
    for (int j = 0; j <= 2; ++j)
      for (int k = 0; k <= 2; ++k) EXPECT_DOUBLE_EQ(plain[i][j][k], NodeValue(m.View, state, i, j, k));
  // Cells 1 and 100 in halves along x: the node between them mixes four of each.
  SmallModel mix(2, 1, 1, [](int i, int, int) { return i == 0 ? 1.0 : 100.0; });
  state.Colours.ColorMode = kLogScale;
  EXPECT_NEAR(BuildIsosurfaceNodeValues(mix.View, state, 0)[1][0][0], 10.0, 1e-12);
  state.Colours.ColorMode = kLinearScale;
  EXPECT_NEAR(BuildIsosurfaceNodeValues(mix.View, state, 0)[1][0][0], 50.5, 1e-12);
}

TEST(Isosurface, SmoothingPassAveragesSevenNeighbours) {
  SmallModel m(4, 4, 4, [](int i, int, int) { return double(i); });
  View3DState state;
  const arararofdoubleM once = BuildIsosurfaceNodeValues(m.View, state, 1);
  const arararofdoubleM raw = BuildIsosurfaceNodeValues(m.View, state, 0);
  // Interior node (2, 2, 2): the value varies along x only, so four of its six neighbours equal it.
  const double expected = (raw[2][2][2] * 5 + raw[1][2][2] + raw[3][2][2]) / 7;
  EXPECT_DOUBLE_EQ(once[2][2][2], expected);
  // Border node (0, 0, 0): clamped neighbours repeat itself.
  EXPECT_DOUBLE_EQ(once[0][0][0], (raw[0][0][0] * 6 + raw[1][0][0]) / 7);
}

TEST(Isosurface, BuildIsosurfacesFillsEnabledListsOnly) {
  SmallModel m(4, 3, 3, [](int i, int, int) { return i < 2 ? -50.0 : 50.0; });
  View3DState state;
  state.IsosurfaceEnabled = {true, false, true};
  state.IsosurfaceValues = {0.0, 0.0, 1000.0};
  state.IsosurfacePolygons[1] = {artpoint3d(3)};
  BuildIsosurfaces(state, m.View);
  EXPECT_FALSE(state.IsosurfacePolygons[0].empty());
  EXPECT_EQ(state.IsosurfacePolygons[1].size(), 1u);  // kept
  EXPECT_TRUE(state.IsosurfacePolygons[2].empty());   // level above every value
  // The surface between the halves of the block lies at x = 20 by symmetry.
  for (const artpoint3d& p : state.IsosurfacePolygons[0])
    for (const point4d& q : p) EXPECT_NEAR(q.x, 20.0, 1e-9);
}

}  // namespace
}  // namespace pelvanor
