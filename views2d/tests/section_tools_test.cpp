// The editing tools through the section's logic: presses, moves and releases over cells, keys.
#include <gtest/gtest.h>

#include "section_fixture.h"
#include "views2d/section_model.h"

namespace pelvanor::views2d {
namespace {

using testing::Fill;

constexpr int L = kLeftButton, R = kRightButton;

int Selected(const SectionModel& s) {
  int n = 0;
  for (const auto& column : s.Selection)
    for (bool b : column) n += b;
  return n;
}

// A drag from a to b with the given button and modifiers.
int Drag(SectionModel& s, int button, int shift, CellIndex a, CellIndex b) {
  int events = s.MouseDown(button, shift, kAreaCells, a);
  events |= s.MouseMove(shift, kAreaCells, b);
  return events | s.MouseUp(kAreaCells);
}

TEST(SectionTools, MagicWandTakesOnlyTheConnectedPatch) {
  SectionModel s;
  s.SetColorRange(0, 100);
  Fill(s, 6, 4, 10);
  // A wall of 90 in column 2 splits the 10s; 11 is within 10 % of the scale, 30 is not.
  for (int r = 0; r < 4; ++r) s.ValueLayers[0][2][r] = 90;
  s.ValueLayers[0][1][1] = 11;
  s.ValueLayers[0][0][3] = 30;
  s.ToolMode = kMagicWand;
  Drag(s, kLeft, L, {0, 0}, {0, 0});
  EXPECT_EQ(Selected(s), 7);  // columns 0..1 without the 30
  EXPECT_TRUE(s.Selection[1][1]);
  EXPECT_FALSE(s.Selection[0][3]);
  EXPECT_FALSE(s.Selection[4][0]);  // same value beyond the wall, not connected
  // The 'X' key adds the wand region of the current cell.
  s.MouseMove(0, kAreaCells, {4, 0});
  s.HandleKeyDown(88);
  EXPECT_EQ(Selected(s), 7 + 12);
  s.HandleKeyDown(86);  // 'V' removes the selection
  EXPECT_EQ(Selected(s), 0);
}

TEST(SectionTools, RectangleReplacesOrWithShiftAddsAndShrinksBack) {
  SectionModel s;
  Fill(s, 6, 5, 1);
  s.ToolMode = kRectangle;
  Drag(s, kLeft, L, {0, 0}, {1, 1});
  EXPECT_EQ(Selected(s), 4);
  s.MouseDown(kLeft, L, kAreaCells, {3, 3});
  s.MouseMove(L, kAreaCells, {5, 4});
  EXPECT_EQ(Selected(s), 6);  // replaced
  s.MouseMove(L, kAreaCells, {4, 3});
  EXPECT_EQ(Selected(s), 2);  // shrinks while moving back
  s.MouseUp(kAreaCells);
  Drag(s, kLeft, kShift | L, {0, 0}, {0, 1});
  EXPECT_EQ(Selected(s), 4);  // added
  s.ToolMode = kEllipse;
  Drag(s, kLeft, L, {0, 0}, {4, 4});
  EXPECT_EQ(Selected(s), 21);  // the corners of the 5 x 5 box fall outside
  EXPECT_FALSE(s.Selection[0][0]);
  EXPECT_TRUE(s.Selection[2][2]);
}

TEST(SectionTools, FreeFormSelectsTheOutlineAndItsInside) {
  SectionModel s;
  Fill(s, 7, 7, 1);
  s.ToolMode = kFreeForm;
  s.MouseDown(kLeft, L, kAreaCells, {1, 1});
  for (CellIndex c : {CellIndex{5, 1}, CellIndex{5, 5}, CellIndex{1, 5}}) s.MouseMove(L, kAreaCells, c);
  s.MouseUp(kAreaCells);
  EXPECT_EQ(Selected(s), 25);  // the square 1..5 x 1..5, outline included
  EXPECT_TRUE(s.Selection[3][3]);
  EXPECT_FALSE(s.Selection[0][3]);
  EXPECT_FALSE(s.Selection[6][6]);
}

TEST(SectionTools, CtrlLeftMovesAndCtrlRightCopiesIntoOneLayer) {
  for (bool copy : {false, true}) {
    SCOPED_TRACE(copy ? "copy" : "move");
    SectionModel s;
    s.TopBackground = s.BottomBackground = 1;
    Fill(s, 5, 3, 2);
    s.ValueLayers[0][0][0] = 50;
    s.ValueLayers[0][0][1] = 60;
    s.Selection[0][0] = s.Selection[0][1] = true;
    s.MouseDown(copy ? kRight : kLeft, kCtrl | (copy ? R : L), kAreaCells, {0, 0});
    EXPECT_EQ(s.ValueLayers.size(), 2u);
    s.MouseMove(kCtrl | (copy ? R : L), kAreaCells, {3, 1});
    const int events = s.MouseUp(kAreaCells);
    EXPECT_TRUE(events & kAfterChangingParameter);
    ASSERT_EQ(s.ValueLayers.size(), 1u);
    EXPECT_EQ(s.ToolMode, kPaint);  // the tool in force returns
    const auto& v = s.ValueLayers[0];
    EXPECT_EQ(v[3][1], 50);
    EXPECT_EQ(v[3][2], 60);
    EXPECT_EQ(v[0][0], copy ? 50 : 1);  // a move leaves the background behind
    EXPECT_EQ(v[0][1], copy ? 60 : 1);
    EXPECT_EQ(v[1][1], 2);
    EXPECT_TRUE(s.Selection[3][1] && s.Selection[3][2]);
    EXPECT_FALSE(s.Selection[0][0]);
  }
}

TEST(SectionTools, MoveEndingOutsideTheCellsStillMergesTheLayers) {
  SectionModel s;
  Fill(s, 4, 3, 2);
  s.Selection[1][1] = true;
  s.MouseDown(kLeft, kCtrl | L, kAreaCells, {1, 1});
  s.MouseUp(kAreaNone);
  EXPECT_EQ(s.ValueLayers.size(), 1u);
  EXPECT_EQ(s.ActiveLayer, 0);
}

TEST(SectionTools, PaintRaiseAndPickTheCursorValue) {
  SectionModel s;
  s.ValueRange = {-100, 100};
  Fill(s, 4, 4, 10);
  s.CursorValue = -7;
  EXPECT_TRUE(Drag(s, kLeft, L, {1, 1}, {2, 1}) & kAfterChangingParameter);
  EXPECT_EQ(s.ValueLayers[0][1][1], -7);
  EXPECT_EQ(s.ValueLayers[0][2][1], -7);
  s.MouseDown(kRight, R, kAreaCells, {3, 3});  // a plain right click opens the cell menu
  s.MouseUp(kAreaCells);
  s.MouseDown(kLeft, kShift | L, kAreaCells, {0, 3});
  s.MouseUp(kAreaCells);
  EXPECT_NEAR(s.ValueLayers[0][0][3], 12.1, 1e-12);  // press and its move processing: twice 10 %
  // Right drag over a cell picks its value as the cursor value.
  s.MouseMove(R, kAreaCells, {0, 0});
  s.PressedButton = kRight;
  EXPECT_TRUE(s.MouseMove(R, kAreaCells, {0, 3}) & kCursorMoved);
  EXPECT_NEAR(s.CursorValue, 12.1, 1e-12);
  // A view-only section ignores presses.
  s.ViewOnly = true;
  EXPECT_EQ(s.MouseDown(kLeft, L, kAreaCells, {3, 3}), kNoEvent);
  EXPECT_EQ(s.ValueLayers[0][3][3], 10);
}

TEST(SectionTools, Keys) {
  SectionModel s;
  Fill(s, 3, 3, 5);
  s.MouseMove(0, kAreaCells, {1, 1});
  s.CursorValue = 8;
  EXPECT_TRUE(s.HandleKeyDown(45) & kAfterChangingParameter);  // Insert: the cursor value
  EXPECT_EQ(s.ValueLayers[0][1][1], 8);
  s.HandleKeyDown(39);  // Right
  EXPECT_EQ(s.CurrentColumn, 2);
  s.HandleKeyDown(40);  // Down over the cells
  EXPECT_EQ(s.CurrentRow, 2);
  s.HandleKeyDown(46);  // Delete: the top background; the cursor takes the old value
  EXPECT_EQ(s.ValueLayers[0][2][2], 1);
  EXPECT_EQ(s.CursorValue, 5);
  s.HandleKeyDown(83);  // S toggles the selection
  EXPECT_TRUE(s.Selection[2][2]);
  s.MouseArea = kAreaColorBar;
  s.CursorValue = 10;
  EXPECT_TRUE(s.HandleKeyDown(38) & kCursorMoved);
  EXPECT_DOUBLE_EQ(s.CursorValue, 11);
  s.HandleKeyDown(40);
  s.HandleKeyDown(40);
  EXPECT_DOUBLE_EQ(s.CursorValue, 10 / 1.1);
  EXPECT_EQ(s.CurrentRow, 2);  // the bar steps the cursor, not the cell
}

TEST(SectionTools, StatusTexts) {
  SectionModel s;
  Fill(s, 3, 3, 2.5);
  s.ActiveParameter = 1;
  s.Limits[1][2] = {1, 4};
  s.Selection[1][2] = true;
  s.MouseMove(0, kAreaCells, {1, 2});
  s.UpdateStatusTexts(15, 12.5);
  EXPECT_EQ(s.CoordText, "X:15.0 Y:12.5 cellX:2 cellY:3");
  EXPECT_EQ(s.ValueText, "Value:2.5 g/cm^3, selected(Min:1.0, Max:4.0)");
  EXPECT_EQ(s.ToolText, "Editing");
}

}  // namespace
}  // namespace pelvanor::views2d

namespace pelvanor::views2d {
namespace {

// Painting and selecting work alike over the block and the smooth picture of the section.
TEST(SectionTools, EditingWorksInBlockAndSmoothMode) {
  for (const bool smooth : {false, true}) {
    SCOPED_TRACE(smooth ? "smooth" : "block");
    SectionModel s;
    s.SetColorRange(0, 100);
    Fill(s, 4, 3, 10);
    s.Smooth = smooth;
    s.CursorValue = 70;
    s.ToolMode = kPaint;
    const unsigned revision = s.Revision;
    const int events = Drag(s, kLeft, L, {1, 1}, {1, 1});
    EXPECT_EQ(s.ValueLayers[0][1][1], 70);
    EXPECT_TRUE(events & kAfterChangingParameter);
    EXPECT_NE(s.Revision, revision);  // the picture is drawn again
    s.ToolMode = kRectangle;
    Drag(s, kLeft, L, {0, 0}, {1, 1});
    EXPECT_EQ(Selected(s), 4);
  }
}

}  // namespace
}  // namespace pelvanor::views2d
