#include "chartext/placed_axis_title.h"

#include <gtest/gtest.h>

namespace pelvanor::chartext {
namespace {

using namespace chart;

// A section chart: plot 60..460 x 40..340 in a 500 x 400 drawing, left and bottom axes visible
// at their usual sides, right and top axes hidden.
void SectionChart(TChartModel& chart) {
  chart.ChartRect = {60, 40, 460, 340};
  chart.ChartWidth = 500;
  chart.ChartHeight = 400;
  chart.LeftAxis.PosAxis = 60;
  chart.RightAxis.PosAxis = 460;
  chart.TopAxis.PosAxis = 40;
  chart.BottomAxis.PosAxis = 340;
  chart.LeftAxis.TitlePlaced = chart.BottomAxis.TitlePlaced = true;
  chart.LeftAxis.TitlePlacement = 1;
  chart.BottomAxis.TitlePlacement = 3;
}

TEST(PlacedAxisTitle, CornersOfTheSectionCharts) {
  const int w = 30, h = 14;
  const struct {
    const char* name;
    bool leftOther, bottomOther;
    bool left;  // the left axis' title, else the bottom axis'
    int corner;
    TPointI at;
  } cases[] = {
      {"left title top-left", false, false, true, 1, {60 - w, 40 - 2 * h}},
      // round(460 + 14 / 3) = round(464.67) = 465
      {"bottom title bottom-right", false, false, false, 3, {465, 340}},
      {"left axis on the other side", true, false, true, 2, {460, 40 - 2 * h}},
      {"bottom axis at the top", false, true, false, 2, {465, 40 - h}},  // one height above the line
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TChartModel chart;
    SectionChart(chart);
    chart.LeftAxis.OtherSide = c.leftOther;
    chart.BottomAxis.OtherSide = c.bottomOther;
    if (c.leftOther) chart.LeftAxis.PosAxis = 460;
    if (c.bottomOther) chart.BottomAxis.PosAxis = 40;
    const TChartAxis& axis = c.left ? chart.LeftAxis : chart.BottomAxis;
    const int corner = EffectiveTitleCorner(chart, axis);
    EXPECT_EQ(corner, c.corner);
    EXPECT_EQ(PlacedTitlePosition(chart, corner, w, h), c.at);
  }
}

TEST(PlacedAxisTitle, KeptInsideTheDrawingAndOffTheOtherCorner) {
  TChartModel chart;
  SectionChart(chart);
  chart.ChartRect.Top = 10;
  chart.ChartWidth = 470;
  chart.ChartHeight = 345;
  EXPECT_EQ(PlacedTitlePosition(chart, 1, 30, 14).Y, 1);      // not above the drawing
  EXPECT_EQ(PlacedTitlePosition(chart, 3, 30, 14).X, 440);    // not beyond W - w
  EXPECT_EQ(PlacedTitlePosition(chart, 3, 30, 14).Y, 331);    // not below H - h
  EXPECT_EQ(PlacedTitlePosition(chart, 4, 100, 14).X, 1);     // not left of the drawing
  // The bottom axis moved to the top would take corner 1 from code 4, where the left title is.
  chart.BottomAxis.OtherSide = true;
  chart.BottomAxis.TitlePlacement = 4;
  EXPECT_EQ(EffectiveTitleCorner(chart, chart.BottomAxis), 2);
  // Axes at their own sides keep their codes.
  EXPECT_EQ(EffectiveTitleCorner(chart, chart.LeftAxis), 1);
}

TEST(PlacedAxisTitle, CodeZeroCentresOnTheAxis) {
  TChartModel chart;
  SectionChart(chart);
  chart.BottomAxis.IStartPos = 60;
  chart.BottomAxis.IEndPos = 460;
  chart.LeftAxis.IStartPos = 40;
  chart.LeftAxis.IEndPos = 340;
  EXPECT_EQ(UncorneredTitlePosition(chart, chart.BottomAxis, 30, 14), (TPointI{260 - 15, 400 - 14}));
  EXPECT_EQ(UncorneredTitlePosition(chart, chart.LeftAxis, 30, 14), (TPointI{30 - 15, 190 - 7}));
}

TEST(PlacedAxisTitle, ZeroLabelsAndLabelsUnderTheTitle) {
  TChartModel chart;
  SectionChart(chart);
  for (const char* zero : {"-0.0", "0,0", "0.00", "-0", " 0"}) {
    std::string text = zero;
    EXPECT_TRUE(PlacedTitleLabelLine(chart, chart.LeftAxis, text, 0, 0));
    EXPECT_EQ(text, "0") << zero;
  }
  std::string label = "400";
  EXPECT_TRUE(PlacedTitleLabelLine(chart, chart.BottomAxis, label, 440, 10));
  EXPECT_EQ(label, "400");
  EXPECT_FALSE(PlacedTitleLabelLine(chart, chart.BottomAxis, label, 450, 10));  // reaches the right edge
  EXPECT_TRUE(PlacedTitleLabelLine(chart, chart.LeftAxis, label, 450, 10));     // other axes draw all
  chart.BottomAxis.TitlePlaced = false;
  EXPECT_TRUE(PlacedTitleLabelLine(chart, chart.BottomAxis, label, 450, 10));
  chart.BottomAxis.TitlePlaced = true;
  chart.BottomAxis.TitlePlacement = 4;
  EXPECT_FALSE(PlacedTitleLabelLine(chart, chart.BottomAxis, label, 70, 10));
  EXPECT_TRUE(PlacedTitleLabelLine(chart, chart.BottomAxis, label, 71, 10));
}

}  // namespace
}  // namespace pelvanor::chartext
