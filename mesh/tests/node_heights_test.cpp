/*
 * Checks how node heights are computed from topography points, or from station heights when there
 * are none. One path interpolates over a triangulation, fills the outer nodes and can apply
 * smoothing cycles; the other krigs from a cached point set. Helpers build regular node grids and
 * jittered point sets from a known surface, so results can be compared with that surface. The
 * tests cover exact reproduction of a plane, the error bound on a curved surface, the station
 * fallback, single and missing points, the smoothing rule, kriging thinning, the margin ring and
 * cache reuse.
 */
#include "mesh/node_heights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "mesh/station_triangulation.h"

namespace pelvanor::mesh {
namespace {

using Surface = std::function<double(double, double)>;

// A regular node grid of rows x cols nodes from (x0, y0) with the given steps.
ararofcomplexM NodeGrid(double x0, double y0, double step, int rows, int cols) {
  ararofcomplexM mesh(rows, arofcomplexM(cols));
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) mesh[i][j] = {x0 + step * i, y0 + step * j};
  return mesh;
}

// Scattered topography points over [0, 500]^2 (jittered 25 m grid) with heights of `surface`.
aroffloat3dM ScatteredPoints(const Surface& surface) {
  // A fixed seed keeps the point set, and so every expected value, the same on each run.
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> jitter(-8, 8);
  aroffloat3dM points;
  for (int i = 0; i <= 20; ++i)
    for (int j = 0; j <= 20; ++j) {
      // Jitter of up to 8 m is clamped so border points stay on [0, 500]; there are 21 x 21 = 441
      // points in all.
      const double x = std::clamp(25.0 * i + jitter(rng), 0.0, 500.0);
      const double y = std::clamp(25.0 * j + jitter(rng), 0.0, 500.0);
      points.push_back({x, y, surface(x, y), 0, 0});
    }
  return points;
}

// Fails on any missing height, or on one outside [lo, hi] beyond a 1e-9 slack for rounding.
void ExpectAllFilledWithin(const ararofdoubleM& h, double lo, double hi) {
  for (const arofdoubleM& row : h)
    for (double v : row) {
      ASSERT_FALSE(IsMissing(v));
      ASSERT_GE(v, lo - 1e-9);
      ASSERT_LE(v, hi + 1e-9);
    }
}

TEST(NodeHeights, PlaneIsReproducedInsideAndFilledOutside) {
  // The plane is lowest at (500, 0) with -325 and highest at (0, 500) with -290, the bounds used
  // below.
  const Surface plane = [](double x, double y) { return -(300 + 0.05 * x - 0.02 * y); };
  MeshState state;
  state.TopoPoints = ScatteredPoints(plane);
  // Nodes from -100 to 600: the outer ones lie beyond the points' hull.
  const ararofcomplexM mesh = NodeGrid(-100, -100, 20, 36, 36);
  ararofdoubleM h;
  // The third argument is the number of smoothing cycles, none here.
  ASSERT_TRUE(InterpolateNodeHeights(state, mesh, 0, h));
  ASSERT_EQ(h.size(), 36u);
  ExpectAllFilledWithin(h, plane(500, 0), plane(0, 500));
  for (int i = 0; i < 36; ++i)
    for (int j = 0; j < 36; ++j) {
      const complexM p = mesh[i][j];
      // Exact agreement is required only 30 m or more inside the points' square.
      if (p.re >= 30 && p.re <= 470 && p.im >= 30 && p.im <= 470) {
        ASSERT_NEAR(h[i][j], plane(p.re, p.im), 1e-9) << i << " " << j;
      }
    }
  // One smoothing cycle keeps a plane away from the grid's corners.
  ararofdoubleM smoothed;
  ASSERT_TRUE(InterpolateNodeHeights(state, mesh, 1, smoothed));
  // Node [15][20] sits at (200, 300), well away from the grid's corners.
  EXPECT_NEAR(smoothed[15][20], plane(mesh[15][20].re, mesh[15][20].im), 1e-9);
}

TEST(NodeHeights, ParaboloidWithinTheLinearInterpolationBound) {
  // z = (x^2 + y^2) / 2000 + 50; a triangle with edges up to ~45 m interpolates it within
  // L^2 / 8 * (second derivative 1/1000) ~ 0.26 m.
  const Surface bowl = [](double x, double y) {
    return -((x - 250) * (x - 250) + (y - 250) * (y - 250)) / 2000 - 50;
  };
  MeshState state;
  state.TopoPoints = ScatteredPoints(bowl);
  // Nodes run from 20 to 480 in 10 m steps, inside the points' square.
  const ararofcomplexM mesh = NodeGrid(20, 20, 10, 47, 47);
  ararofdoubleM h;
  LDLState solver;
  // The first field false selects the non-kriging path; the kriging tests below pass true.
  ASSERT_TRUE(ComputeNodeHeights(state, mesh, NodeHeightOptions{false, 0, 0}, solver, h));
  double worst = 0;
  for (int i = 0; i < 47; ++i)
    for (int j = 0; j < 47; ++j)
      worst = std::max(worst, std::fabs(h[i][j] - bowl(mesh[i][j].re, mesh[i][j].im)));
  EXPECT_LT(worst, 0.3);
}

TEST(NodeHeights, StationHeightsWhenThereAreNoTopographyPoints) {
  const Surface plane = [](double x, double y) { return -(10 + 0.1 * x + 0.3 * y); };
  MeshState state;
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= 10; ++j) {
      MeshStation s;
      // j % 3 shifts x by up to 2 m so the stations are not a perfect grid.
      s.x = s.wx = 50.0 * i + (j % 3);
      s.y = s.wy = 50.0 * j;
      // Every station where i + j is a multiple of 7 has a missing height, e.g. (0, 0) and (3, 4);
      // the plane must still be reproduced from the rest.
      s.z = (i + j) % 7 == 0 ? MissingValue : plane(s.wx, s.wy);
      state.MeshStations.push_back(s);
    }
  TriangulateStations(state);
  ASSERT_GT(state.StationTriangleCount, 0);
  const ararofcomplexM mesh = NodeGrid(60, 60, 25, 15, 15);
  ararofdoubleM h;
  ASSERT_TRUE(InterpolateNodeHeights(state, mesh, 0, h));
  for (int i = 0; i < 15; ++i)
    for (int j = 0; j < 15; ++j) ASSERT_NEAR(h[i][j], plane(mesh[i][j].re, mesh[i][j].im), 1e-9);
  // With no topography points, the topography triangle count must equal the station triangle
  // count.
  EXPECT_EQ(state.TopoTriangleCount, state.StationTriangleCount);
}

TEST(NodeHeights, SinglePointExactHitAndNoPoints) {
  MeshState one;
  one.TopoPoints = {{100, 100, -42, 0, 0}};
  ararofdoubleM h;
  // A single point fills all 20 nodes with its height, even after 3 smoothing cycles.
  ASSERT_TRUE(InterpolateNodeHeights(one, NodeGrid(0, 0, 50, 4, 5), 3, h));
  ExpectAllFilledWithin(h, -42, -42);

  MeshState hit;
  hit.TopoPoints = {
      {0, 0, -1, 0, 0}, {100, 0, -2, 0, 0}, {0, 100, -3, 0, 0}, {50.005, 50, -777, 0, 0}};
  // The fourth point lies 0.005 m from node (50, 50), and that node must take -777 exactly rather
  // than a blend.
  ASSERT_TRUE(InterpolateNodeHeights(hit, NodeGrid(0, 0, 50, 3, 3), 0, h));
  EXPECT_EQ(h[1][1], -777);

  MeshState none;
  MeshStation s;
  s.z = MissingValue;
  none.MeshStations = {s, s};
  ararofdoubleM untouched{{5}};
  // With no points and only missing station heights the call fails and leaves the output as it
  // was.
  EXPECT_FALSE(InterpolateNodeHeights(none, NodeGrid(0, 0, 1, 2, 2), 1, untouched));
  EXPECT_EQ(untouched, (ararofdoubleM{{5}}));
}

TEST(SmoothNodeHeights, ConstantKeptAndHandComputedCycle) {
  ararofdoubleM flat(4, arofdoubleM(5, -7.5));
  SmoothNodeHeights(flat, 5);
  for (const arofdoubleM& row : flat)
    for (double v : row) EXPECT_DOUBLE_EQ(v, -7.5);

  ararofdoubleM g{{0, 0, 0}, {0, 9, 0}, {0, 0, 0}};
  SmoothNodeHeights(g, 1);
  // Centre: (2 * 0 / 4 + 9) / 3; edge middles: (0 + 0 + 0) / 3 along the edge... except where
  // the spike is a neighbour along the edge line (it is not); corners: 2 x 2 block means 9 / 4.
  const ararofdoubleM expected{{2.25, 0, 2.25}, {0, 3, 0}, {2.25, 0, 2.25}};
  EXPECT_EQ(g, expected);

  ararofdoubleM unchanged{{1, 2}, {3, 4}};
  // Zero cycles must leave the heights unchanged.
  SmoothNodeHeights(unchanged, 0);
  EXPECT_EQ(unchanged, (ararofdoubleM{{1, 2}, {3, 4}}));
}

TEST(KrigingNodeHeights, ThinningSteps) {
  for (auto [n, step] :
       {std::pair{1000, 1}, {2999, 1}, {3000, 2}, {5000, 2}, {7000, 4}, {9000, 4}}) {
    // The step is 1 below 3000 points, 2 from 3000 up to at least 5000, and 4 at 7000 and 9000.
    EXPECT_EQ(KrigingThinningStep(n), step) << n;
  }
}

TEST(KrigingNodeHeights, PassesThroughThePointsAndStaysInTheirRange) {
  const Surface hill = [](double x, double y) {
    return -100 - 20 * std::exp(-((x - 60) * (x - 60) + (y - 40) * (y - 40)) / 2000);
  };
  MeshState state;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      // Odd columns shift x by 3 m, so the points are not on a perfect grid.
      const double x = 20.0 * i + (j % 2) * 3, y = 20.0 * j;
      state.TopoPoints.push_back({x, y, hill(x, y), 0, 0});
    }
  LDLState solver;
  const NodeHeightOptions options{true, 0, 0};

  // Nodes on the points themselves: the surface interpolates them.
  ararofcomplexM onPoints(6, arofcomplexM(6));
  // Node [i][j] is placed on point 6 * i + j, matching the push order above.
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j)
      onPoints[i][j] = {state.TopoPoints[6 * i + j].x, state.TopoPoints[6 * i + j].y};
  ararofdoubleM h;
  ASSERT_TRUE(ComputeNodeHeights(state, onPoints, options, solver, h));
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(h[i][j], state.TopoPoints[6 * i + j].z, 1e-6);
  // After the call the kriging cache holds 140 entries: the 36 points and 104 more.
  ASSERT_EQ(state.KrigingPoints.size(), 36u + 104u);

  // A wider mesh: every node within the points' height range.
  double zmin = 0, zmax = -1e9;
  // zmin starts at 0, above every height here, so it ends at the lowest point; zmax starts far
  // below.
  for (const float3d& p : state.TopoPoints) {
    zmin = std::min(zmin, p.z);
    zmax = std::max(zmax, p.z);
  }
  ASSERT_TRUE(ComputeNodeHeights(state, NodeGrid(-50, -50, 10, 25, 25), options, solver, h));
  ExpectAllFilledWithin(h, zmin, zmax);

  // The cache is reused until emptied.
  const ararofdoubleM first = h;
  // Heights drop by 10, but the cached points are used, so the result stays the same until
  // KrigingPoints is cleared.
  for (float3d& p : state.TopoPoints) p.z -= 10;
  ASSERT_TRUE(ComputeNodeHeights(state, NodeGrid(-50, -50, 10, 25, 25), options, solver, h));
  EXPECT_EQ(h, first);
  state.KrigingPoints.clear();
  ASSERT_TRUE(ComputeNodeHeights(state, NodeGrid(-50, -50, 10, 25, 25), options, solver, h));
  EXPECT_NE(h, first);
}

TEST(KrigingNodeHeights, MarginRingCopiesItsInnerNeighbours) {
  MeshState state;
  // 12 points on a 4 x 3 grid, 10 m by 15 m apart, each with its own height.
  for (int k = 0; k < 12; ++k)
    state.TopoPoints.push_back({10.0 * (k % 4), 15.0 * (k / 4), -50.0 - k, 0, 0});
  LDLState solver;
  ararofdoubleM h;
  // 8 x 9 nodes from (-5, -5) in 5 m steps; each outer-ring node repeats an inner neighbour:
  // corner [0][0] equals [1][1], and edge [0][4] equals [1][4].
  ASSERT_TRUE(KrigingNodeHeights(state, NodeGrid(-5, -5, 5, 8, 9), 1, 0, solver, h));
  EXPECT_EQ(h[0][0], h[1][1]);
  EXPECT_EQ(h[0][4], h[1][4]);
  EXPECT_EQ(h[7][8], h[6][7]);
  EXPECT_EQ(h[3][8], h[3][7]);

  MeshState none;
  // With no points at all, kriging fails.
  EXPECT_FALSE(KrigingNodeHeights(none, NodeGrid(0, 0, 1, 3, 3), 0, 0, solver, h));
}

}  // namespace
}  // namespace pelvanor::mesh
