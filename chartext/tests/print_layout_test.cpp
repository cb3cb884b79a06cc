/*
 * Tests the print-preview geometry. PaperRect fits a page of given proportions into a client area.
 * ItemRect and MarginsOf convert between percentage margins and item rectangles. HitTest names the
 * edge, corner or body under a point, and DragRect applies a drag to one of those parts without
 * leaving the paper.
 */
#include "chartext/print_layout.h"

#include <gtest/gtest.h>

namespace pelvanor::chartext {
namespace {

using chart::TRectI;

bool Same(const TRectI& a, const TRectI& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

TEST(PrintLayout, PaperKeepsThePageProportionsInsideOnePercentBorders) {
  // A portrait A4-like page in a wide client: 1 % top, 98 % high, centred.
  const TRectI tall = PaperRect(2100, 2970, 1000, 500);
  EXPECT_TRUE(Same(tall, {327, 5, 327 + 346, 495})) << tall.Left << " " << tall.Right;
  // A landscape page in a tall client: 1 % left, 98 % wide.
  const TRectI wide = PaperRect(2970, 2100, 500, 1000);
  EXPECT_EQ(wide.Left, 5);
  EXPECT_EQ(wide.Right, 495);
  EXPECT_EQ(wide.Bottom - wide.Top, 346);
}

TEST(PrintLayout, ItemRectanglesAndMarginsAreInverse) {
  const TRectI paper{10, 20, 410, 320};
  // Margins are percentages of the 400 by 300 paper, in left, top, right, bottom order: 10 + 40 =
  // 50, 20 + 180 = 200, 410 - 40 = 370 and 320 - 15 = 305.
  const TRectI item = ItemRect(paper, {10, 60, 10, 5});
  EXPECT_TRUE(Same(item, {50, 200, 370, 305}));
  EXPECT_EQ(MarginsOf(item, paper), (TPrintMargins{10, 60, 10, 5}));
  // 70 % from each side gives left 290 and right 130, which are swapped to 130..290.
  EXPECT_TRUE(Same(ItemRect(paper, {70, 0, 70, 0}), {130, 20, 290, 320}));  // a reversed pair is swapped
}

TEST(PrintLayout, HitTestGrabsEdgesCloserThanFivePixels) {
  const TRectI r{100, 100, 200, 180};
  // A point 4 pixels outside (96) grabs the edge; 5 outside (95) does not. Points just inside the
  // corners grab those corners.
  const struct { int x, y; TDragPart part; } cases[] = {
      {97, 140, dpLeft},  {96, 140, dpLeft},   {95, 140, dpNone},   {203, 140, dpRight}, {150, 98, dpTop},
      {150, 184, dpBottom}, {101, 101, dpTopLeft}, {199, 101, dpTopRight}, {101, 179, dpBottomLeft},
      {199, 179, dpBottomRight}, {150, 140, dpMove}, {300, 300, dpNone}};
  for (const auto& c : cases) EXPECT_EQ(HitTest(r, c.x, c.y), c.part) << c.x << "," << c.y;
  // The two extra flags, as passed here, leave a body hit and an edge hit unreported as dpNone.
  EXPECT_EQ(HitTest(r, 150, 140, false, true), dpNone);
  EXPECT_EQ(HitTest(r, 97, 140, true, false), dpNone);
}

TEST(PrintLayout, DragsMoveEdgesCornersAndTheWholeItem) {
  const TRectI paper{0, 0, 1000, 1000};
  const TRectI r{100, 100, 300, 200};
  EXPECT_TRUE(Same(DragRect(dpLeft, r, r, 100, 150, 50, 150, false, paper), {50, 100, 300, 200}));
  // With Ctrl the bottom follows: width 200 -> 250, height 100 -> 125.
  EXPECT_TRUE(Same(DragRect(dpLeft, r, r, 100, 150, 50, 150, true, paper), {50, 100, 300, 225}));
  // Ctrl keeps proportions: dragging the bottom from 200 to 300 doubles the height, so the width
  // doubles to 400 and the right reaches 500.
  EXPECT_TRUE(Same(DragRect(dpBottom, r, r, 200, 200, 200, 300, true, paper), {100, 100, 500, 300}));
  // A move shifts the whole rectangle by the cursor delta, +20 and -10.
  EXPECT_TRUE(Same(DragRect(dpMove, r, r, 150, 150, 170, 140, false, paper), {120, 90, 320, 190}));
  EXPECT_TRUE(Same(DragRect(dpTopLeft, r, r, 100, 100, 80, 90, false, paper), {80, 90, 300, 200}));
  // A corner neither leaves the paper nor crosses the opposite edges.
  EXPECT_TRUE(Same(DragRect(dpTopLeft, r, r, 100, 100, -5, 90, false, paper), r));
  // x = 350 would pass the right edge at 300, so the left stays at 100 while the top still follows
  // to 90.
  EXPECT_TRUE(Same(DragRect(dpTopLeft, r, r, 100, 100, 350, 90, false, paper), {100, 90, 300, 200}));
}

}  // namespace
}  // namespace pelvanor::chartext
