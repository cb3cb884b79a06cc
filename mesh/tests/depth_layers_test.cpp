/*
 * Tests for the depth layers: BuildDepthList makes cumulative layer depths from a first thickness
 * and a ratio, DepthListOf and ShowMaxDepth read them from the form's texts, and BuildNodeDepths
 * hangs the layers under each mesh node, following the ground by a topography coefficient.
 * SlopingSurvey supplies a triangulated survey whose ground rises linearly, so every expected
 * depth can be worked out by hand. Failing inputs must leave the outputs exactly as they were.
 */
#include "mesh/depth_layers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "mesh/station_triangulation.h"
#include "mesh/survey_analysis.h"

namespace pelvanor::mesh {
namespace {

TEST(DepthList, GeometricSeriesMatchesClosedForm) {
  struct Case {
    int N;
    double start, increment;
  };
  for (const Case& c : {Case{10, 1, 1.1}, Case{5, 20, 1.3}, Case{8, 2.5, 1.0}, Case{6, 10, 0.8}}) {
    SCOPED_TRACE(c.increment);
    // The list holds N + 1 depths: 0 at the surface, then the running sum of start * increment^m.
    const arofdoubleM d = BuildDepthList(c.N, c.start, c.increment);
    ASSERT_EQ(d.size(), static_cast<std::size_t>(c.N + 1));
    EXPECT_EQ(d[0], 0);
    EXPECT_EQ(d[1], c.start);
    for (int k = 1; k <= c.N; ++k) {
      // Sum of start * r^m, m = 0..k-1.
      const double closed = c.increment == 1 ? c.start * k
                                             : c.start * (std::pow(c.increment, k) - 1) / (c.increment - 1);
      EXPECT_NEAR(d[k], closed, 1e-12 * closed) << k;
    }
  }
  // With start 1 and ratio 1.1 the third depth is 1 + 1.1 + 1.21 = 3.31.
  EXPECT_NEAR(BuildDepthList(10, 1, 1.1)[3], 3.31, 1e-12);
}

TEST(DepthList, FittedSeriesReproducesFirstThicknessAndTotalDepth) {
  for (const double total : {46.0, 500.0, 5000.0}) {
    SCOPED_TRACE(total);
    int count = 12;
    double first = 5, ratio = 0;
    // The fit may change count and first, so the list is built from the values it returns.
    ASSERT_TRUE(FitGeometricSeries(count, first, total, ratio));
    const arofdoubleM d = BuildDepthList(count, first, ratio);
    EXPECT_DOUBLE_EQ(d[1] - d[0], first);
    EXPECT_LT(std::fabs(d.back() - total) / total, 0.01);
  }
}

// Layers of no or negative thickness, or a first layer above the ground, are refused with the
// field named; a thinning series (increment below 1) is a valid one.
TEST(DepthList, NonsenseStartHeightAndIncrementAreRefusedByName) {
  struct Case {
    const char *start, *increment, *named;
  } cases[] = {
      {"0", "1.1", "\"Start height\""},  {"-5", "1.1", "\"Start height\""}, {"1", "0", "\"Increment\""},
      {"1", "-1.1", "\"Increment\""},    {"x", "1.1", "\"Start height\""},  {"1", "0.8", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " " + c.increment);
    MeshOptions o;
    o.startHeightText = c.start;
    o.incrementText = c.increment;
    // The preset {7} reveals whether a refused input leaves the output untouched.
    arofdoubleM d = {7};
    std::string error;
    EXPECT_EQ(DepthListOf(o, d, error), c.named == nullptr);
    if (c.named) {
      EXPECT_NE(error.find(c.named), std::string::npos) << error;
      EXPECT_EQ(d, arofdoubleM{7});
    } else {
      // Start 1 is taken from the text, and the expected list implies 10 rows from the MeshOptions
      // defaults.
      EXPECT_EQ(d, BuildDepthList(10, 1, 0.8));
    }
  }
}

TEST(DepthList, ZeroStartHeightShowsNoMaximumDepth) {
  MeshOptions o;
  o.startHeightText = "0";
  std::string caption;
  EXPECT_EQ(ShowMaxDepth(o, caption), MissingValue);
  EXPECT_EQ(caption, "Z - axis,  Max depth: *");
  // The defaults give (1.1^10 - 1) / 0.1 = 15.937..., shown rounded to two decimals.
  EXPECT_EQ(ShowMaxDepth(MeshOptions{}, caption), BuildDepthList(10, 1, 1.1)[10]);
  EXPECT_EQ(caption, "Z - axis,  Max depth: 15.94");
}

// Stations on a 100 m grid over 0..400 x 0..400 whose elevation rises 0.1 m per metre of x:
// stored depth z = -(100 + 0.1 x).
MeshState SlopingSurvey() {
  MeshState state;
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 4; ++j) {
      MeshStation s;
      // Working and frame coordinates are set equal, so the ground slope is the same in both.
      s.x = s.wx = 100.0 * i;
      s.y = s.wy = 100.0 * j;
      s.z = -(100 + 0.1 * s.x);
      state.MeshStations.push_back(s);
    }
  // The stations are triangulated before use, since the depth code is handed this state with its
  // triangulation.
  TriangulateStations(state);
  return state;
}

// n x n nodes from (origin, origin), step apart.
ararofcomplexM Grid(int n, double step, double origin = 0) {
  ararofcomplexM mesh(n, arofcomplexM(n));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) mesh[i][j] = {origin + step * i, origin + step * j};
  return mesh;
}

TEST(NodeDepths, FollowSlopingTopography) {
  // Nodes run from 10 to 10 + 8 * 47.5 = 390 on both axes, inside the 0 .. 400 survey.
  const ararofcomplexM mesh = Grid(9, 47.5, 10);  // inside the stations' hull
  MeshOptions o;
  o.topoSmoothness = 0;
  o.zRows = 10;
  const arofdoubleM d = BuildDepthList(10, 1, 1.1);
  LDLState solver;
  for (const char* coeff : {"0", "1", "2"}) {
    SCOPED_TRACE(coeff);
    MeshState state = SlopingSurvey();
    o.topoCoeffText = coeff;
    arararofdoubleM depths;
    std::string error;
    ASSERT_TRUE(BuildNodeDepths(state, mesh, o, solver, depths, error)) << error;
    EXPECT_EQ(state.DepthList, d);
    EXPECT_EQ(state.TopoCoeff, std::atof(coeff));
    ASSERT_EQ(depths.size(), 9u);
    // On the nodes z = -(100 + 0.1 x) is largest, -101, at x = 10, and the flat rows are measured
    // from it.
    const double smax = -101;  // the lowest ground, at x = 10
    for (int i = 0; i < 9; ++i)
      for (int j = 0; j < 9; ++j) {
        const double surface = -(100 + 0.1 * mesh[i][j].re);
        ASSERT_EQ(depths[i][j].size(), 11u);
        EXPECT_NEAR(depths[i][j][0], surface, 1e-9);
        for (int k = 1; k <= 10; ++k) EXPECT_GT(depths[i][j][k], depths[i][j][k - 1]);
        // Coefficient 0 keeps every row parallel to the ground; 1 flattens only the bottom row; 2
        // flattens every row from half the total depth down.
        if (coeff[0] == '0') {  // every row parallel to the surface
          for (int k = 0; k <= 10; ++k) EXPECT_NEAR(depths[i][j][k], surface + d[k], 1e-9);
        } else if (coeff[0] == '1') {  // a flat bottom row
          EXPECT_NEAR(depths[i][j][10], smax + d[10], 1e-9);
        } else {  // flat from half the total depth down
          for (int k = 0; k <= 10; ++k)
            if (d[k] >= d[10] / 2) {
              EXPECT_NEAR(depths[i][j][k], smax + d[k], 1e-9);
            }
        }
      }
  }
}

TEST(NodeDepths, BadInputsLeaveStateUnchanged) {
  LDLState solver;
  MeshState state = SlopingSurvey();
  state.DepthList = {0, 7};
  arararofdoubleM depths{{{1.0}}};
  std::string error;
  MeshOptions zero;
  zero.startHeightText = "0";
  // Each call below fails for its own reason: zero start height, an unreadable coefficient, no
  // nodes, and stations without heights.
  EXPECT_FALSE(BuildNodeDepths(state, Grid(3, 100), zero, solver, depths, error));
  MeshOptions noCoeff;
  noCoeff.topoCoeffText = "x";
  EXPECT_FALSE(BuildNodeDepths(state, Grid(3, 100), noCoeff, solver, depths, error));
  EXPECT_FALSE(BuildNodeDepths(state, {}, MeshOptions{}, solver, depths, error));
  MeshState noHeights;
  MeshStation s;
  s.z = MissingValue;
  noHeights.MeshStations = {s, s};
  EXPECT_FALSE(BuildNodeDepths(noHeights, Grid(3, 100), MeshOptions{}, solver, depths, error));
  EXPECT_EQ(state.DepthList, (arofdoubleM{0, 7}));
  EXPECT_EQ(depths, (arararofdoubleM{{{1.0}}}));
}

}  // namespace
}  // namespace pelvanor::mesh
