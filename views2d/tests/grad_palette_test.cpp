/*
 * Exercises TGradPalette: GetColors(count) returns count + 1 colours interpolated between ticks,
 * either continuously or in StepCount runs when stepping is set and allowed; SortTicks reorders
 * ticks and moves the caller's tick indices with them; CopyTo, ColorAt and LoadPredefined are
 * checked on small worked values, and the 256-entry swatch table is spot-checked.
 */
#include "views2d/grad_palette.h"

#include <gtest/gtest.h>

namespace pelvanor::views2d {
namespace {

// Only tick colours and positions are set; every other field keeps its default.
TGradPalette Ticks(arofintM colours, arofdoubleM positions) {
  TGradPalette p;
  p.Colors = std::move(colours);
  p.Positions = std::move(positions);
  return p;
}

TEST(GradPalette, GetColorsContinuous) {
  // More ticks than colours asked for: the first count + 1 tick colours, whatever the positions.
  TGradPalette six = Ticks({1, 2, 3, 4, 5, 6}, {0, 90, 91, 92, 93, 100});
  EXPECT_EQ(six.GetColors(3), (arofintM{1, 2, 3, 4}));
  // Blue to red over 101 entries: halves round to the even neighbour, (127.5 -> 128).
  TGradPalette blueRed = Ticks({MakeTColor(0, 0, 255), MakeTColor(255, 0, 0)}, {0, 100});
  const arofintM c = blueRed.GetColors(100);
  ASSERT_EQ(c.size(), 101u);
  EXPECT_EQ(c.front(), MakeTColor(0, 0, 255));
  EXPECT_EQ(c.back(), MakeTColor(255, 0, 0));
  EXPECT_EQ(c[50], MakeTColor(128, 0, 128));
  EXPECT_EQ(c[25], MakeTColor(64, 0, 191));  // 63.75 and 191.25
}

TEST(GradPalette, PositionsAreRespacedAndLaterPairsWin) {
  TGradPalette p = Ticks({MakeTColor(0, 0, 0), MakeTColor(100, 0, 0), MakeTColor(200, 0, 0)}, {0, 70, 30});
  p.GetColors(10);
  // Three unordered positions come back evenly spaced.
  EXPECT_EQ(p.Positions, (arofdoubleM{0, 50, 100}));
  // Two inner ticks at 50: entry 5 ends with the second one's colour.
  TGradPalette same = Ticks({0, MakeTColor(10, 0, 0), MakeTColor(20, 0, 0), MakeTColor(30, 0, 0)}, {0, 50, 50, 100});
  EXPECT_EQ(same.GetColors(10)[5], MakeTColor(20, 0, 0));
}

TEST(GradPalette, SteppedRunsAndSteppingNotAllowed) {
  TGradPalette p = Ticks({MakeTColor(0, 0, 255), MakeTColor(255, 0, 0)}, {0, 100});
  p.Stepped = true;
  p.StepCount = 4;
  const arofintM c = p.GetColors(100);
  ASSERT_EQ(c.size(), 101u);
  std::vector<int> runs{1};
  for (std::size_t i = 1; i < c.size(); ++i) c[i] == c[i - 1] ? ++runs.back() : (runs.push_back(1), 0);
  // 101 entries in 4 runs split as three runs of 25 and one of 26.
  ASSERT_EQ(runs.size(), 4u);
  for (int r : runs) EXPECT_TRUE(r == 25 || r == 26) << r;
  EXPECT_EQ(c.front(), MakeTColor(0, 0, 255));
  EXPECT_EQ(c.back(), MakeTColor(255, 0, 0));
  p.SteppingAllowed = false;  // always continuous
  EXPECT_EQ(p.GetColors(100)[50], MakeTColor(128, 0, 128));
  // Degenerate requests do not divide by zero.
  p.SteppingAllowed = true;
  p.StepCount = 1;
  EXPECT_EQ(p.GetColors(0).size(), 1u);
  EXPECT_EQ(p.GetColors(4).size(), 5u);
}

TEST(GradPalette, CopyToColorAtSortAndPredefined) {
  TGradPalette section = Ticks({1, 2}, {0, 100});
  section.Stepped = true;
  section.StepCount = 7;
  TGradPalette contour;
  contour.SteppingAllowed = false;
  section.CopyTo(contour);
  EXPECT_EQ(contour.Colors, section.Colors);
  // The target's SteppingAllowed false keeps it unstepped, and its StepCount ends at 16, not the
  // source's 7.
  EXPECT_FALSE(contour.Stepped);
  EXPECT_EQ(contour.StepCount, 16);

  TGradPalette g = Ticks({MakeTColor(0, 0, 0), MakeTColor(200, 100, 0)}, {0, 100});
  // Position 25 is a quarter of the way to (200, 100, 0), giving (50, 25, 0); 150 lies past the
  // last tick and gives 0.
  EXPECT_EQ(g.ColorAt(25), MakeTColor(50, 25, 0));
  EXPECT_EQ(g.ColorAt(150), 0);

  TGradPalette s = Ticks({10, 20, 30}, {0, 80, 40});
  int selected = 1, dragged = 2;
  s.SortTicks(&selected, &dragged);
  EXPECT_EQ(s.Positions, (arofdoubleM{0, 40, 80}));
  EXPECT_EQ(s.Colors, (arofintM{10, 30, 20}));
  // Tick 1 (position 80) moves to slot 2 and tick 2 (position 40) to slot 1, so both indices
  // follow their ticks.
  EXPECT_EQ(selected, 2);
  EXPECT_EQ(dragged, 1);

  s.LoadPredefined(0);
  EXPECT_EQ(s.Colors, (arofintM{MakeTColor(0, 0, 255), MakeTColor(0, 128, 0), MakeTColor(255, 255, 0),
                                MakeTColor(255, 0, 0)}));
  EXPECT_EQ(s.Positions.size(), 4u);
  // The four ticks are spaced at thirds.
  EXPECT_DOUBLE_EQ(s.Positions[1], 100.0 / 3);
}

TEST(GradPalette, SwatchGrid) {
  const arofintM s = BuildSwatchColors();
  ASSERT_EQ(s.size(), 256u);
  EXPECT_EQ(s[9], MakeTColor(255, 251, 240));
  EXPECT_EQ(s[10], MakeTColor(14, 14, 14));
  EXPECT_EQ(s[29], MakeTColor(242, 242, 242));
  // From entry 30 on, colours come in blocks of 12, so block b, item k is entry 30 + 12b + k:
  // block 17, item 11 is 245.
  EXPECT_EQ(s[30], MakeTColor(80, 80, 0));                   // block 0, shade 0 (F, F, 0)
  EXPECT_EQ(s[30 + 12 * 9 + 11], MakeTColor(212, 212, 255));  // block 9, tint 5 (0, 0, F)
  EXPECT_EQ(s[245], MakeTColor(255, 240, 212));               // block 17, tint 5 (F, T, 0)
  EXPECT_EQ(s[255], 0);
}

}  // namespace
}  // namespace pelvanor::views2d
