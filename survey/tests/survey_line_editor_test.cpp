/*
 * Drives SurveyLineEditor through its public members the way a window would. TwoRows builds a grid
 * of ten stations, and DrawLine draws a line with the add-line toggle, a node click and a closing
 * click. Each test then checks the editor's shared state: Lines, LineNodes, Stations, Drawing,
 * ActiveLine and Status. Calls must follow the editor's order: ToggleDrawing before AddNode and
 * CloseLine. Station assignment (SelectInBand, AssignMarkedStations, ToggleStationAt,
 * CreateLinesAuto) always acts on the line that SelectLine or the last drawing made active.
 */
#include "survey/survey_line_editor.h"

#include <gtest/gtest.h>

using namespace pelvanor;
using namespace pelvanor::survey;

namespace {

// Stations every 10 m along y = 0 (0..4) and y = 50 (5..9).
SurveyLineEditor TwoRows() {
  SurveyLineEditor e;
  // Rows are filled one after the other, so station s of row r has index 5r + s; for example index
  // 6 is the station at (10, 50).
  for (int row = 0; row < 2; ++row)
    for (int s = 0; s < 5; ++s) {
      fdata f;
      f.x = 10.0 * s, f.y = 50.0 * row;
      e.Stations.push_back(f);
    }
  return e;
}

// Draws a line from a to b with the add-line button and two clicks.
void DrawLine(SurveyLineEditor& e, complexM a, complexM b) {
  // ToggleDrawing opens a new line, AddNode places its first node, and CloseLine adds the end node
  // and leaves drawing mode.
  e.ToggleDrawing();
  e.AddNode(a);
  e.CloseLine(b);
}

}  // namespace

TEST(SurveyLineEditor, DrawingNamesNewLinesByNumber) {
  SurveyLineEditor e = TwoRows();
  e.ToggleDrawing();
  ASSERT_EQ(e.Lines.size(), 1u);
  EXPECT_EQ(e.Lines[0].Name, "1");
  EXPECT_TRUE(e.Drawing);
  // Toggling again while the first line has no node appends no second empty line.
  e.ToggleDrawing();
  // The first toggle turned drawing off and this one turns it back on, still on the one empty
  // line.
  e.ToggleDrawing();
  EXPECT_EQ(e.Lines.size(), 1u);
  e.AddNode({0, 0});
  e.CloseLine({40, 0});
  EXPECT_FALSE(e.Drawing);
  EXPECT_EQ(e.Lines[0].Polyline, (arofcomplexM{{0, 0}, {40, 0}}));
  DrawLine(e, {0, 50}, {40, 50});
  ASSERT_EQ(e.Lines.size(), 2u);
  EXPECT_EQ(e.Lines[1].Name, "2");
  // ActiveLine counts from 1, so the second drawn line is 2, and SpinMin of 1 matches that
  // numbering.
  EXPECT_EQ(e.ActiveLine, 2);
  EXPECT_EQ(e.SpinMin, 1);
  EXPECT_TRUE(e.SpinEnabled);
}

TEST(SurveyLineEditor, AssignAndSelectByBand) {
  SurveyLineEditor e = TwoRows();
  DrawLine(e, {0, 50}, {40, 50});
  e.SelectInBand(40, 50);  // half-width sqrt(40^2 + 50^2) * 0.015 = 0.96
  const auto& line = e.Lines[0];
  // Only the y = 50 row lies within 0.96 of the line, so stations 5..9 are assigned. Their
  // Distances are chainages measured from the first node at x = 0.
  EXPECT_EQ(line.Stations, (arofintM{5, 6, 7, 8, 9}));
  EXPECT_EQ(line.Distances, (arofdoubleM{0, 10, 20, 30, 40}));
  // Plot: feet of the active line, numbered nodes, the name with a star on the last node.
  e.SetLineName("North");
  const PlotContents plot = e.Plot(40, 50);
  EXPECT_EQ(plot.feet.size(), 5u);
  ASSERT_EQ(plot.nodes.size(), 2u);
  EXPECT_EQ(plot.nodes[0].label, "1");
  EXPECT_EQ(plot.nodes[0].kind, PlotNode::kActive);
  EXPECT_EQ(plot.nodes[1].label, "North*");
  EXPECT_EQ(plot.nodes[1].kind, PlotNode::kLineEnd);
  EXPECT_EQ(plot.band.size(), 5u);
  EXPECT_EQ(plot.lineName, "North");
  // Inverting the line turns the chainages round.
  e.InvertLine();
  // Each chainage becomes the line length minus its old value: station 5 goes from 0 to 40.
  EXPECT_EQ(e.Lines[0].Distances, (arofdoubleM{40, 30, 20, 10, 0}));
}

TEST(SurveyLineEditor, ActiveIndexBeyondTheLinesFallsBackToLineZero) {
  SurveyLineEditor e = TwoRows();
  DrawLine(e, {0, 0}, {40, 0});
  e.Stations[1].marked = true;
  // There is only one line, so 5 names none. AssignMarkedStations falls back to the first line,
  // resets ActiveLine to 1 and assigns the one marked station, index 1.
  e.ActiveLine = 5;
  e.AssignMarkedStations(false);
  EXPECT_EQ(e.ActiveLine, 1);
  EXPECT_EQ(e.Lines[0].Stations, (arofintM{1}));
}

TEST(SurveyLineEditor, ClickTogglesOnlyTheFirstOfCoincidentStations) {
  SurveyLineEditor e = TwoRows();
  // Station 6 is moved onto station 1 at (10, 0), so one click at that point hits two stations.
  // Only the lower index is toggled and assigned.
  e.Stations[6].x = e.Stations[1].x, e.Stations[6].y = e.Stations[1].y;
  DrawLine(e, {0, 0}, {40, 0});
  e.ToggleStationAt(10, 0);
  EXPECT_TRUE(e.Stations[1].marked);
  EXPECT_FALSE(e.Stations[6].marked);
  EXPECT_EQ(e.Lines[0].Stations, (arofintM{1}));
}

TEST(SurveyLineEditor, AcceptRules) {
  {
    SCOPED_TRACE("a single line without stations is kept unchanged");
    SurveyLineEditor e = TwoRows();
    DrawLine(e, {0, 0}, {40, 0});
    // If Accept renumbered, it would overwrite 7; a single line without stations is accepted and
    // left as it is.
    e.Lines[0].Number = 7;
    EXPECT_TRUE(e.Accept());
    ASSERT_EQ(e.Lines.size(), 1u);
    EXPECT_EQ(e.Lines[0].Number, 7);
  }
  {
    SCOPED_TRACE("lines without stations are dropped, the rest numbered");
    SurveyLineEditor e = TwoRows();
    DrawLine(e, {0, 0}, {40, 0});
    DrawLine(e, {0, 50}, {40, 50});
    DrawLine(e, {0, 100}, {40, 100});
    // SelectLine takes a zero-based index, so 1 is the y = 50 line. The band half-width here is
    // sqrt(40^2 + 100^2) * 0.015, about 1.62, which takes in stations 5..9.
    e.SelectLine(1);
    e.SelectInBand(40, 100);
    EXPECT_TRUE(e.Accept());
    ASSERT_EQ(e.Lines.size(), 1u);
    EXPECT_EQ(e.Lines[0].Number, 1);
    // LineNodes is pruned together with Lines, so the two stay the same length.
    EXPECT_EQ(e.LineNodes.size(), 1u);
    EXPECT_EQ(e.Lines[0].Polyline, (arofcomplexM{{0, 50}, {40, 50}}));
  }
  {
    SCOPED_TRACE("no line has stations: nothing deleted, the window stays");
    SurveyLineEditor e = TwoRows();
    DrawLine(e, {0, 0}, {40, 0});
    DrawLine(e, {0, 50}, {40, 50});
    // With no stations on any line, Accept returns false, sets a Status message and removes
    // nothing; CanClose still allows closing because nodes exist.
    EXPECT_FALSE(e.Accept());
    EXPECT_EQ(e.Lines.size(), 2u);
    EXPECT_EQ(e.LineNodes.size(), 2u);
    EXPECT_FALSE(e.Status.empty());
    EXPECT_TRUE(e.CanClose());
  }
}

TEST(SurveyLineEditor, CloseIsRefusedWithoutNodes) {
  SurveyLineEditor e = TwoRows();
  // With no line drawn, closing is refused and Status says why; an empty drawn line is refused
  // too, and one node is enough to allow it.
  EXPECT_FALSE(e.CanClose());
  EXPECT_FALSE(e.Status.empty());
  e.ToggleDrawing();
  EXPECT_FALSE(e.CanClose());
  e.AddNode({1, 1});
  EXPECT_TRUE(e.CanClose());
}

TEST(SurveyLineEditor, RemovingLinesStartsANewDrawing) {
  SurveyLineEditor e = TwoRows();
  DrawLine(e, {0, 0}, {40, 0});
  DrawLine(e, {0, 50}, {40, 50});
  e.SelectLine(0);
  e.RemoveActiveLine();
  ASSERT_EQ(e.Lines.size(), 1u);
  EXPECT_EQ(e.LineNodes[0], (arofcomplexM{{0, 50}, {40, 50}}));
  // Removing the last remaining line leaves one empty line in drawing mode rather than an empty
  // list.
  e.RemoveActiveLine();
  EXPECT_TRUE(e.Drawing);
  ASSERT_EQ(e.Lines.size(), 1u);
  EXPECT_TRUE(e.LineNodes[0].empty());
  e.CloseLine({5, 5});
  // RemoveAllLines also restarts with one empty line being drawn, with ActiveLine 1.
  e.RemoveAllLines();
  EXPECT_TRUE(e.Drawing);
  EXPECT_EQ(e.Lines.size(), 1u);
  EXPECT_EQ(e.ActiveLine, 1);
}

TEST(SurveyLineEditor, TypedInputAndBrush) {
  SurveyLineEditor e = TwoRows();
  // The text gives x, y and elevation, each with one decimal.
  EXPECT_EQ(e.StationXYZText(2), "20.0 0.0 0.0");
  // Two numbers are refused and the station keeps its old x.
  EXPECT_FALSE(e.SetStationXYZ(2, "1 2"));
  EXPECT_EQ(e.Stations[2].x, 20);
  // A decimal comma is accepted: "21,5" reads as 21.5.
  EXPECT_TRUE(e.SetStationXYZ(2, "21,5 3 7"));
  EXPECT_EQ(e.Stations[2].x, 21.5);
  EXPECT_EQ(e.Stations[2].elevation, 7);
  // 300 wheel steps in either direction are more than enough to reach the limits, so the radius
  // settles at 150 going up and 2 going down.
  for (int i = 0; i < 300; ++i) e.WheelBrush(true);
  EXPECT_EQ(e.BrushRadius, 150);
  for (int i = 0; i < 300; ++i) e.WheelBrush(false);
  EXPECT_EQ(e.BrushRadius, 2);
  // "Set line coordinates": a corner that did not parse places nothing.
  e.ToggleDrawing();
  EXPECT_FALSE(e.SetLineCoordinates(0, MissingValue, 40, 0));
  EXPECT_TRUE(e.LineNodes[0].empty());
  // Two valid corners create the line at once and end drawing, just as a pair of clicks would.
  EXPECT_TRUE(e.SetLineCoordinates(0, 0, 40, 0));
  EXPECT_FALSE(e.Drawing);
  EXPECT_EQ(e.Lines[0].Polyline, (arofcomplexM{{0, 0}, {40, 0}}));
  // Dragging the second node of all nodes.
  e.MoveNode(1, {45, 1});
  EXPECT_EQ(e.LineNodes[0][1], (complexM{45, 1}));
}

TEST(SurveyLineEditor, AutomaticLinesAndStraightening) {
  SurveyLineEditor e = TwoRows();
  e.CreateLinesAuto();
  ASSERT_EQ(e.Lines.size(), 2u);
  EXPECT_EQ(e.Lines[0].Stations, (arofintM{0, 1, 2, 3, 4}));
  EXPECT_EQ(e.Lines[1].Name, "2");
  EXPECT_EQ(e.Lines[1].Distances, (arofdoubleM{0, 10, 20, 30, 40}));
  EXPECT_EQ(e.ActiveLine, 2);
  EXPECT_TRUE(e.Stations[7].marked);
  EXPECT_FALSE(e.Stations[2].marked);
  // Moved stations: the line becomes the segment between its two farthest ones.
  e.Stations[0].x = 60;
  e.Stations[4].x = -20;
  e.StraightenLines();
  EXPECT_EQ(e.Lines[0].Polyline, (arofcomplexM{{-20, 0}, {60, 0}}));
  EXPECT_EQ(e.LineNodes[0], e.Lines[0].Polyline);
}
