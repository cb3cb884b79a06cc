#include "views2d/palette_tick_editor.h"

#include <gtest/gtest.h>

namespace pelvanor::views2d {
namespace {

// A strip 220 px wide: 200 px of colours from x = 10, so 1 % = 2 px.
constexpr int W = 220;

TGradPalette ThreeTicks() {
  TGradPalette p;
  p.Colors = {MakeTColor(0, 0, 0), MakeTColor(100, 0, 0), MakeTColor(200, 0, 0)};
  p.Positions = {0, 50, 100};
  return p;
}

TEST(PaletteTickEditor, CtrlAddsAndRemovesInnerTicksOnly) {
  TGradPalette p = ThreeTicks();
  PaletteTickEditor e;
  e.Move(p, 10 + 50, 5, W);  // 25 %, in the marker band
  ASSERT_TRUE(e.Press(p, true, true, W));
  EXPECT_EQ(p.Positions, (arofdoubleM{0, 25, 50, 100}));
  EXPECT_EQ(p.Colors[1], MakeTColor(50, 0, 0));
  EXPECT_EQ(e.Selected, 1);
  e.Move(p, 10 + 101, 5, W);  // 50.5 %: within 5 px of the tick at 50
  ASSERT_TRUE(e.Press(p, true, true, W));
  EXPECT_EQ(p.Positions, (arofdoubleM{0, 25, 100}));
  e.Move(p, 10, 5, W);  // the first tick cannot be removed
  e.Press(p, true, true, W);
  EXPECT_EQ(p.Positions.size(), 3u);
  e.Move(p, 10 + 50, 20, W);  // below the marker band: nothing
  EXPECT_FALSE(e.Press(p, true, true, W));
}

TEST(PaletteTickEditor, DragStaysInsideAndDeleteSparesTheEnds) {
  TGradPalette p = ThreeTicks();
  PaletteTickEditor e;
  e.Move(p, 10 + 100, 5, W);
  ASSERT_TRUE(e.Press(p, false, true, W));
  EXPECT_EQ(e.Dragged, 1);
  EXPECT_TRUE(e.Move(p, 10 + 160, 30, W));
  EXPECT_DOUBLE_EQ(p.Positions[1], 80);
  EXPECT_FALSE(e.Move(p, 10 + 200, 30, W));  // 100 % is not strictly inside
  EXPECT_DOUBLE_EQ(p.Positions[1], 80);
  e.Release();
  e.Selected = 0;
  EXPECT_FALSE(e.DeleteSelected(p));
  e.Selected = 1;
  EXPECT_TRUE(e.DeleteSelected(p));
  EXPECT_EQ(p.Colors.size(), 2u);
}

}  // namespace
}  // namespace pelvanor::views2d
