/*
 * Tests the colour line tool: that it draws in red at its value across the plot, and that mouse
 * presses near it start a drag whose moves track the axis value. The drag reports each move
 * through OnDragLine and the release through OnEndDragLine. By default moves are held to the axis
 * range; NoLimitDrag lifts that limit and AllowDrag refuses presses.
 */
#include <gtest/gtest.h>

#include "platform/chart/chart_color_line_tool.h"
#include "platform/chart/chart_painter.h"
#include "platform/chart/tests/qt_environment.h"

namespace pelvanor::chart {
namespace {

// A chart with fixed axes 0..10 and a red colour line at x = 4, drawn once for its pixels.
struct LineChart {
  TChartModel chart;
  TColorLineTool* line;
  QImage image;
  LineChart() {
    chart.Legend.Visible = false;
    chart.BottomAxis.SetMinMax(0, 10);
    chart.LeftAxis.SetMinMax(0, 10);
    chart.LeftAxis.Grid.Visible = chart.BottomAxis.Grid.Visible = false;
    line = &chart.AddTool(std::make_unique<TColorLineTool>());
    line->Axis = &chart.BottomAxis;
    line->Value = 4;
    line->Pen.Color = clRed;
    line->Pen.Width = 2;
    image = RenderChart(chart, QSize(400, 300));
  }
  // Pixel helpers; they are only meaningful after RenderChart has laid out the axes.
  int X(double v) const { return chart.BottomAxis.CalcPosValue(v); }
  int Y(double v) const { return chart.LeftAxis.CalcPosValue(v); }
};

bool IsRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }

TEST(ChartColorLineTool, DrawsAcrossThePlotAtItsValue) {
  LineChart c;
  for (double y : {1.0, 5.0, 9.0}) EXPECT_TRUE(IsRed(c.image.pixel(c.X(4), c.Y(y))));
  EXPECT_FALSE(IsRed(c.image.pixel(c.X(6), c.Y(5))));
}

TEST(ChartColorLineTool, DragMovesTheLineWithinTheAxisRange) {
  LineChart c;
  std::vector<double> steps;
  int ends = 0;
  c.line->OnDragLine = [&](TColorLineTool& t) { steps.push_back(t.Value); };
  c.line->OnEndDragLine = [&](TColorLineTool&) { ++ends; };

  // A press away from the line, or with the right button, is not taken.
  EXPECT_FALSE(c.line->MouseDown(c.chart, mbLeft, 0, c.X(6), c.Y(5)));
  EXPECT_FALSE(c.line->MouseDown(c.chart, mbRight, 0, c.X(4), c.Y(5)));
  EXPECT_FALSE(c.line->MouseMove(c.chart, 0, c.X(7), c.Y(5)));
  c.line->MouseUp(c.chart, c.X(7), c.Y(5));
  EXPECT_EQ(ends, 0);

  // A press 2 pixels beside the line still grabs it.
  ASSERT_TRUE(c.line->MouseDown(c.chart, mbLeft, 0, c.X(4) + 2, c.Y(5)));
  EXPECT_TRUE(c.line->MouseMove(c.chart, 0, c.X(7), c.Y(2)));
  EXPECT_NEAR(c.line->Value, 7, 0.05);
  EXPECT_TRUE(c.line->MouseMove(c.chart, 0, c.X(12), c.Y(2)));  // beyond the axis: held at its end
  EXPECT_DOUBLE_EQ(c.line->Value, 10);
  c.line->MouseUp(c.chart, c.X(12), c.Y(2));
  // Two moves gave two OnDragLine calls; the release gave exactly one OnEndDragLine and left the
  // tool idle.
  EXPECT_EQ(steps.size(), 2u);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(c.line->Dragging());

  // Without the limit, the value may pass the axis maximum of 10.
  c.line->NoLimitDrag = true;
  ASSERT_TRUE(c.line->MouseDown(c.chart, mbLeft, 0, c.X(10), c.Y(5)));
  c.line->MouseMove(c.chart, 0, c.X(11), c.Y(5));
  EXPECT_NEAR(c.line->Value, 11, 0.05);

  c.line->AllowDrag = false;
  EXPECT_FALSE(c.line->MouseDown(c.chart, mbLeft, 0, c.X(11), c.Y(5)));
}

}  // namespace
}  // namespace pelvanor::chart
