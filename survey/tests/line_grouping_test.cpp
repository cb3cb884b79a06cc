#include "survey/line_grouping.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pelvanor;
using namespace pelvanor::survey;

namespace {

// A fixed pseudo-random jitter in [-amplitude, amplitude].
struct Jitter {
  unsigned state = 12345;
  double operator()(double amplitude) {
    state = state * 1103515245u + 12345u;
    return amplitude * (((state >> 8) % 2001) / 1000.0 - 1.0);
  }
};

// Lines of stations, line by line in the order given: along x (eastWest) at the given y values,
// or along y at the given x values.
arofcomplexM Survey(const std::vector<double>& positions, bool eastWest, int stations, double spacing,
                    double jitter, double start = 0) {
  Jitter j;
  arofcomplexM points;
  for (double c : positions)
    for (int s = 0; s < stations; ++s) {
      const double along = start + spacing * s + j(jitter), across = c + j(jitter);
      points.push_back(eastWest ? complexM{along, across} : complexM{across, along});
    }
  return points;
}

// Line i holds exactly the stations of survey line order[i] (stations per line in a row).
void ExpectLines(const GroupingResult& r, const std::vector<int>& order, int stations) {
  ASSERT_EQ(r.groups.size(), order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(r.groups[i].size(), static_cast<std::size_t>(stations));
    for (int m : r.groups[i]) EXPECT_EQ(m / stations, order[i]);
  }
}

}  // namespace

TEST(LineGrouping, EastWestLinesNumberedSouthToNorth) {
  // Given north first: the lines come back south to north, each drawn west to east.
  const auto points = Survey({120, 90, 60, 30, 0}, true, 15, 10, 0.4);
  const GroupingResult r = CreateLinesAuto(points);
  ExpectLines(r, {4, 3, 2, 1, 0}, 15);
  for (const auto& l : r.polylines) EXPECT_LT(l[0].re, l[1].re);
}

TEST(LineGrouping, NorthSouthLinesNumberedWestToEast) {
  const auto points = Survey({90, 60, 30, 0}, false, 12, 10, 0.4);
  const GroupingResult r = CreateLinesAuto(points);
  ExpectLines(r, {3, 2, 1, 0}, 12);
  // North-south lines get their northern node first (|dy| > |dx| swaps the pair).
  for (const auto& l : r.polylines) EXPECT_GT(l[0].im, l[1].im);
}

TEST(LineGrouping, EastWestLinesBeforeNorthSouthOnes) {
  arofcomplexM points = Survey({300, 360, 420}, false, 12, 10, 0.2, 0);
  const arofcomplexM eastWest = Survey({60, 0}, true, 12, 10, 0.2, 0);
  points.insert(points.end(), eastWest.begin(), eastWest.end());
  const GroupingResult r = CreateLinesAuto(points);
  ExpectLines(r, {4, 3, 0, 1, 2}, 12);
}

TEST(LineGrouping, SampleGridGivesItsTenLines) {
  // The sample survey: 10 lines of 21 stations, 10 m apart along x, 20 m across.
  const auto points = Survey({0, 20, 40, 60, 80, 100, 120, 140, 160, 180}, true, 21, 10, 0);
  ExpectLines(CreateLinesAuto(points), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 21);
}

TEST(LineGrouping, MergedStationFollowsItsRepresentative) {
  arofcomplexM points = Survey({0, 40}, true, 8, 10, 0);
  points.push_back({30.2, 0.1});  // within sqrt(0.1) of station 3
  points.push_back({30.1, 0.0});  // also merged into station 3: ends before the first one
  const GroupingResult r = CreateLinesAuto(points);
  ASSERT_EQ(r.groups.size(), 2u);
  const arofintM& first = r.groups[0];
  ASSERT_EQ(first.size(), 10u);
  const auto at = std::find(first.begin(), first.end(), 3) - first.begin();
  EXPECT_EQ(first[at + 1], 17);
  EXPECT_EQ(first[at + 2], 16);
}

TEST(LineGrouping, TooFewStationsGiveNoLine) {
  for (const arofcomplexM& points : {arofcomplexM{}, arofcomplexM{{0, 0}, {10, 0}}}) {
    SCOPED_TRACE(points.size());
    EXPECT_EQ(GroupByNeighbourChains(points, 0).score, kNoGrouping);
    EXPECT_EQ(GroupByNeighbourChains(points, 1).score, kNoGrouping);
    EXPECT_EQ(GroupByFittedLines(points).score, kNoGrouping);
  }
  // Three stations of which two merge are two working stations: no line.
  for (const arofcomplexM& points : {arofcomplexM{}, arofcomplexM{{0, 0}, {10, 0}}, arofcomplexM{{0, 0}, {0.1, 0}, {10, 0}}})
    EXPECT_TRUE(CreateLinesAuto(points).groups.empty());
  // Three collinear stations are a line.
  const GroupingResult three = CreateLinesAuto({{0, 0}, {10, 0}, {20, 0}});
  ASSERT_EQ(three.groups.size(), 1u);
  EXPECT_EQ(three.groups[0].size(), 3u);
  EXPECT_EQ(three.polylines[0], (arofcomplexM{{0, 0}, {20, 0}}));
}

TEST(LineGrouping, GroupMisfitAgainstLeastSquares) {
  // References from numpy.linalg.lstsq of y = a + b x and the mean perpendicular distance.
  LineFit fit;
  EXPECT_NEAR(GroupMisfit({{0, 0}, {1, 1.2}, {2, 1.9}, {3, 3.3}, {4, 3.8}}, fit), 0.12058900221539362, 1e-12);
  EXPECT_NEAR(fit.a, 0.1, 1e-12);
  EXPECT_NEAR(fit.b, 0.97, 1e-12);
  EXPECT_FALSE(fit.vertical);
  // A mean distance of 0.006 is raised to the floor 0.1.
  EXPECT_EQ(GroupMisfit({{0, 0}, {10, 0.01}, {20, -0.01}, {30, 0}}, fit), 0.1);
  EXPECT_NEAR(fit.b, -0.0002, 1e-12);
  // Every x equal: fitted as x = a + b y.
  EXPECT_EQ(GroupMisfit({{5, 0}, {5, 10}, {5, 25}}, fit), 0.1);
  EXPECT_TRUE(fit.vertical);
  EXPECT_NEAR(fit.a, 5, 1e-9);
  EXPECT_NEAR(fit.b, 0, 1e-9);
  // A steep line with scattered x is fitted as x = a + b y too (numpy.linalg.lstsq: a = 0.1,
  // b = 0.0097, mean distance 0.16799209699769066).
  EXPECT_NEAR(GroupMisfit({{0, 0}, {1.2, 100}, {1.9, 200}, {3.3, 300}, {3.8, 400}}, fit), 0.16799209699769066, 1e-12);
  EXPECT_TRUE(fit.vertical);
  EXPECT_NEAR(fit.b, 0.0097, 1e-12);
}

TEST(LineGrouping, LinkAngleFoldsDirections) {
  EXPECT_NEAR(LinkAngle({10, 0}, {0, 0}, {-10, 0}), 0, 1e-9);
  EXPECT_NEAR(LinkAngle({10, 0}, {0, 0}, {0, 10}), 90, 1e-9);
  EXPECT_NEAR(LinkAngle({10, 0}, {0, 0}, {-10, 10}), 45, 1e-9);
}
