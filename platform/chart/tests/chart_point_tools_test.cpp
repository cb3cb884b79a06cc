/*
 * Tests the chart's point tools: the nearest-point hit test and its tool, point dragging, the
 * circular cursor, the marks tip, and the axis change event. Each test builds a rendered
 * PointChart and feeds mouse events at pixel positions computed from data values. This keeps the
 * cases written in chart units rather than in screen coordinates.
 */
#include <gtest/gtest.h>

#include "platform/chart/chart_painter.h"
#include "platform/chart/chart_point_tools.h"
#include "platform/chart/tests/qt_environment.h"

namespace pelvanor::chart {
namespace {

// A chart with fixed axes 0..10, drawn once so that the series have pixels, holding a point
// series with the points (1, 1) "a", (5, 5) "b" and (9, 1) "c".
struct PointChart {
  TChartModel chart;
  TPointSeries* points;
  PointChart() {
    chart.Legend.Visible = false;
    chart.BottomAxis.SetMinMax(0, 10);
    chart.LeftAxis.SetMinMax(0, 10);
    points = &chart.AddSeries(std::make_unique<TPointSeries>());
    points->AddXY(1, 1, "a");
    points->AddXY(5, 5, "b");
    points->AddXY(9, 1, "c");
    RenderChart(chart, QSize(400, 300));
  }
  // Converts a data position to screen pixels through each axis, so the test inputs survive
  // changes to the chart size or margins.
  QPoint Pixel(double x, double y) const { return {chart.BottomAxis.CalcPosValue(x), chart.LeftAxis.CalcPosValue(y)}; }
};

TEST(ChartPointTools, NearestPointHitTest) {
  PointChart c;
  // Expected holds the index of the point whose pixel lies nearest, e.g. (10, 0) is closest to "c"
  // at (9, 1).
  const struct { const char* name; double x, y; int expected; } cases[] = {
      {"on a point", 5, 5, 1},
      {"nearer the first", 2.5, 2.0, 0},
      {"far corner", 10, 0, 2},
      {"above all points", 5, 10, 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const QPoint p = c.Pixel(k.x, k.y);
    EXPECT_EQ(NearestPointIndex(*c.points, p.x(), p.y()), k.expected);
  }
  c.points->AddXY(1, 1, "a again");  // a tie goes to the first point
  const QPoint a = c.Pixel(1, 1);
  EXPECT_EQ(NearestPointIndex(*c.points, a.x() + 3, a.y()), 0);
  TPointSeries outside;  // no chart, no pixels
  outside.AddXY(1, 1);
  // An index of -1 means no point was found; this series was never drawn, so it has no pixel
  // positions.
  EXPECT_EQ(NearestPointIndex(outside, 0, 0), -1);

  TNearestTool& tool = c.chart.AddTool(std::make_unique<TNearestTool>());
  tool.Series = c.points;
  const QPoint p = c.Pixel(9, 1.5);
  // MouseMove returns true when the nearest point changes, here from none to index 2.
  EXPECT_TRUE(tool.MouseMove(c.chart, 0, p.x(), p.y()));
  EXPECT_EQ(tool.Point, 2);
  EXPECT_FALSE(tool.MouseMove(c.chart, 0, p.x() + 1, p.y()));  // same point: no repaint needed
  c.points->Active = false;
  // With the series inactive, the tool reports no point even at the same pixel.
  tool.MouseMove(c.chart, 0, p.x(), p.y());
  EXPECT_EQ(tool.Point, -1);
}

TEST(ChartPointTools, DragPointMovesThePointAlongItsStyle) {
  PointChart c;
  TDragPointTool& tool = c.chart.AddTool(std::make_unique<TDragPointTool>());
  tool.Series = c.points;
  std::vector<int> dragged;
  tool.OnDragPoint = [&](int index) { dragged.push_back(index); };

  // A press beside every point, or with the right button, is not taken.
  const QPoint empty = c.Pixel(5, 9), grip = c.Pixel(5, 5);
  EXPECT_FALSE(tool.MouseDown(c.chart, mbLeft, 0, empty.x(), empty.y()));
  EXPECT_FALSE(tool.MouseDown(c.chart, mbRight, 0, grip.x(), grip.y()));
  // Moving without a prior press is not a drag and changes nothing.
  EXPECT_FALSE(tool.MouseMove(c.chart, 0, grip.x(), grip.y()));

  tool.DragStyle = dsY;  // vertically only
  ASSERT_TRUE(tool.MouseDown(c.chart, mbLeft, 0, grip.x(), grip.y()));
  const QPoint target = c.Pixel(7, 8);
  EXPECT_TRUE(tool.MouseMove(c.chart, 0, target.x(), target.y()));
  EXPECT_DOUBLE_EQ(c.points->XValue(1), 5.0);
  // The tolerance allows for the value being computed back from a whole pixel.
  EXPECT_NEAR(c.points->YValue(1), 8.0, 0.1);  // within a pixel of the mouse
  tool.MouseUp(c.chart, target.x(), target.y());
  // OnDragPoint has been called exactly once, for point "b".
  EXPECT_EQ(dragged, std::vector<int>{1});
  EXPECT_FALSE(tool.MouseMove(c.chart, 0, grip.x(), grip.y()));  // released: no more drag

  tool.DragStyle = dsBoth;
  const QPoint moved = c.Pixel(5, 8);
  // The press must land where "b" now sits, at (5, 8), since the previous drag moved it there.
  ASSERT_TRUE(tool.MouseDown(c.chart, mbLeft, 0, moved.x(), moved.y()));
  const QPoint corner = c.Pixel(2, 3);
  tool.MouseMove(c.chart, 0, corner.x(), corner.y());
  EXPECT_NEAR(c.points->XValue(1), 2.0, 0.1);
  EXPECT_NEAR(c.points->YValue(1), 3.0, 0.1);
  EXPECT_DOUBLE_EQ(c.points->XValue(0), 1.0);  // the other points stay
}

TEST(ChartPointTools, CircularCursorAndMarksTip) {
  PointChart c;
  TCircularCursorTool& brush = c.chart.AddTool(std::make_unique<TCircularCursorTool>());
  // Even while inactive, MouseMove still records the position that PointsUnder measures from.
  EXPECT_FALSE(brush.Active);  // inactive until its owner switches it on
  brush.Series = c.points;
  const QPoint b = c.Pixel(5, 5);
  // An offset of (6, 6) pixels is sqrt(72), about 8.49, which is inside the default radius but
  // outside a radius of 8.
  brush.MouseMove(c.chart, 0, b.x() + 6, b.y() + 6);  // 8.5 pixels away
  EXPECT_EQ(brush.PointsUnder(), std::vector<int>{1});
  brush.Radius = 8;
  EXPECT_TRUE(brush.PointsUnder().empty());

  TMarksTipTool& tip = c.chart.AddTool(std::make_unique<TMarksTipTool>());
  // The tip has no Series set, yet it still finds "b" under the mouse.
  EXPECT_TRUE(tip.MouseMove(c.chart, 0, b.x(), b.y()));
  EXPECT_EQ(tip.Text, "b");
  c.points->Labels[1].clear();
  tip.MouseMove(c.chart, 0, b.x(), b.y());
  EXPECT_EQ(tip.Text, "5");  // no label: the value
  tip.OnGetText = [](const TChartSeries&, int index, std::string& text) {  text = index == 1 ? "second" : "other"; };
  tip.MouseMove(c.chart, 0, b.x(), b.y());
  EXPECT_EQ(tip.Text, "second");
  const QPoint empty = c.Pixel(5, 9);
  // Leaving every point clears the text, and that change is reported as true.
  EXPECT_TRUE(tip.MouseMove(c.chart, 0, empty.x(), empty.y()));
  EXPECT_EQ(tip.Text, "");
}

TEST(ChartAxis, OnChangeFollowsRangeAndScaleChanges) {
  PointChart c;
  int changes = 0;
  c.chart.BottomAxis.OnChange = [&](TChartAxis& axis) {
    EXPECT_EQ(&axis, &c.chart.BottomAxis);
    ++changes;
  };
  c.chart.BottomAxis.SetMinMax(1, 2);
  EXPECT_EQ(changes, 1);
  c.chart.BottomAxis.Scroll(100, 120);
  EXPECT_EQ(changes, 2);
  // Each SetMinMax, Scroll, and actual scale change raises one event.
  c.chart.BottomAxis.SetLogarithmic(true);
  c.chart.BottomAxis.SetLogarithmic(true);  // no change, no event
  EXPECT_EQ(changes, 3);
  c.chart.BottomAxis.SetLogarithmic(false);
  RenderChart(c.chart, QSize(400, 300));  // drawing takes ranges without the event
  EXPECT_EQ(changes, 4);
  // ZoomRect and UndoZoom each change the range once, bringing the count from 4 to 6.
  c.chart.ZoomRect(c.chart.ChartRect);
  c.chart.UndoZoom();
  EXPECT_EQ(changes, 6);
}

}  // namespace
}  // namespace pelvanor::chart
