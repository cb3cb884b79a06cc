/*
 * Checks the helpers behind the data map, line profile, line graph and survey point views against
 * small hand-built point sets. Each test builds points with Point, calls a helper and compares the
 * output entry by entry, so the expected vectors also fix the order of the results. Labels and
 * Index fields refer to positions in the input vector, which is why each input is listed in a
 * fixed order.
 */
#include "app/data_views.h"

#include <gtest/gtest.h>

#include "data/obs_settings.h"

namespace {

using namespace pelvanor;
using data::obspoint;
using data::tdata;

obspoint Point(double x, double y, double observed, double calculated, int line = 0, double position = 0,
               double weight = 1) {
  obspoint p = data::NewObsPoint(x, y);
  p[data::kSlotObserved] = observed;
  p[data::kSlotCalculated] = calculated;
  p[data::kSlotPosition] = position;
  p[data::kSlotWeight] = weight;
  p.SetLineNumber(line);
  return p;
}

TEST(DataMapPoints, ValueKindsDuplicatesAndMissingObservedValues) {
  // Point 1 shares point 0's place, point 2 has no observed value.
  const tdata points = {Point(0, 0, 5, 2), Point(0, 0, 9, 9), Point(10, 0, MissingValue, 7), Point(0, 10, 1, 4)};
  struct Case {
    int kind;
    std::vector<std::string> labels;
    std::vector<double> values;
  };
  // Labels are input indices as text. The observed and misfit views drop point 2, which has no
  // observed value, and point 1, which shares point 0's place (the first is kept); the calculated
  // view keeps point 2. Misfit expects 3 both for point 0 (5 − 2) and for point 3 (1 − 4), so it
  // shows the size of the difference.
  const Case cases[] = {
      {kObservedView, {"0", "3"}, {5, 1}},
      {kCalculatedView, {"0", "2", "3"}, {2, 7, 4}},
      {kMisfitView, {"0", "3"}, {3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const auto shown = DataMapPoints(points, c.kind);
    // ASSERT rather than EXPECT, so the loop below never indexes past a shorter result.
    ASSERT_EQ(shown.size(), c.labels.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i].Label, c.labels[i]);
      EXPECT_DOUBLE_EQ(shown[i].Value, c.values[i]);
    }
  }
}

TEST(DataMapPoints, WithoutObservedDataTheViewsShowCalculatedValues) {
  // With no observed data, both the observed and the misfit view fall back to the calculated one;
  // field 0 reads as magnetic and field 1 as gravity in the titles.
  EXPECT_EQ(ShownViewKind(kObservedView, false), kCalculatedView);
  EXPECT_EQ(ShownViewKind(kMisfitView, false), kCalculatedView);
  EXPECT_EQ(ShownViewKind(kMisfitView, true), kMisfitView);
  EXPECT_EQ(DataMapTitle(0, kCalculatedView), "Calculated magnetic data");
  EXPECT_EQ(DataMapTitle(1, kObservedView), "Observed gravity data");
  EXPECT_EQ(DataMapTitle(1, kMisfitView), "Misfit gravity data");
  // Colour-bar titles are font markup strings and are compared as whole text.
  EXPECT_EQ(DataMapColorBarTitle(1, kObservedView), "<font name=arial>G<font name=arial size=-3>obs");
  EXPECT_EQ(DataMapColorBarTitle(0, kMisfitView), "<font name=symbol>D<font name=arial>T");
}

TEST(LineProfile, WeightBarsFollowTheWeight) {
  const struct {
    double weight, length;
  } cases[] = {{1, 0}, {0.5, 1}, {0.25, 3}, {1.0 / 101, 100}, {0.001, 100}, {0, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.weight);
    EXPECT_NEAR(WeightBarLength(c.weight), c.length, 1e-12);
  }
  const tdata points = {Point(0, 0, 10, 11, 3, 0, 0.5), Point(5, 0, MissingValue, 12, 3, 5), Point(0, 9, 1, 1, 4)};
  const auto profile = LineProfile(points, {3, 4}, 0, true);
  ASSERT_EQ(profile.Observed.size(), 1u);
  EXPECT_DOUBLE_EQ(profile.Observed[0].Low, 9.5);
  EXPECT_DOUBLE_EQ(profile.Observed[0].High, 10.5);
  EXPECT_EQ(profile.Observed[0].Index, 0);
  ASSERT_EQ(profile.Calculated.size(), 2u);  // the calculated curve takes every point of the line
  EXPECT_DOUBLE_EQ(profile.Calculated[1].Position, 5);
  // With the last argument false, no observed bars are built at all.
  EXPECT_TRUE(LineProfile(points, {3, 4}, 0, false).Observed.empty());
}

TEST(LineProfile, AFieldWithoutLinesShowsAnEmptyProfile) {
  const tdata points = {Point(0, 0, 10, 11, 0)};
  // With an empty line list, no index, in range or not, selects a line, so both curves stay empty.
  for (int line : {0, -1, 5}) {
    const auto profile = LineProfile(points, {}, line, true);
    EXPECT_TRUE(profile.Observed.empty());
    EXPECT_TRUE(profile.Calculated.empty());
  }
  // Field 1 gives the unit mG and field 0 the unit nT; the line name is appended as given, even
  // when empty.
  EXPECT_EQ(ProfileTitle(1, ""), "Gravity data, mG,  line: ");
  EXPECT_EQ(ProfileTitle(0, "7"), "Magnetic data, nT,  line: 7");
}

TEST(LineGraphPoints, StableOrderAlongTheLineWithoutPointsOnNoLine) {
  tdata points = {Point(0, 0, 1, 10, 1, 30), Point(1, 0, 2, 20, 0, 5),  Point(2, 0, 3, 30, 1, 10),
                  Point(3, 0, 4, 40, -100, 0), Point(4, 0, 5, 50, 1, 10), Point(5, 0, 6, 60, 7, 0)};
  // The count 2 makes one list for each of the line numbers 0 and 1; line numbers outside that
  // range (−100 and 7) get no list.
  LineGraphLines lines = LineGraphPointLists(points, 2);
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_EQ(lines[0].size(), 1u);
  EXPECT_EQ(lines[0][0].Index, 1);
  // Equal positions keep their order; -100 and the number outside the list (7) are on no line.
  ASSERT_EQ(lines[1].size(), 3u);
  // Points 2 and 4 share position 10 and keep their input order; point 0, at position 30, comes
  // last.
  EXPECT_EQ(lines[1][0].Index, 2);
  EXPECT_EQ(lines[1][1].Index, 4);
  EXPECT_EQ(lines[1][2].Index, 0);

  // In the misfit view Value takes the observed value and Second the calculated one (1 and 10 for
  // point 0). The calculated view puts the calculated value in Value and sets Second to
  // MissingValue.
  FillLineGraphValues(lines, points, kMisfitView);
  EXPECT_DOUBLE_EQ(lines[1][2].Value, 1);
  EXPECT_DOUBLE_EQ(lines[1][2].Second, 10);
  FillLineGraphValues(lines, points, kCalculatedView);
  EXPECT_DOUBLE_EQ(lines[1][2].Value, 10);
  EXPECT_EQ(lines[1][2].Second, MissingValue);

  // Each line number comes back once, in ascending order, including those that got no list above.
  EXPECT_EQ(DistinctLineNumbers(points), (arofintM{-100, 0, 1, 7}));
}

TEST(SurveyPoints, SensorDepthsAndTheCurrentLineFlag) {
  arofdoubleM settings;
  // Settings start from LoadObsSettings with an empty input before the gravimeter elevation is set
  // to 1.5.
  data::LoadObsSettings(settings, {});
  settings[data::kObsGravimeterElevation] = 1.5;
  obspoint own = Point(0, 0, 1, 1, 2);
  own[data::kSlotSurface] = 10;
  own[data::kSlotOwnHeight] = 4;
  obspoint surface = Point(1, 0, 1, 1, 3);
  surface[data::kSlotSurface] = 10;
  surface[data::kSlotOwnHeight] = MissingValue;
  auto marks = SurveyPointMarks({own, surface}, 1, settings, {2, 3}, 1);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_DOUBLE_EQ(marks[0].z, 6);    // surface minus own height
  EXPECT_DOUBLE_EQ(marks[1].z, 8.5);  // surface minus the gravimeter elevation
  EXPECT_EQ(marks[0].Flag, 0.0);
  EXPECT_EQ(marks[1].Flag, 1.0);
  settings[data::kObsGravConstantLevel] = 1;
  // With a constant level set, the depth no longer follows the surface value of 10, and the same
  // point gives −1.5. An empty line list with index 0 is accepted.
  EXPECT_DOUBLE_EQ(SurveyPointMarks({surface}, 1, settings, {}, 0)[0].z, -1.5);  // constant level
}

TEST(CurrentLine, MarksAndThePlaneTrace) {
  const tdata points = {Point(0, 0, 1, 1, 5, 20), Point(1, 0, 1, 1, 5, 10), Point(2, 0, 1, 1, 6, 0),
                        Point(3, 0, 1, 1, 5, 10)};
  const auto marks = CurrentLinePoints(points, {5, 6}, 0);
  EXPECT_EQ(marks.Points.size(), 3u);
  EXPECT_EQ(marks.NamedPoint, 1);  // the first of the smallest positions
  // Index 2 is past the two-entry line list, so no point is named.
  EXPECT_EQ(CurrentLinePoints(points, {5, 6}, 2).NamedPoint, -1);

  // A 3 × 2 grid of nodes, each a pair of float3d at depths 0 and 5, with x = 10·i and y = 20·j.
  arararoffloat3dM nodes(3, araroffloat3dM(2, aroffloat3dM(2)));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) nodes[i][j] = {float3d{10.0 * i, 20.0 * j, 0, 0, 0}, float3d{10.0 * i, 20.0 * j, 5, 0, 0}};
  // Direction 0 with index 1 walks the first grid index at j = 1, giving x, y pairs. Direction 1
  // with index 2 walks j at i = 2. Direction 2, and index 3 (past the three values of i), both
  // give an empty trace.
  EXPECT_EQ(PlaneTrace(nodes, 0, 1), (std::vector<complexM>{{0, 20}, {10, 20}, {20, 20}}));
  EXPECT_EQ(PlaneTrace(nodes, 1, 2), (std::vector<complexM>{{20, 0}, {20, 20}}));
  EXPECT_TRUE(PlaneTrace(nodes, 2, 0).empty());
  EXPECT_TRUE(PlaneTrace(nodes, 1, 3).empty());
}

}  // namespace
