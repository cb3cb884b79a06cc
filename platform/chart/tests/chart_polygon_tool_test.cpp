/*
 * Drives the polygon-drawing tool through mouse events on a rendered 400 by 300 chart with both
 * axes spanning 0 to 10. Click positions are given in data units and turned into pixels through
 * the axes' CalcPosValue. The test expects three things: a right click before any vertex adds
 * nothing, left clicks add vertices, and a final right click adds its own point, closes the ring
 * through OnClosed and clears Active.
 */
#include "platform/chart/chart_polygon_tool.h"

#include <gtest/gtest.h>

#include "platform/chart/chart_painter.h"
#include "platform/chart/tests/qt_environment.h"

namespace pelvanor::chart {
namespace {

TEST(ChartPolygonTool, LeftClicksAddRightClickClosesAndEndsDrawing) {
  TChartModel chart;
  chart.Legend.Visible = false;
  chart.BottomAxis.SetMinMax(0, 10);
  chart.LeftAxis.SetMinMax(0, 10);
  auto& tool = chart.AddTool(std::make_unique<TPolygonDrawTool>());
  RenderChart(chart, QSize(400, 300));
  const auto px = [&](double x, double y) { return QPoint(chart.BottomAxis.CalcPosValue(x), chart.LeftAxis.CalcPosValue(y)); };
  std::vector<std::pair<double, double>> closed;
  tool.OnClosed = [&](const auto& points) { closed = points; };
  tool.Start();
  // The early right click still reports itself as handled, but it leaves Points empty.
  EXPECT_TRUE(tool.MouseDown(chart, mbRight, 0, px(5, 5).x(), px(5, 5).y()));  // too early: ignored
  EXPECT_TRUE(tool.Points.empty());
  for (auto [x, y] : {std::pair{1.0, 1.0}, {9.0, 1.0}, {9.0, 9.0}, {1.0, 9.0}})
    tool.MouseDown(chart, mbLeft, 0, px(x, y).x(), px(x, y).y());
  EXPECT_TRUE(tool.MouseMove(chart, 0, px(3, 3).x(), px(3, 3).y()));
  // Rendering between the move and the closing click draws the polygon together with its rubber
  // band to the cursor at (3, 3).
  RenderChart(chart, QSize(400, 300));  // with the rubber band
  tool.MouseDown(chart, mbRight, 0, px(1, 5).x(), px(1, 5).y());
  EXPECT_FALSE(tool.Active);
  ASSERT_EQ(closed.size(), 6u);  // four clicks, the right-click point and the first again
  EXPECT_EQ(closed.front(), closed.back());
  // Index 4 is the right-click point (1, 5). After its round trip through pixels it comes back
  // within 0.05 of the data value.
  EXPECT_NEAR(closed[4].first, 1, 0.05);
  EXPECT_NEAR(closed[4].second, 5, 0.05);
}

}  // namespace
}  // namespace pelvanor::chart
