/*
 * Renders small charts with the chart extensions installed and checks their pixels and computed
 * geometry. The tests cover error bars and caps on a line series and the segment list behind them.
 * They also cover a corner-placed title with colour markup, HtmlTextOut on a plain painter, and
 * the banded ruler axis. Most pixel checks sort colours by thresholds; only the ruler bands are
 * compared exactly.
 */
#include "chartext/chart_extensions.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "chartext/error_bars.h"
#include "chartext/markup_painter.h"
#include "platform/chart/chart_painter.h"
#include "platform/chart/tests/qt_environment.h"

namespace pelvanor::chartext {
namespace {

using namespace chart;

// Loose thresholds accept antialiased blue while rejecting the white background and the black
// axes.
bool IsBlue(QRgb p) { return qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60; }

// Points at x = 2, 5, 8 with y = 5, and error bars from y - e to y + e with e = 1, 2, 3.
TLineSeries& ErrorBarChart(TChartModel& chart) {
  InstallChartExtensions(chart);
  chart.Legend.Visible = false;
  chart.BottomAxis.SetMinMax(0, 10);
  chart.LeftAxis.SetMinMax(0, 10);
  chart.LeftAxis.Grid.Visible = chart.BottomAxis.Grid.Visible = false;
  auto& line = chart.AddSeries(std::make_unique<TLineSeries>());
  // The line pen is hidden, so blue pixels in a point's column come only from its pointer and
  // error bar.
  line.Pen.Visible = false;
  line.Pointer.Visible = true;
  line.Pointer.Style = psSmallDot;
  line.Pointer.Pen.Color = clBlue;
  line.ShowErrorBars = true;
  line.CreateErrorLists("1234");
  for (int i = 0; i < 3; ++i) {
    line.AddXY(2 + 3 * i, 5);
    // The first list holds the lower ends and the second the upper ends, so point i spans 5 - (i +
    // 1) to 5 + (i + 1).
    line.ErrorLists->first.Values[i] = 5 - (i + 1);
    line.ErrorLists->second.Values[i] = 5 + (i + 1);
  }
  return line;
}

TEST(ErrorBars, BarsExtendByTheError) {
  TChartModel chart;
  TLineSeries& line = ErrorBarChart(chart);
  const QImage image = RenderChart(chart, QSize(400, 300));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const int x = line.CalcXPos(i);
    // Pixel rows of the upper and lower ends. Screen y grows downward, so top is the smaller
    // value.
    const int top = chart.LeftAxis.CalcPosValue(5 + (i + 1)), bottom = chart.LeftAxis.CalcPosValue(5 - (i + 1));
    for (int y = top; y <= bottom; ++y) ASSERT_TRUE(IsBlue(image.pixel(x, y))) << y;
    // Three pixels past each end must be free of blue, so the bar stops at the error.
    EXPECT_FALSE(IsBlue(image.pixel(x, top - 3)));
    EXPECT_FALSE(IsBlue(image.pixel(x, bottom + 3)));
    // Caps three pixels wide.
    for (int dx : {-1, 0, 1}) EXPECT_TRUE(IsBlue(image.pixel(x + dx, top)));
    // Caps reach one pixel to either side of the bar, not two.
    EXPECT_FALSE(IsBlue(image.pixel(x + 2, top)));
    EXPECT_FALSE(IsBlue(image.pixel(x - 2, bottom)));
  }
}

TEST(ErrorBars, NoBarsWithoutListsFlagOrDifference) {
  TChartModel chart;
  TLineSeries& line = ErrorBarChart(chart);
  // Rendered so that the series has screen positions, since the segments are given in pixels.
  RenderChart(chart, QSize(400, 300));
  // A drawn bar gives three segments; each case below gives none.
  EXPECT_EQ(ErrorBarSegments(line, 0).size(), 3u);
  EXPECT_TRUE(ErrorBarSegments(line, 3).empty());  // beyond the points
  // Equal lower and upper values leave nothing to draw for point 1.
  line.ErrorLists->first.Values[1] = line.ErrorLists->second.Values[1];
  EXPECT_TRUE(ErrorBarSegments(line, 1).empty());
  line.ErrorLists->first.Values.resize(1);
  EXPECT_TRUE(ErrorBarSegments(line, 2).empty());  // a short list
  // With horizontal bars, the first segment is level and starts at x = 4, the lower end of point
  // 0.
  line.HorizErrorBars = true;
  const auto horizontal = ErrorBarSegments(line, 0);
  ASSERT_EQ(horizontal.size(), 3u);
  EXPECT_EQ(horizontal[0].Y1, horizontal[0].Y2);
  EXPECT_EQ(horizontal[0].X1, line.CalcXPosValue(4));
  line.ShowErrorBars = false;
  EXPECT_TRUE(ErrorBarSegments(line, 0).empty());
  // A series without error lists gives no segments, even with the flag on.
  TPointSeries plain;
  plain.ShowErrorBars = true;
  plain.AddXY(1, 1);
  EXPECT_TRUE(ErrorBarSegments(plain, 0).empty());
}

TEST(ChartExtensions, PlacedTitleAndMarkupDrawInTheirCorner) {
  TChartModel chart;
  InstallChartExtensions(chart);
  chart.Legend.Visible = false;
  chart.MarginUnits = muPixels;
  // The pixel right margin leaves room outside the plot for the placed title.
  chart.MarginRight = 60;
  chart.BottomAxis.SetMinMax(0, 10);
  chart.LeftAxis.SetMinMax(0, 10);
  chart.BottomAxis.Title.Caption = "<font color=#FF0000>x, m";
  chart.BottomAxis.TitlePlaced = true;
  chart.BottomAxis.TitlePlacement = 3;
  const QImage image = RenderChart(chart, QSize(400, 300));
  const TRectI& r = chart.ChartRect;
  int redRight = 0, redElsewhere = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      // Red counts toward the corner only right of the plot's right edge and at or below its
      // bottom. Any red elsewhere fails the test, since the markup colours only the title.
      if (qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80) (x > r.Right && y >= r.Bottom ? redRight : redElsewhere)++;
    }
  EXPECT_GT(redRight, 10);
  EXPECT_EQ(redElsewhere, 0);
  // The placed title reserves no room below the labels: the plot reaches further down.
  TChartModel unplaced;
  unplaced.Legend.Visible = false;
  unplaced.BottomAxis.Title.Caption = "x, m";
  RenderChart(unplaced, QSize(400, 300));
  // r still refers to the placed chart's rectangle, so its plot must reach lower than that of the
  // chart whose title takes a row below the labels.
  EXPECT_GT(r.Bottom, unplaced.ChartRect.Bottom);
}

TEST(ChartExtensions, HtmlTextOutStartsFromThePaintersFont) {
  QImage image(200, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  QFont font("DejaVu Sans");
  font.setPixelSize(16);
  painter.setFont(font);
  painter.setPen(Qt::blue);
  // The markup turns only "cd" red; "ab" takes the painter's blue pen.
  HtmlTextOut(painter, 10, 40, "ab<font color=#FF0000>cd");
  // HtmlTextOut must leave the painter's font as it found it.
  EXPECT_EQ(painter.font(), font);
  painter.end();
  int blue = 0, red = 0, below = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qBlue(p) > 200 && qRed(p) < 80) ++blue;
      if (qRed(p) > 200 && qBlue(p) < 80) ++red;
      // Rows past 44 must stay light, which allows 4 pixels of tolerance below the given y.
      if (y > 44 && qGray(p) < 128) ++below;
    }
  EXPECT_GT(blue, 10);
  EXPECT_GT(red, 10);
  EXPECT_EQ(below, 0);  // y is the bottom of the text
}

TEST(ChartExtensions, RulerAxisAlternatesBlackAndWhiteBandsIn2DOnly) {
  TChartModel chart;
  InstallChartExtensions(chart);
  chart.Legend.Visible = false;
  chart.BottomAxis.SetMinMax(0, 10);
  // An increment of 2 makes each band two axis units wide.
  chart.BottomAxis.Increment = 2;
  chart.LeftAxis.SetMinMax(0, 10);
  chart.BottomAxis.Axis.Width = 3;
  chart.BottomAxis.DrawRuler = true;
  QImage image = RenderChart(chart, QSize(400, 300));
  const TChartAxis& axis = chart.BottomAxis;
  // Bands are sampled on the axis line itself, at PosAxis.
  const auto at = [&](double value) { return image.pixel(axis.CalcPosValue(value), axis.PosAxis); };
  // Bands 0-2 black, 2-4 white, 4-6 black ...; the white inside is framed in black.
  EXPECT_EQ(at(1), qRgb(0, 0, 0));
  EXPECT_EQ(at(3), qRgb(255, 255, 255));
  EXPECT_EQ(at(5), qRgb(0, 0, 0));
  EXPECT_EQ(at(7), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(axis.CalcPosValue(3), axis.PosAxis - 3), qRgb(0, 0, 0));  // the frame

  chart.BottomAxis.IsDepthAxis = true;
  image = RenderChart(chart, QSize(400, 300));
  // Only the white band is checked, because a plain axis line would be black there anyway.
  EXPECT_NE(at(3), qRgb(255, 255, 255));  // a depth axis draws no ruler
}

}  // namespace
}  // namespace pelvanor::chartext
