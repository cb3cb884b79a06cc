/*
 * Checks the observation settings: LoadObsSettings fills or pads the 25-value vector, SensorDepth
 * picks a sensor's depth, ShowObsSettings and ApplyObsSettings carry the vector to a dialog view
 * and back, and the background helpers derive a dc shift. ApplyFixture runs the show, edit and
 * apply round that the dialog tests share, and counts the questions ApplyObsSettings asks.
 */
#include "data/obs_settings.h"

#include <gtest/gtest.h>

#include <vector>

namespace pelvanor::data {
namespace {

tdata PointsWithObserved(const std::vector<double>& values) {
  tdata points;
  for (double v : values) {
    obspoint p = NewObsPoint(0, 0);
    p[kSlotObserved] = v;
    points.push_back(p);
  }
  return points;
}

tdata PointsWithHeights(const std::vector<double>& heights) {
  // The observed values are all 1, so only the own heights differ.
  tdata points = PointsWithObserved(std::vector<double>(heights.size(), 1.0));
  for (std::size_t i = 0; i < heights.size(); ++i) points[i][kSlotOwnHeight] = heights[i];
  return points;
}

TEST(ObsSettings, NewVectorGuessesTotalFieldAndFillsDefaults) {
  // The first case averages the three values other than the missing one, 150500 / 3, into the
  // incident field and sets the add flag; small values and no values leave the flag at 0 and the
  // field at 50000.
  struct Case {
    std::vector<double> observed;
    double add, incident;
  } cases[] = {
      {{48000, 52000, 50500, MissingValue}, 1.0, 50166.666666666664},
      {{-200, 300, 50}, 0.0, 50000.0},
      {{}, 0.0, 50000.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.observed.size());
    arofdoubleM s;
    LoadObsSettings(s, PointsWithObserved(c.observed));
    ASSERT_EQ(s.size(), 25u);
    EXPECT_EQ(s[kObsAddIncidentField], c.add);
    EXPECT_DOUBLE_EQ(s[kObsIncidentField], c.incident);
    EXPECT_EQ(s[kObsGravimeterElevation], 0.1);
    EXPECT_EQ(s[kObsMagnetometerElevation], 2.0);
    for (int i : {1, 3, 5, 8, 10, 11, 12, 13, 14, 15}) EXPECT_EQ(s[i], 0.0) << i;
    for (int i : {0, 4, 6, 7, 16, 17, 20, 21, 22, 23, 24}) EXPECT_EQ(s[i], MissingValue) << i;
  }
}

TEST(ObsSettings, ShortVectorFromAFileIsNormalisedAndKeepsItsValues) {
  // A short vector of eleven 7s: slots below 11 keep their 7, and the later slots get their
  // defaults.
  arofdoubleM s(11, 7.0);
  LoadObsSettings(s, {});
  ASSERT_EQ(s.size(), 25u);
  EXPECT_EQ(s[kObsIncidentField], 7.0);
  EXPECT_EQ(s[kObsMagDataType], 0.0);
  EXPECT_EQ(s[kObsMagnetometerElevation], 2.0);
}

TEST(ObsSettings, PointHeightsVary) {
  EXPECT_FALSE(PointHeightsVary(PointsWithHeights({5})));
  EXPECT_FALSE(PointHeightsVary(PointsWithHeights({5, 5, 5})));
  // A missing height among equal ones counts as varying.
  EXPECT_TRUE(PointHeightsVary(PointsWithHeights({5, 5, MissingValue})));
}

TEST(ObsSettings, SensorDepthRules) {
  arofdoubleM s;
  LoadObsSettings(s, {});
  struct Case {
    int field;
    double surface, ownHeight, constantLevel, expected;
  } cases[] = {
      {kMagneticField, -100, 3, 0, -103},            // own height
      {kMagneticField, -100, 3, 1, -103},            // own height wins over constant level
      {kMagneticField, -100, MissingValue, 1, -2},   // constant level: minus the elevation
      {kMagneticField, -100, MissingValue, 0, -102}, // surface minus the elevation
      {kGravityField, -100, MissingValue, 0, -100.1},
      {kGravityField, 50, MissingValue, 1, -0.1},
  };
  // An own height, when present, is taken from the surface. Otherwise a constant level gives minus
  // the sensor elevation, and no level gives the surface minus that elevation, for example -100 -
  // 0.1 = -100.1 for gravity.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    obspoint p = NewObsPoint(0, 0);
    p[kSlotSurface] = c.surface;
    p[kSlotOwnHeight] = c.ownHeight;
    // Both constant-level flags are set, so each case's field reads its own.
    s[kObsMagConstantLevel] = s[kObsGravConstantLevel] = c.constantLevel;
    EXPECT_DOUBLE_EQ(SensorDepth(p, c.field, s), c.expected);
  }
}

struct ApplyFixture {
  arofdoubleM s;
  ObsPointSets points;
  ObsSettingsView view;
  int questions = 0;
  // The view is shown from the default settings, so an apply without edits compares against them.
  ApplyFixture() {
    LoadObsSettings(s, {});
    view = ShowObsSettings(s);
  }
  bool Apply(bool answer) {
    // The callback checks that the question is the own-heights one, counts it and returns the
    // case's answer.
    return ApplyObsSettings(view, s, points, [&](const std::string& q) {
      EXPECT_EQ(q, kRemoveHeightsQuestion);
      ++questions;
      return answer;
    });
  }
};

TEST(ObsSettings, UnchangedDialogChangesNothing) {
  ApplyFixture f;
  const arofdoubleM before = f.s;
  // Apply returns whether the response changed; without edits, the only write is the invert slot.
  EXPECT_FALSE(f.Apply(true));
  arofdoubleM expected = before;
  expected[kObsDcShiftInvert] = 0.0;  // the ticked "Invert" box is now stored
  EXPECT_EQ(f.s, expected);
  EXPECT_TRUE(ShowObsSettings(f.s).InvertTicked);
}

TEST(ObsSettings, EditsThatChangeTheResponse) {
  struct Case {
    const char* name;
    void (*edit)(ObsSettingsView&);
    bool changed;
  } cases[] = {
      {"dc shift only", [](ObsSettingsView& v) { v.DcShift = std::string("3"); }, false},
      {"add incident field only", [](ObsSettingsView& v) { v.AddIncidentField = true; }, false},
      {"invert box only", [](ObsSettingsView& v) { v.InvertTicked = false; }, false},
      {"incident field", [](ObsSettingsView& v) { v.IncidentField = std::string("48000"); }, true},
      {"unparsable text", [](ObsSettingsView& v) { v.Inclination = std::string("abc"); }, false},
      {"gradient base", [](ObsSettingsView& v) { v.GravGradientBase = std::string("0,5"); }, true},
      {"data type", [](ObsSettingsView& v) { v.MagDataType = 4; }, true},
      {"constant level", [](ObsSettingsView& v) { v.GravConstantLevel = true; }, true},
      {"gravimeter below threshold", [](ObsSettingsView& v) { v.GravimeterElevation = std::string("0.105"); }, false},
      {"gravimeter above threshold", [](ObsSettingsView& v) { v.GravimeterElevation = std::string("0.2"); }, true},
      {"magnetometer below threshold", [](ObsSettingsView& v) { v.MagnetometerElevation = std::string("2.05"); }, false},
      {"magnetometer above threshold", [](ObsSettingsView& v) { v.MagnetometerElevation = std::string("2.2"); }, true},
  };
  // The dc shift, add flag and invert box alone leave the response as it was, and so does text
  // that does not parse. Elevation edits of 0.005 and 0.05 stay below the threshold, while 0.1 and
  // 0.2 are above it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ApplyFixture f;
    c.edit(f.view);
    EXPECT_EQ(f.Apply(true), c.changed);
  }
}

TEST(ObsSettings, CommaDecimalIsRead) {
  ApplyFixture f;
  f.view.GravGradientBase = std::string("0,5");
  f.Apply(true);
  EXPECT_EQ(f.s[kObsGravGradientBase], 0.5);
}

TEST(ObsSettings, ElevationChangeAndOwnHeights) {
  struct Case {
    std::vector<double> heights;
    bool answer;
    int questions;
    bool cleared;
  } cases[] = {
      {{4, 4, 4}, false, 0, true},  // equal heights: cleared without asking
      {{4, 5}, true, 1, true},
      {{4, 5}, false, 1, false},   // kept, but the change still counts (stale matrix otherwise)
  };
  for (const Case& c : cases) {
    // The trace tells the cases apart by point count and answer: 30, 21 and 20.
    SCOPED_TRACE(c.heights.size() * 10 + c.answer);
    ApplyFixture f;
    f.points[kGravityField] = PointsWithHeights(c.heights);
    f.points[kMagneticField] = PointsWithHeights({7, 8});
    // An elevation change is what raises the own-heights question, and it is asked only when the
    // gravity heights differ.
    f.view.GravimeterElevation = std::string("1");
    EXPECT_TRUE(f.Apply(c.answer));
    EXPECT_EQ(f.questions, c.questions);
    EXPECT_EQ(f.s[kObsGravimeterElevation], 1.0);
    for (const obspoint& p : f.points[kGravityField]) EXPECT_EQ(IsMissing(p[kSlotOwnHeight]), c.cleared);
    EXPECT_EQ(f.points[kMagneticField][0][kSlotOwnHeight], 7.0);  // other field untouched
  }
}

TEST(ObsSettings, DcShiftFromBackground) {
  double mean = 0;
  // A single observed value gives false; the missing value is skipped, so 5 and 7 give a mean of
  // 6.
  EXPECT_FALSE(MeanObservedValue(PointsWithObserved({5, MissingValue}), mean));
  ASSERT_TRUE(MeanObservedValue(PointsWithObserved({5, MissingValue, 7}), mean));
  EXPECT_EQ(mean, 6.0);
  // The shift is the mean minus the background, 6 - 10 = -4; an old shift of 3 already in the mean
  // is added back, giving -4 + 3 = -1.
  EXPECT_EQ(DcShiftFromBackground(6, 10, 0), -4.0);
  EXPECT_EQ(DcShiftFromBackground(6, 10, 3), -1.0);  // the engine added the old shift of 3
}

}  // namespace
}  // namespace pelvanor::data
