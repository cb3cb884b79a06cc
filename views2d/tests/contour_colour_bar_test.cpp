/*
 * Tests for the colour bar beside a contour map and for the smooth-mode texture coordinate. They
 * cover how level labels are formatted and how the fill bands and labels stack on the bar. They
 * also check that all labels on one bar share one number form, and that cursor text names either
 * the level or the band under the cursor. Each test builds a ContourMap by hand, mostly with
 * WithLevels, and compares the returned layout or text with fixed values.
 */
#include "views2d/contour_colour_bar.h"

#include <gtest/gtest.h>

#include "views2d/contour_smooth.h"

namespace pelvanor::views2d {
namespace {

// Builds n levels at 100, 200, ..., 100n with line colours 1000+i, and n+1 fill colours
// 2000..2000+n: one band below the first level, one between each pair of levels and one above the
// last.
ContourMap WithLevels(int n) {
  ContourMap map;
  map.LevelCount = n;
  for (int i = 0; i < n; ++i) {
    map.Levels.push_back(100.0 * (i + 1));
    map.LineColors.push_back(1000 + i);
  }
  for (int i = 0; i <= n; ++i) map.FillColors.push_back(2000 + i);
  return map;
}

TEST(ContourColourBar, FormatLevelLabelExamples) {
  EXPECT_EQ(FormatLevelLabel(1234.5), "1234.5");
  EXPECT_EQ(FormatLevelLabel(1234567), "1.2^6");
  EXPECT_EQ(FormatLevelLabel(12345.678), "1.2^4");
  EXPECT_EQ(FormatLevelLabel(-0.5), "-0.5");
}

TEST(ContourColourBar, BandsStackTopDownAndLabelsNeverOverlap) {
  // The same 15-level bar is laid out from top 10 with height 160 for three text heights, so that
  // both the all-shown case and the thinned-out case are checked.
  for (const int textHeight : {8, 13, 30}) {
    const ContourMap map = WithLevels(15);
    const ColourBarLayout bar = LayoutColourBar(map, 10, 160, textHeight);
    ASSERT_EQ(bar.bands.size(), 16u);
    EXPECT_EQ(bar.bands.front().colour, 2015);  // highest band on top
    EXPECT_EQ(bar.bands.back().colour, 2000);
    // The lowest band ends at 170, the bar's top of 10 plus its height of 160.
    EXPECT_EQ(bar.bands.back().bottom, 170);
    ASSERT_EQ(bar.labels.size(), 15u);
    EXPECT_EQ(bar.labels.front().text, "1500");
    // The top label is level index 14 (value 1500), and its tick takes that level's line colour,
    // 1014.
    EXPECT_EQ(bar.labels.front().tickColour, 1014);
    EXPECT_TRUE(bar.labels.front().shown);
    // lastBottom starts far above the bar so that the first shown label always passes the overlap
    // check.
    int lastBottom = -1000, shown = 0;
    for (const ColourBarLabel& label : bar.labels) {
      if (!label.shown) continue;
      ++shown;
      EXPECT_GE(label.textTop, lastBottom) << textHeight;
      lastBottom = label.textTop + textHeight;
    }
    // All 15 labels are expected to show only for the 8-pixel text; at 13 and 30 pixels some must
    // be hidden so that the rest do not overlap.
    EXPECT_EQ(shown == 15, textHeight <= 10) << textHeight;
  }
}

// A misfit map's levels: one text form on the bar, not "2.7^-3" beside "0.0018".
TEST(ContourColourBar, LabelsOfOneBarShareOneForm) {
  ContourMap map = WithLevels(4);
  map.Levels = {0.00091, 0.0018, 0.0027438, 0.00366};
  const ColourBarLayout bar = LayoutColourBar(map, 10, 400, 10);
  ASSERT_EQ(bar.labels.size(), 4u);
  std::vector<std::string> texts;
  for (const ColourBarLabel& label : bar.labels) texts.push_back(label.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"0.0037", "0.0027", "0.0018", "0.0009"}));  // from the top
}

// FormatNumber(level, 1, 1): mode 1 adds a decimal for magnitudes of 1 or more.
TEST(ContourColourBar, CursorTextNamesTheLevelOrTheBand) {
  const ContourMap map = WithLevels(3);
  // Colour 1001 is the line of level index 1 (200). Fill 2000 lies below the first level, fill
  // 2002 between levels 1 and 2, and fill 2003 above the last level. Colour 7 belongs to no level
  // or band and gives empty text.
  EXPECT_EQ(CursorValueText(map, 1001), "200.00");
  EXPECT_EQ(CursorValueText(map, 2000), "<100.00");
  EXPECT_EQ(CursorValueText(map, 2002), "200.00 - 300.00");
  EXPECT_EQ(CursorValueText(map, 2003), ">300.00");
  EXPECT_EQ(CursorValueText(map, 7), "");
}

TEST(ContourSmooth, TextureCoordinateStaysInsideTheTable) {
  ContourMap map;
  map.CurrentMin = 1;
  map.CurrentMax = 100;
  // Linear: (50.5 - 1) / (100 - 1) = 0.5, and values outside the limits clamp to 0.01 and 0.99. In
  // log scale, log10(10) between log10(1) and log10(100) also gives 0.5, and zero or negative
  // values clamp to 0.01.
  EXPECT_DOUBLE_EQ(SmoothTexCoord(map, 50.5), 0.5);
  EXPECT_DOUBLE_EQ(SmoothTexCoord(map, -5), 0.01);
  EXPECT_DOUBLE_EQ(SmoothTexCoord(map, 500), 0.99);
  map.LogScale = true;
  EXPECT_DOUBLE_EQ(SmoothTexCoord(map, 10), 0.5);
  EXPECT_DOUBLE_EQ(SmoothTexCoord(map, 0), 0.01);
  EXPECT_DOUBLE_EQ(SmoothTexCoord(map, -3), 0.01);
}

}  // namespace
}  // namespace pelvanor::views2d
