/*
 * Tests the overlay colour scale. A 257-entry palette is built from six colour stops, each of
 * which can be switched off. Values are then mapped onto it from two sides around an origin. The
 * scaling (origin, value limits and scale) is computed from a list of values, with missing values
 * skipped.
 */
#include "views2d/overlay_scaling.h"

#include <cmath>
#include <gtest/gtest.h>

#include "numerics/missing_value.h"

namespace pelvanor::views2d {
namespace {

const TColor kBlue = MakeTColor(0, 0, 255), kLime = MakeTColor(0, 255, 0), kWhite = MakeTColor(255, 255, 255),
             kYellow = MakeTColor(255, 255, 0), kRed = MakeTColor(255, 0, 0);
// Six stops, blue to red, with two white ones in the middle.
const TOverlayStops kStops{kBlue, kLime, kWhite, kWhite, kYellow, kRed};

TEST(OverlayPalette, StopsSitAtTheirEntriesAndDisabledStopsLeaveBlack) {
  // 256 steps give 257 entries, and the stops land on entries 0, 64, 128, 192 and 256.
  const auto palette = MakeStopPalette(256, kStops, {true, true, true, true, true, true});
  ASSERT_EQ(palette.size(), 257u);
  EXPECT_EQ(palette[0], kBlue);
  EXPECT_EQ(palette[64], kLime);
  EXPECT_EQ(palette[128], kWhite);
  EXPECT_EQ(palette[192], kYellow);
  EXPECT_EQ(palette[256], kRed);
  // Halfway from 0 to 255 is 127.5, which rounds to 128 for both green and blue.
  EXPECT_EQ(palette[32], MakeTColor(0, 128, 128));  // halfway blue -> lime, rounded

  const auto noMin = MakeStopPalette(256, kStops, {false, true, true, true, true, true});
  // With the first stop off, every entry below the next enabled stop stays 0.
  for (int i = 0; i < 64; ++i) EXPECT_EQ(noMin[i], 0) << i;
  EXPECT_EQ(noMin[64], kLime);
  const auto none = MakeStopPalette(256, kStops, {false, false, false, false, false, false});
  for (TColor c : none) EXPECT_EQ(c, 0);
}

TEST(OverlayPalette, ValuesMapTwoSidedAroundTheOrigin) {
  const auto palette = MakeStopPalette(256, kStops, {true, true, true, true, true, true});
  // With origin 3 and limits 1 to 5, the origin maps to the middle entry, and values at or past a
  // limit take the end entry.
  EXPECT_EQ(OverlayValueColor(palette, 3, 3, 1, 5), palette[128]);
  EXPECT_EQ(OverlayValueColor(palette, 5, 3, 1, 5), kRed);
  EXPECT_EQ(OverlayValueColor(palette, 99, 3, 1, 5), kRed);
  EXPECT_EQ(OverlayValueColor(palette, 1, 3, 1, 5), kBlue);
  // 2 lies halfway between the minimum 1 and the origin 3, so it lands a quarter of the way up, on
  // entry 64.
  EXPECT_EQ(OverlayValueColor(palette, 2, 3, 1, 5), kLime);
  // Unequal sides: the origin is still the middle.
  EXPECT_DOUBLE_EQ(OverlayPosition(4, 3, 2, 13), 0.55);
  EXPECT_DOUBLE_EQ(OverlayPosition(2.5, 3, 2, 13), 0.25);
}

TEST(OverlayScaling, MedianDeviationDecadesAndFlatValues) {
  // The origin is the median of the values, 3 here.
  const auto s = ComputeOverlayScaling({5, 1, 4, 2, 3}, 1000, 600);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Origin, 3);
  EXPECT_EQ(s->MinValue, 1);
  EXPECT_EQ(s->MaxValue, 5);
  EXPECT_DOUBLE_EQ(s->Scale, 800.0 / 40 / 4);

  // Mean of |v - 17| over 12..22 is 30/11 = 2.73, rounded to 3 in its decade.
  const auto decades = ComputeOverlayScaling({12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}, 100, 100);
  ASSERT_TRUE(decades);
  EXPECT_EQ(decades->Origin, 17);
  // The limits lie 6 on each side of the origin 17, so they enclose 12..22 with room to spare.
  EXPECT_EQ(decades->MaxValue, 23);
  EXPECT_EQ(decades->MinValue, 11);

  // Values with no spread still get limits 1 on each side of the value and a finite scale.
  for (const std::vector<double>& flat : {std::vector<double>{7, 7, 7}, std::vector<double>{7}}) {
    const auto f = ComputeOverlayScaling(flat, 100, 100);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->MinValue, 6);
    EXPECT_EQ(f->MaxValue, 8);
    EXPECT_TRUE(std::isfinite(f->Scale));
  }
  // With every value missing there is no scaling at all.
  EXPECT_FALSE(ComputeOverlayScaling({MissingValue, MissingValue}, 100, 100));
  // The missing value is skipped, and the median of 1..5 remains 3.
  EXPECT_EQ(ComputeOverlayScaling({1, MissingValue, 5, 3, 2, 4}, 100, 100)->Origin, 3);
}

}  // namespace
}  // namespace pelvanor::views2d
