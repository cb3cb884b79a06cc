#include "numerics/palettes.h"

#include <gtest/gtest.h>

#include "numerics/scale_labels.h"

namespace pelvanor {
namespace {

constexpr TColor White = MakeTColor(255, 255, 255);
constexpr TColor Yellow = MakeTColor(255, 255, 0);
constexpr TColor Red = MakeTColor(255, 0, 0);

TEST(Palettes, TColorIsBlueGreenRed) {
  EXPECT_EQ(Red, 0x0000FF);
  EXPECT_EQ(MakeTColor(1, 2, 3), 0x030201);
  EXPECT_EQ(TColorBlue(0x030201), 3);
}

TEST(Palettes, RampThroughGivenColours) {
  arofintM palette;
  MakePalette(100, {White, Yellow, Red}, palette);
  ASSERT_EQ(palette.size(), 101u);
  EXPECT_EQ(palette[0], White);
  EXPECT_EQ(palette[50], Yellow);
  EXPECT_EQ(palette[100], Red);
  // Entry 25 is halfway from white to yellow: blue 127.5 rounds to the even 128.
  EXPECT_EQ(palette[25], MakeTColor(255, 255, 128));
  // Entry 75: green 127.5 rounds to 128.
  EXPECT_EQ(palette[75], MakeTColor(255, 128, 0));
}

TEST(Palettes, FewEntriesCopyAndSingleColourGivesBlack) {
  arofintM palette;
  MakePalette(1, {Red, Yellow, White}, palette);
  EXPECT_EQ(palette, (arofintM{Red, Yellow}));
  MakePalette(3, {Red}, palette);
  EXPECT_EQ(palette, (arofintM{0, 0, 0, 0}));
  MakePalette(0, {Red}, palette);
  EXPECT_EQ(palette, (arofintM{Red}));
  MakePalette(-1, {Red}, palette);
  EXPECT_TRUE(palette.empty());
}

TEST(ScaleLabels, WorkedExamplesAndLogScale) {
  arofdoubleM values;
  MakeScaleLabelValues(200, 11, 10, 0, 11, false, values);
  ASSERT_EQ(values.size(), 10u);
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(values[i], i + 1, 1e-12);
  // Taller text: step round(20*10*2/200) = 2, l = 8, start m = 1: levels 1, 3, 5, 7, 9.
  MakeScaleLabelValues(200, 11, 20, 0, 11, false, values);
  EXPECT_EQ(values.size(), 5u);
  EXPECT_NEAR(values[1], 4.0, 1e-12);
  // Step 3 over 11 levels: l = 9, start m = round(1/2) = 0 (half to even): levels 0, 3, 6, 9.
  MakeScaleLabelValues(200, 11, 30, 0, 11, false, values);
  ASSERT_EQ(values.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(values[i], 1 + 3 * i, 1e-12);
  // Log scale between 1 and 1000 with 3 levels: step 1, labels at fractions 1/3 and 2/3.
  MakeScaleLabelValues(100, 3, 1, 1, 1000, true, values);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_NEAR(values[0], 10.0, 1e-12);
  EXPECT_NEAR(values[1], 100.0, 1e-10);
  MakeScaleLabelValues(100, 1, 10, 0, 1, false, values);
  EXPECT_EQ(values.size(), 1u);
  MakeScaleLabelValues(0, 5, 10, 0, 1, false, values);
  EXPECT_TRUE(values.empty());
}

}  // namespace
}  // namespace pelvanor
