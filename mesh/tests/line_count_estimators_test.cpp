/*
 * Checks the three line-count estimators, and the rule that reconciles them, on synthetic station
 * surveys whose true line and station counts are known. FrameSurvey builds stations directly in
 * frame coordinates and triangulates them, and Extents takes their bounding frame. Each estimator
 * then runs on the same state and frame, so its nu and nv outputs can be compared with lines - 1
 * and perLine - 1 gaps. Separate tests pin the peak finder, the stable index sort and the rule
 * table that turns a triangle, a spectral and an occupancy count into one step with a low/high
 * range.
 */
#include "mesh/line_count_estimators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "mesh/station_triangulation.h"

namespace pelvanor::mesh {
namespace {

// Stations already in the mesh frame: `lines` lines along v, `lineSpacing` apart in u, with
// `perLine` stations `stationSpacing` apart; triangulated at the same positions.
MeshState FrameSurvey(int lines, double lineSpacing, int perLine, double stationSpacing) {
  MeshState state;
  for (int l = 0; l < lines; ++l)
    for (int k = 0; k < perLine; ++k) {
      MeshStation s;
      // x is set together with wx, and y with wy, so the mesh-frame and working coordinates
      // coincide: u runs across the lines and v along them.
      s.x = s.wx = 100 + l * lineSpacing;
      s.y = s.wy = -50 + k * stationSpacing;
      s.z = -10;
      state.MeshStations.push_back(s);
    }
  // Triangulated here so every estimator sees triangle data as well as the stations.
  TriangulateStations(state);
  return state;
}

struct Frame {
  double umin, umax, vmin, vmax;
};

Frame Extents(const MeshState& state) {
  // Starts from inverted sentinel bounds so the first station sets all four; an empty state would
  // return them unchanged.
  Frame f{1e30, -1e30, 1e30, -1e30};
  for (const MeshStation& s : state.MeshStations) {
    f.umin = std::min(f.umin, s.x);
    f.umax = std::max(f.umax, s.x);
    f.vmin = std::min(f.vmin, s.y);
    f.vmax = std::max(f.vmax, s.y);
  }
  return f;
}

TEST(LineCountEstimators, RegularLinesGiveTheirCounts) {
  struct Case {
    int lines;
    double lineSpacing;
    int perLine;
    double stationSpacing;
  };
  for (const Case& c : {Case{8, 100, 41, 10}, Case{12, 50, 21, 25}, Case{5, 200, 61, 5}}) {
    SCOPED_TRACE(std::to_string(c.lines) + " lines");
    const MeshState state = FrameSurvey(c.lines, c.lineSpacing, c.perLine, c.stationSpacing);
    const Frame f = Extents(state);
    int nu = 0, nv = 0;
    // nu and nv are outputs; on a regular grid the triangle estimate must be exact in both
    // directions.
    TriangleLineCounts(state, nu, nv, f.umin, f.umax, f.vmin, f.vmax);
    EXPECT_EQ(nu, c.lines - 1);
    EXPECT_EQ(nv, c.perLine - 1);
    arofintM uc, vc;
    // Besides its best count, the spectral estimator fills candidate lists uc and vc; only the u
    // list is required to contain the true gap count.
    SpectralLineCounts(state, nu, nv, uc, vc, f.umin, f.umax, f.vmin, f.vmax);
    EXPECT_EQ(nu, c.lines - 1);
    EXPECT_NE(std::find(uc.begin(), uc.end(), c.lines - 1), uc.end());
    OccupancyLineCounts(state, nu, nv, f.umin, f.umax, f.vmin, f.vmax);
    EXPECT_EQ(nu, c.lines - 1);
    // Along the lines the occupancy score also favours half the count; its weighted correction
    // lands next to the count (39 for 40 gaps, checked with a separate script).
    EXPECT_NEAR(nv, c.perLine - 1, 1);

    // stepU is the u range over the chosen count: in the first case 700 / 7 = 100, the line
    // spacing.
    const LineCountReconciliation r =
        ReconcileLineCounts(state, MeshType::Regular, f.umin, f.umax, f.vmin, f.vmax);
    EXPECT_NEAR(r.stepU, c.lineSpacing, 1e-9);
    EXPECT_EQ(r.nu, c.lines - 1);
    // uLow and uHigh only have to bracket the true count, not equal it.
    EXPECT_LE(r.uLow, c.lines - 1);
    EXPECT_GE(r.uHigh, c.lines - 1);
  }
}

TEST(LineCountEstimators, TooFewTrianglesGiveNoTriangleEstimate) {
  MeshState state;
  for (int k = 0; k < 10; ++k) {
    MeshStation s;
    s.x = s.wx = k * 10.0;
    s.y = s.wy = k * 5.0;  // all on one line: no triangle
    s.z = 0;
    state.MeshStations.push_back(s);
  }
  TriangulateStations(state);
  int nu = 0, nv = 0;
  // With collinear stations there are no triangles, so both counts come back as the
  // kNoTriangleEstimate marker instead of a number.
  TriangleLineCounts(state, nu, nv, 0, 90, 0, 45);
  EXPECT_EQ(nu, kNoTriangleEstimate);
  EXPECT_EQ(nv, kNoTriangleEstimate);
}

TEST(FindSpectralPeaks, EmptyDensityHasNoPeak) {
  arofintM candidates{5};
  // An all-zero density gives 1, and the candidate list, which started with one entry, is cleared.
  EXPECT_EQ(FindSpectralPeaks(arofdoubleM(1024, 0.0), candidates), 1);
  EXPECT_TRUE(candidates.empty());
}

TEST(FindSpectralPeaks, PeriodicDensityGivesItsFrequency) {
  // A smooth periodic density with 9 periods over the 1024 bins.
  arofdoubleM density(1024);
  // Adding 1 keeps the density non-negative; the reported peak must be frequency 9, not the
  // constant term.
  for (int k = 0; k < 1024; ++k) density[k] = 1 + std::cos(2 * std::numbers::pi * 9 * k / 1024.0);
  arofintM candidates;
  EXPECT_EQ(FindSpectralPeaks(density, candidates), 9);
  ASSERT_FALSE(candidates.empty());
  EXPECT_EQ(candidates.front(), 9);
}

TEST(SortIndexByValue, AscendingEqualValuesByIndex) {
  for (int n : {6, 150}) {
    arofdoubleM values(n);
    // (k * 7) % 5 cycles through 0..4 out of order with many ties, e.g. k = 0..5 gives 0, 2, 4, 1,
    // 3, 0.
    for (int k = 0; k < n; ++k) values[k] = (k * 7) % 5;
    arofintM order;
    SortIndexByValue(values, order);
    ASSERT_EQ(static_cast<int>(order.size()), n);
    for (int k = 1; k < n; ++k) {
      // Values must ascend, and equal values must keep their index order, so the sort has to be
      // stable.
      ASSERT_TRUE(values[order[k - 1]] < values[order[k]] ||
                  (values[order[k - 1]] == values[order[k]] && order[k - 1] < order[k]));
    }
  }
}

TEST(ReconcileAxisCounts, RuleTable) {
  struct Case {
    std::string name;
    int t, s, o;
    MeshType type;
    double step;
    int low, high;
  };
  // r is the axis range; each expected step is r divided by a count, e.g. when all agree at 10 it
  // is 600 / 10 = 60.
  const double r = 600;
  // Step examples: 30 is 600 / 20 when spectrum and triangles agree, 600 / 41 follows occupancy
  // when triangles and occupancy agree, and 2 * r / 20 equals r / 10, the spectral count, when
  // occupancy doubles it. General raises the high bound from 22 to 31 when occupancy is 30, and
  // when nothing agrees the bounds are the smallest and largest of the three counts, 7 and 50.
  const Case cases[] = {
      {"all agree", 10, 10, 10, MeshType::Regular, 60, 10, 10},
      {"spectrum and triangles", 21, 20, 5, MeshType::Regular, 30, 19, 22},
      {"spectrum and triangles, General", 21, 20, 30, MeshType::General, 30, 19, 31},
      {"spectrum and occupancy", kNoTriangleEstimate, 20, 21, MeshType::Regular, 30, 19, 22},
      {"triangles and occupancy", 40, 7, 41, MeshType::Regular, 600.0 / 41, 39, 42},
      {"occupancy twice the spectrum", kNoTriangleEstimate, 10, 20, MeshType::Regular, 2 * r / 20,
       10, 20},
      {"triangles half the spectrum, near occupancy", 12, 24, 13, MeshType::Regular, 2 * r / 24, 12,
       24},
      {"triangles half the spectrum, far from occupancy", 12, 24, 30, MeshType::Regular, 2 * r / 48,
       12, 30},
      {"nothing agrees", 50, 7, 23, MeshType::Regular, 2 * r / 30, 7, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case uses the same r; the tight tolerance on step holds because each expected step is
    // a plain quotient.
    const AxisReconciliation a = ReconcileAxisCounts(c.t, c.s, c.o, r, c.type);
    EXPECT_NEAR(a.step, c.step, 1e-12);
    EXPECT_EQ(a.low, c.low);
    EXPECT_EQ(a.high, c.high);
  }
}

}  // namespace
}  // namespace pelvanor::mesh
