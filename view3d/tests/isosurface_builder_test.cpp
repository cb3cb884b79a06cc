#include "view3d/isosurface_builder.h"

#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../platform/tests/python_output.h"
#include "../../platform/tests/temp_folder.h"
#include "test_models.h"
#include "view3d/node_values.h"

namespace pelvanor {
namespace {

using testing::PythonOutput;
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

// One unit cell (corners at 0 or 1 in x, y, z) whose corners are 0 except one raised to 1, cut
// at level 0.5. Plain edges are crossed at their middle; a face or body diagonal from the raised
// corner R is crossed on the half from R to the diagonal's middle M, where the level lies between
// R's value and the mean u of the face (1/4) or of the cell (1/8): R + (0.5 - 1) / (u - 1) (M - R).
TEST(Isosurface, DiagonalsAreCrossedOnTheirHalfTowardsTheFaceOrCellMean) {
  struct Case {
    const char* name;
    int raised;                          // corner C0..C7 set to 1
    std::vector<std::array<double, 3>> points;  // every crossing point of the cell, by hand
  };
  const double t = 2.0 / 3.0, b = 4.0 / 7.0;  // fractions towards M: faces (1/2)/(3/4), body (1/2)/(7/8)
  const Case cases[] = {
      // C7 = (1, 1, 0): plain edges to C3, C4, C6 and the plain k-face diagonal to C0; the face
      // diagonal to C2 (face 1, M = (1, 0.5, 0.5)) and the body diagonal to C1 (M = (0.5, 0.5,
      // 0.5)).
      {"C7 raised",
       7,
       {{1, 0.5, 0},
        {0.5, 1, 0},
        {1, 1, 0.5},
        {0.5, 0.5, 0},
        {1, 1 - t * 0.5, t * 0.5},
        {1 - b * 0.5, 1 - b * 0.5, b * 0.5}}},
      // C6 = (1, 1, 1): plain edges to C2, C5, C7 and the plain k-face diagonal to C1; the face
      // diagonal to C4 (face 2, M = (0.5, 1, 0.5)).
      {"C6 raised",
       6,
       {{1, 0.5, 1},
        {0.5, 1, 1},
        {1, 1, 0.5},
        {0.5, 0.5, 1},
        {1 - t * 0.5, 1, 1 - t * 0.5}}},
  };
  static constexpr int offset[8][3] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0},
                                       {0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<IsoCorner, 8> corners;
    for (int k = 0; k < 8; ++k)
      corners[k] = IsoCorner{double(offset[k][0]), double(offset[k][1]), double(offset[k][2]), k == c.raised ? 1.0 : 0.0};
    arartpoint3d polygons;
    PolygoniseCell(corners, polygons, 0.5);
    ASSERT_FALSE(polygons.empty());
    std::vector<bool> seen(c.points.size(), false);
    for (const artpoint3d& p : polygons)
      for (const point4d& q : p) {
        bool known = false;
        for (std::size_t e = 0; e < c.points.size(); ++e)
          if (std::fabs(q.x - c.points[e][0]) < 1e-12 && std::fabs(q.y - c.points[e][1]) < 1e-12 &&
              std::fabs(q.z - c.points[e][2]) < 1e-12)
            known = seen[e] = true;
        EXPECT_TRUE(known) << "unexpected crossing point " << q.x << ", " << q.y << ", " << q.z;
      }
    for (std::size_t e = 0; e < c.points.size(); ++e)
      EXPECT_TRUE(seen[e]) << "missing crossing point " << e;
  }
}

// Cells of value (k)^2, varying along z only (3 x 2 x 4 cells): the node means are 0, 0.5, 2.5,
// 6.5 and 9 down the layers of nodes, and a smoothing pass gives each node (5 v(k) + v(k - 1) +
// v(k + 1)) / 7: the four plan neighbours equal the node, the depth indices are clamped.
TEST(Isosurface, SmoothingPassTakesBothDepthNeighbours) {
  SmallModel m(3, 2, 4, [](int, int, int k) { return double(k * k); });
  View3DState state;
  const double raw[5] = {0, 0.5, 2.5, 6.5, 9};
  const double once[5] = {0.5 / 7, 5.0 / 7, 19.5 / 7, 44.0 / 7, 60.5 / 7};
  const arararofdoubleM zero = BuildIsosurfaceNodeValues(m.View, state, 0);
  const arararofdoubleM one = BuildIsosurfaceNodeValues(m.View, state, 1);
  for (int i = 0; i <= 3; ++i)
    for (int j = 0; j <= 2; ++j)
      for (int k = 0; k <= 4; ++k) {
        SCOPED_TRACE(::testing::Message() << i << ", " << j << ", " << k);
        EXPECT_NEAR(zero[i][j][k], raw[k], 1e-12);
        EXPECT_NEAR(one[i][j][k], once[k], 1e-12);
      }
  // The level 3 after one pass lies in the node layer 2..3 (19.5 / 7 < 3 < 44 / 7), at the
  // linear fraction along every vertical edge: a flat surface at that depth over the model.
  state.IsosurfaceSmoothness = 1;
  state.IsosurfaceValues = {3.0, 0.0, 0.0};
  BuildIsosurfaces(state, m.View);
  ASSERT_FALSE(state.IsosurfacePolygons[0].empty());
  const double depth = 20 + 10 * (3.0 - once[2]) / (once[3] - once[2]);
  for (const artpoint3d& p : state.IsosurfacePolygons[0])
    for (const point4d& q : p) EXPECT_NEAR(q.z, depth, 1e-9);
  EXPECT_NEAR(TotalArea(state.IsosurfacePolygons[0]), 30.0 * 20.0, 1e-6);
}

// Volume of the region where f < level, bounded by the polygons: each triangle's share by the
// divergence theorem, its normal turned along grad f (outwards, as f grows outwards).
double VolumeInside(const arartpoint3d& polygons, void (*grad)(double, double, double, double[3])) {
  double volume = 0.0;
  for (const artpoint3d& p : polygons)
    for (size_t t = 1; t + 1 < p.size(); ++t) {
      const point4d &a = p[0], &b = p[t], &c = p[t + 1];
      const double u[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, v[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
      double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
      double g[3];
      grad((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3, g);
      const double sign = n[0] * g[0] + n[1] * g[1] + n[2] * g[2] < 0 ? -1.0 : 1.0;
      // (1/3) centroid . (area-weighted normal), the area-weighted normal being n / 2.
      volume += sign * ((a.x + b.x + c.x) * n[0] + (a.y + b.y + c.y) * n[1] + (a.z + b.z + c.z) * n[2]) / 18;
    }
  return volume;
}

// An ellipsoid off the grid's centre, f = (x-a)^2/4 + (y-b)^2 + (z-c)^2 x 2: nonlinear and
// varying along every axis, z the most.
constexpr double Ex = 47, Ey = 52, Ez = 38;
double Ellipsoid(double x, double y, double z) {
  return (x - Ex) * (x - Ex) / 4 + (y - Ey) * (y - Ey) + (z - Ez) * (z - Ez) * 2;
}
void EllipsoidGradient(double x, double y, double z, double g[3]) {
  g[0] = (x - Ex) / 2, g[1] = 2 * (y - Ey), g[2] = 4 * (z - Ez);
}

TEST(Isosurface, EllipsoidVolumeAgreesWithMarchingCubesAndTheClosedForm) {
  // 2 m cells over 100 x 100 x 80 m; level 400: semi-axes 40, 20 and 14.14 m.
  SmallModel m(50, 50, 40, [](int, int, int) { return 0.0; }, 2, 2, 2);
  const arararofdoubleM f = NodeField(m, Ellipsoid);
  const double level = 400;
  arartpoint3d polygons;
  ExtractIsosurface(polygons, level, m.Nodes, f, false, nullptr);
  const double ours = VolumeInside(polygons, EllipsoidGradient);
  const double exact = 4.0 / 3.0 * std::acos(-1.0) * 40 * 20 * std::sqrt(200.0);

  TempFolder folder;
  const std::string grid = folder.File("grid.txt");
  {
    std::ofstream out(grid);
    out.precision(17);
    out << "51 51 41 2 2 2\n";
    for (int k = 0; k <= 40; ++k)
      for (int j = 0; j <= 50; ++j)
        for (int i = 0; i <= 50; ++i) out << f[i][j][k] << "\n";
  }
  const double cubes = std::stod(PythonOutput(std::string(PELVANOR_TEST_DATA) + "/marching_cubes_volume.py",
                                              {grid, "400"}));
  EXPECT_NEAR(ours / cubes, 1.0, 0.02);
  EXPECT_NEAR(ours / exact, 1.0, 0.02);
  EXPECT_NEAR(cubes / exact, 1.0, 0.02);  // the reference itself is sound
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
