/*
 * Tests for the chart model without drawing: automatic axis ranges, zooming and undoing it, equal
 * scaling, hit testing, and series list bookkeeping. WithGeometry sets the pixel layout by hand,
 * taking the place of painting, so hit tests and zoom rectangles can be checked with worked
 * numbers.
 */
#include "platform/chart/chart_model.h"

#include <gtest/gtest.h>

namespace pelvanor::chart {
namespace {

// The ruler series is left out of both automatic ranges. The error point 15 ± 8 widens the left
// axis to 7..23, while x stays 1..3.
TEST(ChartModel, AutomaticRangesSkipExcludedSeriesAndLockedAxes) {
  TChartModel chart;
  auto& line = chart.AddSeries(std::make_unique<TLineSeries>());
  line.AddXY(1, 10);
  line.AddXY(3, 20);
  auto& ruler = chart.AddSeries(std::make_unique<TPointSeries>());
  ruler.AddXY(-100, 500);
  ruler.NoAutoX = ruler.NoAutoY = true;
  auto& errors = chart.AddSeries(std::make_unique<TErrorSeries>());
  errors.AddXYError(2, 15, 8);  // reaches 7..23
  chart.CalcAxisRanges();
  EXPECT_DOUBLE_EQ(chart.BottomAxis.Minimum, 1);
  EXPECT_DOUBLE_EQ(chart.BottomAxis.Maximum, 3);
  EXPECT_DOUBLE_EQ(chart.LeftAxis.Minimum, 7);
  EXPECT_DOUBLE_EQ(chart.LeftAxis.Maximum, 23);

  // The lock freezes the left axis at 23 while the bottom axis still grows to 4.
  chart.LeftAxis.AxisRangeLock = true;
  line.AddXY(4, 100);
  chart.CalcAxisRanges();
  EXPECT_DOUBLE_EQ(chart.LeftAxis.Maximum, 23);
  EXPECT_DOUBLE_EQ(chart.BottomAxis.Maximum, 4);

  chart.BottomAxis.Automatic = chart.BottomAxis.AutomaticMinimum = false;
  chart.BottomAxis.Minimum = -5;
  chart.CalcAxisRanges();
  EXPECT_DOUBLE_EQ(chart.BottomAxis.Minimum, -5);  // only the maximum is automatic
  // With no active series contributing, the previous range stays in place rather than being reset.
  line.Active = false;
  errors.Active = false;
  chart.CalcAxisRanges();
  EXPECT_DOUBLE_EQ(chart.BottomAxis.Maximum, 4);  // no series left: the range stays
}

// A 400 x 300 pixel plot at (100, 50) over 40 x 30 units, 10 pixels per unit both ways. Vertical
// pixel 350 is value 0.
TChartModel& WithGeometry(TChartModel& chart) {
  chart.ChartRect = {100, 50, 500, 350};
  chart.BottomAxis.IStartPos = 100;
  chart.BottomAxis.IEndPos = 500;
  chart.BottomAxis.PosAxis = 350;
  chart.LeftAxis.IStartPos = 50;
  chart.LeftAxis.IEndPos = 350;
  chart.LeftAxis.PosAxis = 100;
  chart.BottomAxis.SetMinMax(0, 40);
  chart.LeftAxis.SetMinMax(0, 30);
  chart.BottomAxis.Automatic = chart.LeftAxis.Automatic = true;
  return chart;
}

TEST(ChartModel, ZoomAndUndoZoom) {
  TChartModel chart;
  WithGeometry(chart);
  chart.BottomAxis.AutomaticMinimum = chart.BottomAxis.AutomaticMaximum = false;
  // Horizontally (200 - 100) / 10 = 10 to 20. Vertically (350 - 250) / 10 = 10 to (350 - 150) / 10
  // = 20.
  chart.ZoomRect({200, 150, 300, 250});
  EXPECT_NEAR(chart.BottomAxis.Minimum, 10, 1e-9);
  EXPECT_NEAR(chart.BottomAxis.Maximum, 20, 1e-9);
  EXPECT_NEAR(chart.LeftAxis.Minimum, 10, 1e-9);
  EXPECT_NEAR(chart.LeftAxis.Maximum, 20, 1e-9);
  EXPECT_TRUE(chart.Zoomed());
  chart.UndoZoom();
  EXPECT_FALSE(chart.Zoomed());
  EXPECT_TRUE(chart.BottomAxis.Automatic);
  EXPECT_DOUBLE_EQ(chart.BottomAxis.Maximum, 40);  // no series: the saved limits come back
}

TEST(ChartModel, EqualScaleWidensTheCoarserAxis) {
  TChartModel chart;
  WithGeometry(chart);  // 400 x 300 px over 40 x 30 units: already 1:1
  chart.LeftAxis.AxisEqualScale = true;
  chart.LeftAxis.Maximum = 15;  // now 0.05 units/px vertically, 0.1 horizontally
  // The coarser 0.1 units per pixel wins, so the 300-pixel height spans 30 units centred on 7.5,
  // giving -7.5..22.5.
  chart.ApplyEqualScale();
  EXPECT_NEAR(chart.LeftAxis.Maximum - chart.LeftAxis.Minimum, 30, 1e-9);
  EXPECT_NEAR(chart.LeftAxis.Minimum, -7.5, 1e-9);
  EXPECT_NEAR(chart.BottomAxis.Maximum - chart.BottomAxis.Minimum, 40, 1e-9);
}

TEST(ChartModel, HitTestFindsPointsLinesShapesAxesAndLegend) {
  TChartModel chart;
  WithGeometry(chart);
  auto& map = chart.AddSeries(std::make_unique<TMapSeries>());
  map.AddShape({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1.0);
  auto& line = chart.AddSeries(std::make_unique<TLineSeries>());
  line.AddXY(20, 10);
  line.AddXY(40, 10);
  chart.BottomAxis.AxisRect = {100, 348, 500, 370};
  chart.Legend.Rect = {520, 50, 600, 80};
  chart.Legend.Items.push_back({&line, {520, 54, 600, 70}, {}});

  // Point index is checked only for series hits, and the axis only for axis hits. A legend hit
  // names its series but no point.
  const struct { int x, y, part; const TChartSeries* series; int index; } cases[] = {
      {400, 250, cpSeries, &line, 0},  // on the line between the two points (y = 10 at pixel 250)
      {150, 300, cpSeries, &map, 0},   // inside the polygon (x 0..10 = 100..200, y 0..10 = 350..250)
      {450, 100, cpChartRect, nullptr, -1},
      {300, 360, cpAxis, nullptr, -1},
      {530, 60, cpLegend, &line, -1},
      {10, 10, cpNone, nullptr, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    const TChartClickedPart part = chart.CalcClickedPart(c.x, c.y);
    EXPECT_EQ(part.Part, c.part);
    EXPECT_EQ(part.ASeries, c.series);
    if (c.part == cpSeries) { EXPECT_EQ(part.PointIndex, c.index); }
    if (c.part == cpAxis) { EXPECT_EQ(part.AAxis, &chart.BottomAxis); }
  }
  // A non-clickable series is passed over, so the same spot hits the plot rectangle instead.
  line.NotClickable = true;
  EXPECT_EQ(chart.CalcClickedPart(400, 250).Part, cpChartRect);
}

TEST(ChartModel, SeriesListOrderAndValueLists) {
  TChartModel chart;
  auto& a = chart.AddSeries(std::make_unique<TPointSeries>());
  auto& b = chart.AddSeries(std::make_unique<TLineSeries>());
  // A list added before any point and error lists created after the first one both end up with one
  // entry per point.
  a.AddValueList("ser123");
  a.AddXY(1, 2);
  a.CreateErrorLists("1234");
  a.AddXY(3, 4);
  EXPECT_EQ(a.ValueList("ser123")->Values.size(), 2u);
  EXPECT_EQ(a.ErrorLists->second.Values.size(), 2u);
  EXPECT_EQ(a.ValueList("none"), nullptr);
  chart.MoveSeriesToEnd(&a);
  EXPECT_EQ(&chart.Series(0), &b);
  EXPECT_EQ(&chart.Series(1), &a);
  // Removing a series clears other series' companion pointers to it.
  b.CompanionSeries = &a;
  chart.RemoveSeries(&a);
  EXPECT_EQ(chart.SeriesCount(), 1);
  EXPECT_EQ(b.CompanionSeries, nullptr);
}

}  // namespace
}  // namespace pelvanor::chart
