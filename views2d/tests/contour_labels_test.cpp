/*
 * Tests for labelling isolines. They check that line colours are made distinct from the fill
 * colours and from each other, and which shown levels get labels. They also check where labels are
 * placed along lines drawn into a LabelRaster. PlaceIsolineLabels gets the raster, the labels to
 * place and a metrics callback that gives each text's width and height, and it returns one tmet
 * per placed label.
 */
#include "views2d/contour_labels.h"

#include <gtest/gtest.h>

namespace pelvanor::views2d {
namespace {

constexpr TColor White = 16777215;

// A shown line colour that matches a fill colour or an earlier shown line steps down by one in
// each channel, as often as needed: white becomes (254,254,254), or (253,253,253) when that is a
// fill colour too. Black goes up to (1,1,1) instead of staying 0.
TEST(IsolineLabels, LineColoursBecomeDistinctByTheFewestSteps) {
  struct Case {
    const char* name;
    arofintM fill, line;
    arofboolM flags;
    arofintM expected;
  };
  // In the hidden-lines case the middle 7 is neither changed nor counted, so only the third 7
  // clashes with the first one and becomes 6.
  const Case cases[] = {
      {"repeat goes one step down", {}, {100, 100}, {true, true}, {100, 99}},
      {"a fill colour", {255}, {255}, {true}, {254}},
      {"white fill", {White}, {White}, {true}, {MakeTColor(254, 254, 254)}},
      {"white with white fill", {White, MakeTColor(254, 254, 254)}, {White}, {true}, {MakeTColor(253, 253, 253)}},
      {"black never becomes 0", {0}, {0}, {true}, {MakeTColor(1, 1, 1)}},
      {"hidden lines neither change nor clash", {}, {7, 7, 7}, {true, false, true}, {7, 7, 6}},
      {"distinct colours stay", {1}, {2, 3}, {true, true}, {2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    arofintM line = c.line;
    MakeLineColorsDistinct(c.fill, line, c.flags);
    EXPECT_EQ(line, c.expected);
  }
}

TEST(IsolineLabels, TwelveShownLevelsAreLabelledEverySecond) {
  ContourMap map;
  for (int i = 0; i < 12; ++i) {
    map.Levels.push_back(i + 1);
    map.LineColors.push_back(i);
    map.LineVisible.push_back(true);
  }
  // With twelve shown levels every second one is labelled: labels[1] is level index 2, with its
  // value 3 as text and its line colour 2.
  std::vector<LevelLabel> labels = LabelLevels(map);
  ASSERT_EQ(labels.size(), 6u);
  EXPECT_EQ(labels[1].level, 2);
  EXPECT_EQ(labels[1].text, "3");
  EXPECT_EQ(labels[1].colour, 2);
  map.LineVisible[11] = map.LineVisible[10] = false;
  // With two lines hidden, ten levels remain shown and each of them gets a label.
  EXPECT_EQ(LabelLevels(map).size(), 10u);
}

// A raster of width × height cells, all set to -1; the tests then draw lines into it with Set.
LabelRaster Blank(int width, int height) { return {width, height, std::vector<int>(static_cast<std::size_t>(width) * height, -1)}; }

TEST(IsolineLabels, AStraightLineGetsALabelAlongItNearTheCentre) {
  // Every text is measured as 20 wide and 8 high, whatever it says.
  const LabelMetrics metrics = [](const std::string&) { return std::pair{20, 8}; };
  LabelRaster horizontal = Blank(200, 100);
  for (int c = 0; c < 200; ++c) horizontal.Set(c, 50, 0);
  const std::vector<tmet> h = PlaceIsolineLabels(horizontal, {{0, "12", 255}}, metrics);
  ASSERT_EQ(h.size(), 1u);
  EXPECT_FALSE(h[0].vertical);
  EXPECT_EQ(h[0].row, 50);
  // On a horizontal line across row 50, the label lies along the line, near the middle column 100.
  EXPECT_NEAR(h[0].column, 100, 1);
  EXPECT_EQ(h[0].level, 3);
  EXPECT_EQ(h[0].text, "12");
  EXPECT_EQ(h[0].colour, 255);

  LabelRaster vertical = Blank(100, 200);
  for (int r = 0; r < 200; ++r) vertical.Set(40, r, 0);
  const std::vector<tmet> v = PlaceIsolineLabels(vertical, {{0, "7", 1}}, metrics);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_TRUE(v[0].vertical);
  EXPECT_EQ(v[0].column, 40);

  // A crowded raster (another line crosses every box) and a tiny one get no label.
  LabelRaster crowded = Blank(200, 100);
  for (int c = 0; c < 200; ++c) crowded.Set(c, 50, 0);
  // A line of value 1 fills every fourth column, so every label box along the row-50 line is
  // crossed by another line.
  for (int c = 0; c < 200; c += 4)
    for (int r = 0; r < 100; ++r) crowded.Set(c, r, 1);
  EXPECT_TRUE(PlaceIsolineLabels(crowded, {{0, "1", 0}}, metrics).empty());
  // At 9 columns the raster is narrower than the 20-pixel text.
  LabelRaster tiny = Blank(9, 40);
  EXPECT_TRUE(PlaceIsolineLabels(tiny, {{0, "1", 0}}, metrics).empty());
}

}  // namespace
}  // namespace pelvanor::views2d
