/*
 * Checks that MakeSyntheticSurvey builds, for each ticked field, a default grid of 10 lines of 50
 * stations. Stations run from x 0 to 300 and the lines lie 10 apart in y. Each point starts with
 * missing observed, own height and derivative values and a weight of 1. With both fields unticked,
 * or an unreadable step, the call must fail and leave the points as they were.
 */
#include "data/synthetic_survey.h"

#include <gtest/gtest.h>

#include "numerics/missing_value.h"

namespace pelvanor::data {
namespace {

TEST(SyntheticSurvey, DefaultsGiveFiveHundredPointsPerField) {
  SyntheticSurvey survey;
  std::string error;
  ASSERT_TRUE(MakeSyntheticSurvey({}, survey, error));
  for (const int field : {kMagneticField, kGravityField}) {
    const tdata& points = survey.Points[field];
    ASSERT_EQ(points.size(), 500u);
    // The station step is 300 / 49, so station 49 ends each line at 300.
    EXPECT_DOUBLE_EQ(points[1][kSlotX], 300.0 / 49);
    EXPECT_EQ(points[49][kSlotX], 300);
    // Point 50 opens the second line, back at x 0 and y 10.
    EXPECT_EQ(points[50][kSlotX], 0);
    EXPECT_EQ(points[50][kSlotY], 10);
    EXPECT_EQ(points.back()[kSlotY], 90);
    EXPECT_EQ(points.back().LineNumber(), 9);
    // Every point's position slot repeats its x, and it starts with nothing observed.
    for (const obspoint& p : points) {
      EXPECT_EQ(p[kSlotPosition], p[kSlotX]);
      EXPECT_EQ(p[kSlotObserved], MissingValue);
      EXPECT_EQ(p[kSlotOwnHeight], MissingValue);
      EXPECT_EQ(p[kSlotDerivativeZ], MissingValue);
      EXPECT_EQ(p[kSlotCalculated], 0);
      EXPECT_EQ(p[kSlotFirstObserved], 0);
      EXPECT_EQ(p[kSlotWeight], 1);
    }
    EXPECT_EQ(survey.LineNumbers[field], (arofintM{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(survey.LineNames[field][9], "9");
  }
}

TEST(SyntheticSurvey, UntickedFieldsAndUnreadableBoxes) {
  SyntheticSurvey survey;
  std::string error;
  SyntheticSurveyOptions options;
  options.Magnetic = false;
  ASSERT_TRUE(MakeSyntheticSurvey(options, survey, error));
  EXPECT_TRUE(survey.Points[kMagneticField].empty());
  EXPECT_TRUE(survey.LineNumbers[kMagneticField].empty());
  EXPECT_EQ(survey.Points[kGravityField].size(), 500u);

  // Kept so that the failing calls below can be shown to leave the points untouched.
  const SyntheticSurvey before = survey;
  options.Gravity = false;
  // With neither field ticked there is nothing to make.
  EXPECT_FALSE(MakeSyntheticSurvey(options, survey, error));
  options.Gravity = true;
  // A step box that reads as no number must fail with a message.
  options.Step = "ten";
  EXPECT_FALSE(MakeSyntheticSurvey(options, survey, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(survey.Points, before.Points);
}

}  // namespace
}  // namespace pelvanor::data
