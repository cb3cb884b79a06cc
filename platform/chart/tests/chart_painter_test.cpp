#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QPrinter>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include "numerics/tests/save_rules.h"
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/chart/chart_image_tool.h"
#include "platform/chart/chart_legend_scroll_bar.h"
#include "platform/chart/chart_painter.h"
#include "platform/chart/chart_point_tools.h"
#include "platform/chart/chart_widget.h"
#include "platform/chart/tests/qt_environment.h"
#include "platform/tests/peak_memory.h"

namespace pelvanor::chart {
namespace {

// A chart with fixed axes 0..10 and a thick red line from (0, 0) to (10, 10).
void SetUpLineChart(TChartModel& chart) {
  chart.Legend.Visible = false;
  chart.BottomAxis.SetMinMax(0, 10);
  chart.LeftAxis.SetMinMax(0, 10);
  chart.LeftAxis.Grid.Visible = chart.BottomAxis.Grid.Visible = false;
  auto& line = chart.AddSeries(std::make_unique<TLineSeries>());
  line.SeriesColor = clRed;
  line.Pen.Width = 3;
  line.AddXY(0, 0);
  line.AddXY(10, 10);
}

bool IsRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }

TEST(ChartPainter, LineSeriesColourRunsAlongItsPath) {
  TChartModel chart;
  SetUpLineChart(chart);
  const QImage image = RenderChart(chart, QSize(400, 300));
  const TRectI& r = chart.ChartRect;
  ASSERT_GT(r.Width(), 200);
  ASSERT_GT(r.Height(), 150);
  for (double t : {0.1, 0.3, 0.5, 0.7, 0.9}) {
    SCOPED_TRACE(t);
    const int x = chart.BottomAxis.CalcPosValue(10 * t), y = chart.LeftAxis.CalcPosValue(10 * t);
    EXPECT_TRUE(IsRed(image.pixel(x, y)));
    // Away from the line the plot is white.
    EXPECT_EQ(image.pixel(x, std::max(r.Top + 2, y - 40)) & 0xFFFFFF, 0xFFFFFFu);
  }
  // No red outside the plot rectangle (the series is clipped to it).
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (!r.Contains(x, y)) { ASSERT_FALSE(IsRed(image.pixel(x, y))) << x << "," << y; }
}

TEST(ChartPainter, ColourNoneBreaksTheLineAndInactiveSeriesAreNotDrawn) {
  TChartModel chart;
  SetUpLineChart(chart);
  auto& line = static_cast<TLineSeries&>(chart.Series(0));
  line.Clear();
  line.AddXY(0, 5);
  line.AddXY(5, 5, "", clNone);
  line.AddXY(10, 5);
  QImage image = RenderChart(chart, QSize(400, 300));
  const int y = chart.LeftAxis.CalcPosValue(5);
  EXPECT_FALSE(IsRed(image.pixel(chart.BottomAxis.CalcPosValue(2.5), y)));
  line.Active = false;
  line.Colors.assign(3, clDefault);
  image = RenderChart(chart, QSize(400, 300));
  EXPECT_FALSE(IsRed(image.pixel(chart.BottomAxis.CalcPosValue(2.5), y)));
}

// Clipped marks at the corners and sides of the plot stay inside the axes' ranges (here 20 px
// inside the frame), each still drawn.
TEST(ChartPainter, ClippedMarksStayInsideThePlot) {
  TChartModel chart;
  SetUpLineChart(chart);
  chart.Series(0).Active = false;
  for (TChartAxis* axis : {&chart.LeftAxis, &chart.BottomAxis}) axis->MinimumOffset = axis->MaximumOffset = 20;
  auto& points = chart.AddSeries(std::make_unique<TPointSeries>());
  points.Pointer.Visible = false;
  points.Marks.Visible = points.Marks.Transparent = points.Marks.Clip = true;
  points.Marks.Font.Color = clRed;
  points.Marks.Font.Height = -14;
  const struct { double x, y; } ends[] = {{0, 10}, {10, 10}, {0, 5}, {10, 5}, {5, 10}, {0, 0}, {10, 0}};
  for (const auto& p : ends) points.AddXY(p.x, p.y, "WWWW");
  const QImage image = RenderChart(chart, QSize(400, 300));
  const int left = chart.BottomAxis.CalcPosValue(0), right = chart.BottomAxis.CalcPosValue(10);
  const int top = chart.LeftAxis.CalcPosValue(10), bottom = chart.LeftAxis.CalcPosValue(0);
  ASSERT_GE(left, chart.ChartRect.Left + 15);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (!(x > left && x < right && y > top && y < bottom)) { ASSERT_FALSE(IsRed(image.pixel(x, y))) << x << "," << y; }
  for (int i = 0; i < points.Count(); ++i) {
    SCOPED_TRACE(i);
    int red = 0;
    for (int y = points.CalcYPos(i) - 40; y <= points.CalcYPos(i) + 40; ++y)
      for (int x = points.CalcXPos(i) - 60; x <= points.CalcXPos(i) + 60; ++x)
        red += image.rect().contains(x, y) && IsRed(image.pixel(x, y));
    EXPECT_GT(red, 20);
  }
}

TEST(ChartPainter, ErrorSeriesBarsSpanTheError) {
  TChartModel chart;
  chart.Legend.Visible = false;
  chart.LeftAxis.Grid.Visible = chart.BottomAxis.Grid.Visible = false;
  auto& errors = chart.AddSeries(std::make_unique<TErrorSeries>());
  errors.ErrorPen.Color = clRed;
  errors.AddXYError(1, 5, 2);
  errors.AddXYError(3, 4, 1);
  const QImage image = RenderChart(chart, QSize(400, 300));
  EXPECT_DOUBLE_EQ(chart.LeftAxis.Minimum, 3);  // the automatic range covers the errors
  EXPECT_DOUBLE_EQ(chart.LeftAxis.Maximum, 7);
  const int x = errors.CalcXPos(0);
  for (double v : {3.1, 5.0, 6.9}) EXPECT_TRUE(IsRed(image.pixel(x, chart.LeftAxis.CalcPosValue(v)))) << v;
  const int x2 = errors.CalcXPos(1);
  EXPECT_TRUE(IsRed(image.pixel(x2, chart.LeftAxis.CalcPosValue(4.9))));
  EXPECT_FALSE(IsRed(image.pixel(x2, chart.LeftAxis.CalcPosValue(5.5))));
}

// A chart with fixed axes 0..10, no grid and no legend, for the series kinds below.
void SetUpEmptyChart(TChartModel& chart) {
  chart.Legend.Visible = false;
  chart.BottomAxis.SetMinMax(0, 10);
  chart.LeftAxis.SetMinMax(0, 10);
  chart.LeftAxis.Grid.Visible = chart.BottomAxis.Grid.Visible = false;
}

bool IsColour(QRgb p, QColor c) {
  return std::abs(qRed(p) - c.red()) < 30 && std::abs(qGreen(p) - c.green()) < 30 && std::abs(qBlue(p) - c.blue()) < 30;
}

TEST(ChartPainter, AreaBarHistogramAndHighLowSeriesFillTheirShapes) {
  const QColor teal(64, 128, 128);  // colour 8421440
  {
    SCOPED_TRACE("area");
    TChartModel chart;
    SetUpEmptyChart(chart);
    auto& area = chart.AddSeries(std::make_unique<TAreaSeries>());
    area.SeriesColor = 8421440;
    area.AddXY(0, 6);
    area.AddXY(10, 6);
    const QImage image = RenderChart(chart, QSize(400, 300));
    for (double x : {1.0, 5.0, 9.0}) {
      EXPECT_TRUE(IsColour(image.pixel(chart.BottomAxis.CalcPosValue(x), chart.LeftAxis.CalcPosValue(3)), teal));
      EXPECT_EQ(image.pixel(chart.BottomAxis.CalcPosValue(x), chart.LeftAxis.CalcPosValue(8)) & 0xFFFFFF, 0xFFFFFFu);
    }
  }
  {
    SCOPED_TRACE("bar");
    TChartModel chart;
    SetUpEmptyChart(chart);
    auto& bars = chart.AddSeries(std::make_unique<TBarSeries>());
    bars.SeriesColor = clRed;
    bars.AddXY(2, 4);
    bars.AddXY(6, 8, "", clBlue);
    const QImage image = RenderChart(chart, QSize(400, 300));
    const auto at = [&](double x, double y) { return image.pixel(chart.BottomAxis.CalcPosValue(x), chart.LeftAxis.CalcPosValue(y)); };
    EXPECT_TRUE(IsRed(at(2, 2)));
    EXPECT_TRUE(IsColour(at(6, 7), Qt::blue));
    EXPECT_EQ(at(2, 6) & 0xFFFFFF, 0xFFFFFFu);  // above the bar
    EXPECT_EQ(at(4, 2) & 0xFFFFFF, 0xFFFFFFu);  // between the bars
    EXPECT_EQ(bars.Clicked(chart.BottomAxis.CalcPosValue(6), chart.LeftAxis.CalcPosValue(1)), 1);
    EXPECT_EQ(bars.Clicked(chart.BottomAxis.CalcPosValue(6), chart.LeftAxis.CalcPosValue(9)), -1);
  }
  {
    SCOPED_TRACE("histogram");
    TChartModel chart;
    SetUpEmptyChart(chart);
    auto& bars = chart.AddSeries(std::make_unique<THistogramSeries>());
    bars.SeriesColor = clRed;
    bars.LinesPen.Visible = false;
    for (double x : {2.0, 4.0, 6.0}) bars.AddXY(x, x);  // bars 1..3, 3..5, 5..7 touching
    const QImage image = RenderChart(chart, QSize(400, 300));
    const auto at = [&](double x, double y) { return image.pixel(chart.BottomAxis.CalcPosValue(x), chart.LeftAxis.CalcPosValue(y)); };
    for (double x : {1.2, 2.9, 3.1, 4.9, 5.1, 6.8}) EXPECT_TRUE(IsRed(at(x, 0.5))) << x;  // no gaps between bars
    EXPECT_EQ(at(0.8, 0.5) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(at(7.2, 0.5) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(at(2.5, 3) & 0xFFFFFF, 0xFFFFFFu);  // above the first bar
    EXPECT_TRUE(IsRed(at(6.5, 5.5)));
    EXPECT_EQ(bars.Clicked(chart.BottomAxis.CalcPosValue(4.8), chart.LeftAxis.CalcPosValue(3)), 1);
    EXPECT_EQ(bars.Clicked(chart.BottomAxis.CalcPosValue(2.5), chart.LeftAxis.CalcPosValue(3)), -1);
    chart.BottomAxis.Automatic = chart.LeftAxis.Automatic = true;
    chart.CalcAxisRanges();
    EXPECT_DOUBLE_EQ(chart.BottomAxis.Minimum, 1);  // the automatic ranges hold whole bars and 0
    EXPECT_DOUBLE_EQ(chart.BottomAxis.Maximum, 7);
    EXPECT_DOUBLE_EQ(chart.LeftAxis.Minimum, 0);
  }
  {
    SCOPED_TRACE("high-low");
    TChartModel chart;
    SetUpEmptyChart(chart);
    auto& band = chart.AddSeries(std::make_unique<THighLowSeries>());
    band.HighPen.Color = clRed;
    band.HighPen.Width = 3;
    band.LowPen.Color = clBlue;
    band.LowPen.Width = 3;
    band.HighBrush = {RGBColor(0, 200, 0), bsSolid};
    band.AddHighLow(0, 8, 2);
    band.AddHighLow(10, 8, 2);
    const QImage image = RenderChart(chart, QSize(400, 300));
    const int x = chart.BottomAxis.CalcPosValue(5);
    EXPECT_TRUE(IsRed(image.pixel(x, chart.LeftAxis.CalcPosValue(8))));
    EXPECT_TRUE(IsColour(image.pixel(x, chart.LeftAxis.CalcPosValue(2)), Qt::blue));
    EXPECT_TRUE(IsColour(image.pixel(x, chart.LeftAxis.CalcPosValue(5)), QColor(0, 200, 0)));
    EXPECT_EQ(image.pixel(x, chart.LeftAxis.CalcPosValue(9)) & 0xFFFFFF, 0xFFFFFFu);
    chart.LeftAxis.Automatic = true;
    chart.CalcAxisRanges();
    EXPECT_DOUBLE_EQ(chart.LeftAxis.Minimum, 2);  // the automatic range spans the lows
  }
}

TEST(ChartLegendScrollBar, ListsTheRowsThatFitAndPagesThroughThem) {
  TChartModel chart;
  for (int i = 0; i < 30; ++i) {
    auto& series = chart.AddSeries(std::make_unique<TPointSeries>());
    series.Title = std::to_string(i);
    series.AddXY(i, i);
  }
  RenderChart(chart, QSize(400, 200));
  EXPECT_EQ(chart.Legend.Items.size(), 30u);  // no scroll bar: every series is listed

  auto& bar = chart.AddTool(std::make_unique<TLegendScrollBar>());
  bar.ThumbColor = clRed;
  QImage image = RenderChart(chart, QSize(400, 200));
  const TChartLegend& legend = chart.Legend;
  EXPECT_EQ(legend.ItemCount, 30);
  ASSERT_GT(legend.ShownRows, 2);
  ASSERT_LT(legend.ShownRows, 30);
  EXPECT_EQ(static_cast<int>(legend.Items.size()), legend.ShownRows);
  EXPECT_LE(legend.Rect.Bottom, 200);
  EXPECT_EQ(legend.Items.front().Series, &chart.Series(0));
  TRectI thumb = bar.ThumbRect(chart);
  EXPECT_TRUE(IsRed(image.pixel(thumb.Left + 2, thumb.Top + 2)));
  EXPECT_FALSE(IsRed(image.pixel(thumb.Left + 2, thumb.Bottom + 4)));

  // Below the thumb: the next page; pressing on to the end stops at the last page; above: back.
  const TRectI track = bar.BarRect(chart);
  EXPECT_FALSE(bar.MouseDown(chart, mbLeft, 0, track.Left - 3, track.Bottom - 2));  // beside the bar
  ASSERT_TRUE(bar.MouseDown(chart, mbLeft, 0, track.Left + 2, track.Bottom - 2));
  const int page = legend.ShownRows;
  EXPECT_EQ(legend.FirstValue, page);
  RenderChart(chart, QSize(400, 200));
  EXPECT_EQ(legend.Items.front().Series, &chart.Series(page));
  for (int i = 0; i < 10; ++i) bar.MouseDown(chart, mbLeft, 0, track.Left + 2, track.Bottom - 1);
  EXPECT_EQ(legend.FirstValue, 30 - legend.ShownRows);
  RenderChart(chart, QSize(400, 200));
  EXPECT_EQ(legend.Items.back().Series, &chart.Series(29));
  thumb = bar.ThumbRect(chart);
  bar.MouseDown(chart, mbLeft, 0, track.Left + 2, thumb.Top - 1);
  EXPECT_EQ(legend.FirstValue, 30 - 2 * legend.ShownRows);
}

TEST(ChartPainter, LayoutStoresGeometryForHitTests) {
  TChartModel chart;
  SetUpLineChart(chart);
  chart.Legend.Visible = true;
  chart.Series(0).Title = "Observed";
  chart.Title.Text = "Profile";
  RenderChart(chart, QSize(500, 300));
  EXPECT_EQ(chart.ChartWidth, 500);
  EXPECT_EQ(chart.Legend.Items.size(), 1u);
  EXPECT_GT(chart.Legend.Rect.Left, chart.ChartRect.Right);  // the legend narrows the plot
  EXPECT_LT(chart.Title.Rect.Bottom, chart.ChartRect.Top);
  const TRectI& b = chart.BottomAxis.AxisRect;
  EXPECT_EQ(chart.CalcClickedPart((b.Left + b.Right) / 2, b.Bottom - 2).Part, cpAxis);
  const TRectI& l = chart.Legend.Items[0].Rect;
  EXPECT_EQ(chart.CalcClickedPart(l.Right - 3, (l.Top + l.Bottom) / 2).ASeries, &chart.Series(0));
}

// Hooks that only record where each axis label is drawn: [centre - half width, centre + half width]
// along a horizontal axis, one line height around the position along a vertical one.
class LabelRecorder : public TChartHooks {
 public:
  struct Span {
    const TChartAxis* Axis;
    int From, To;
    std::string Text;
  };
  mutable std::vector<Span> Spans;
  int LineHeight = 0;

  void AdjustAxisRange(TChartAxis&) const override {}
  std::vector<TAxisLabel> LinLogLabels(const TChartAxis&) const override { return {}; }
  std::vector<double> LinLogMinorTicks(const TChartAxis&, const std::vector<TAxisLabel>&) const override { return {}; }
  TTextExtent MarkupExtent(QPainter&, const std::string&, const TTeeFont&) const override { return {}; }
  void DrawMarkup(QPainter&, int, int, const std::string&, const TTeeFont&) const override {}
  bool DrawPlacedAxisTitle(QPainter&, const TChartModel&, const TChartAxis&) const override { return false; }
  bool LabelLine(const TChartModel&, const TChartAxis& axis, std::string& text, int centre, int halfWidth) const override {
    if (axis.Horizontal) Spans.push_back({&axis, centre - halfWidth, centre + halfWidth, text});
    else Spans.push_back({&axis, centre - LineHeight / 2, centre + (LineHeight + 1) / 2, text});
    return true;
  }
  void DrawPointExtras(QPainter&, const TChartSeries&, int, const TChartPen&) const override {}
};

TEST(ChartPainter, AxisLabelsNeverOverlap) {
  struct Range {
    double Min, Max, Factor;
  };
  // Short labels with fractional steps (the misfit window's iterations 1 and 2), long labels of
  // large and small values, and labels of scaled displayed values.
  const Range ranges[] = {{1, 2, 1}, {1, 3, 1}, {0, 123456789, 1}, {1e6, 1e6 + 1, 1},
                          {-0.00123, 0.00456, 1}, {-987654.3, 12.5, 1}, {0, 1, 1e7}};
  LabelRecorder recorder;
  recorder.LineHeight = QFontMetrics(ToQFont(TChartModel().LeftAxis.LabelsFont)).height();
  for (const Range& range : ranges) {
    for (int width = 150; width <= 1000; width += 25) {
      SCOPED_TRACE(::testing::Message() << range.Min << ".." << range.Max << " x" << range.Factor << ", " << width
                                        << " px");
      TChartModel chart;
      chart.Hooks = &recorder;
      chart.Legend.Visible = false;
      for (TChartAxis* axis : {&chart.BottomAxis, &chart.LeftAxis}) {
        axis->SetMinMax(range.Min, range.Max);
        axis->DisplayFactor = range.Factor;
      }
      recorder.Spans.clear();
      RenderChart(chart, QSize(width, width * 3 / 4));
      for (const TChartAxis* axis : {&chart.BottomAxis, &chart.LeftAxis}) {
        std::vector<LabelRecorder::Span> spans;
        for (const auto& span : recorder.Spans)
          if (span.Axis == axis) spans.push_back(span);
        std::sort(spans.begin(), spans.end(), [](const auto& a, const auto& b) { return a.From < b.From; });
        EXPECT_GE(spans.size(), width >= 300 ? 2u : 1u) << (axis->Horizontal ? "bottom" : "left");
        for (size_t i = 1; i < spans.size(); ++i)
          EXPECT_LT(spans[i - 1].To, spans[i].From)
              << "\"" << spans[i - 1].Text << "\" runs into \"" << spans[i].Text << "\"";
      }
    }
  }
}

TEST(ChartPainter, MisfitChartAtItsDefaultSizeKeepsItsBottomLabelsApart) {
  // Two iterations in a chart of 320 x 240 pixels: the bottom labels fit without overlapping.
  TChartModel chart;
  LabelRecorder recorder;
  chart.Hooks = &recorder;
  auto& line = chart.AddSeries(std::make_unique<TLineSeries>());
  line.AddXY(1, 40);
  line.AddXY(2, 25);
  RenderChart(chart, QSize(320, 240));
  std::vector<LabelRecorder::Span> bottom;
  for (const auto& span : recorder.Spans)
    if (span.Axis == &chart.BottomAxis) bottom.push_back(span);
  ASSERT_GE(bottom.size(), 2u);
  for (size_t i = 1; i < bottom.size(); ++i) EXPECT_LT(bottom[i - 1].To, bottom[i].From);
}

// A chart of 0..10 on both axes with an image tool whose picture spans the hidden carrier series
// from (low, low) to (high, high).
TChartImageTool& ImageToolOverCarrier(TChartModel& chart, double low, double high) {
  chart.Legend.Visible = false;
  chart.BottomAxis.SetMinMax(0, 10);
  chart.LeftAxis.SetMinMax(0, 10);
  auto& carrier = chart.AddSeries(std::make_unique<TLineSeries>());
  carrier.Active = false;
  carrier.AddXY(low, low);
  carrier.AddXY(high, high);
  auto& tool = chart.AddTool(std::make_unique<TChartImageTool>());
  tool.Series = &carrier;
  return tool;
}

TEST(ChartImageTool, PictureSpansTheCarrierAndFollowsInversion) {
  TChartModel chart;
  auto& tool = ImageToolOverCarrier(chart, 2, 8);
  tool.Picture = QImage(2, 1, QImage::Format_RGB32);
  tool.Picture.setPixel(0, 0, qRgb(0, 0, 255));  // left half blue
  tool.Picture.setPixel(1, 0, qRgb(0, 255, 0));  // right half green
  // Automatic grid steps follow the labels' font, which differs between machines: a fixed step
  // of 4 (or a multiple, when labels crowd) keeps grid lines off the pixels looked at, whatever
  // the font; the label sizes stand in for other fonts.
  chart.BottomAxis.Increment = chart.LeftAxis.Increment = 4;
  for (int size : {4, 6, 8, 11, 16, 22})
    for (bool inverted : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "inverted " << inverted << ", label size " << size);
      chart.BottomAxis.Inverted = inverted;
      chart.BottomAxis.LabelsFont.Size = chart.LeftAxis.LabelsFont.Size = size;
      const QImage image = RenderChart(chart, QSize(400, 300));
      const int y = chart.LeftAxis.CalcPosValue(5);
      const QRgb atThree = image.pixel(chart.BottomAxis.CalcPosValue(3), y);
      EXPECT_EQ(atThree & 0xFFFFFF, 0x0000FFu);  // the value 3 always shows the picture's left column
      EXPECT_EQ(image.pixel(chart.BottomAxis.CalcPosValue(1), y) & 0xFFFFFF, 0xFFFFFFu);
      const TRectI r = tool.Rect(chart);
      EXPECT_EQ(tool.PictureColumn(chart, chart.BottomAxis.CalcPosValue(3)), 0);
      EXPECT_EQ(tool.PictureColumn(chart, chart.BottomAxis.CalcPosValue(7)), 1);
      EXPECT_EQ(tool.PictureRow(chart, r.Bottom - 1), 0);
    }
}

TEST(ChartImageTool, PaintingThroughPicturePixelLandsUnderTheData) {
  for (bool hInverted : {false, true})
    for (bool vInverted : {false, true}) {
      SCOPED_TRACE(::testing::Message() << hInverted << vInverted);
      TChartModel chart;
      chart.Legend.Visible = false;
      chart.BottomAxis.SetMinMax(0, 10);
      chart.LeftAxis.SetMinMax(0, 10);
      chart.BottomAxis.Inverted = hInverted;
      chart.LeftAxis.Inverted = vInverted;
      auto& carrier = chart.AddSeries(std::make_unique<TPointSeries>());
      carrier.Active = false;
      carrier.AddXY(1, 1);
      carrier.AddXY(9, 9);
      auto& tool = chart.AddTool(std::make_unique<TChartImageTool>());
      tool.Series = &carrier;
      // The owner sizes the picture to the tool's rectangle: one picture pixel per screen pixel.
      int resizes = 0;
      tool.OnResize = [&](const TRectI& r) {
        ++resizes;
        tool.Picture = QImage(r.Width(), r.Height(), QImage::Format_RGB32);
        tool.Picture.fill(Qt::white);
      };
      RenderChart(chart, QSize(400, 300));
      const int sx = chart.BottomAxis.CalcPosValue(3), sy = chart.LeftAxis.CalcPosValue(7);
      const QPoint p = tool.PicturePixel(chart, sx, sy);
      tool.Picture.setPixel(p, qRgb(0, 0, 255));
      const QImage image = RenderChart(chart, QSize(400, 300));
      EXPECT_EQ(image.pixel(sx, sy) & 0xFFFFFF, 0x0000FFu);
      EXPECT_EQ(image.pixel(sx + 1, sy) & 0xFFFFFF, 0xFFFFFFu);
      EXPECT_EQ(image.pixel(sx, sy + 1) & 0xFFFFFF, 0xFFFFFFu);
      EXPECT_EQ(resizes, 1);  // the second drawing had the same rectangle
    }
}

// A picture far larger than its place (a drawing rendered at 2048 pixels on a map of a few hundred)
// keeps its 1-pixel lines: each one darkens the pixels it falls in instead of vanishing between
// sampled pixels, also when the picture shrinks more than twice along one axis only.
TEST(ChartImageTool, AShrunkPictureKeepsItsThinLines) {
  const struct {
    const char* name;
    QSize picture, chart;
    bool rows;  // lines across the picture's rows (horizontal) instead of its columns
    bool shrunkAcross;  // shrunk more than twice along the lines too
  } cases[] = {
      {"both ways", {2048, 2048}, {400, 300}, false, true},
      {"along x only", {2048, 683}, {860, 470}, false, false},
      {"along y only", {683, 2048}, {470, 860}, true, false},
  };
  constexpr int kLines = 9;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TChartModel chart;
    auto& tool = ImageToolOverCarrier(chart, 0, 10);
    tool.Picture = QImage(c.picture, QImage::Format_RGB32);
    tool.Picture.fill(Qt::white);
    const int across = c.rows ? c.picture.width() : c.picture.height();
    for (int k = 1; k <= kLines; ++k)  // black lines at odd places, between any regular sampling
      for (int i = 0; i < across; ++i)
        tool.Picture.setPixel(c.rows ? QPoint(i, k * 204 + k % 3) : QPoint(k * 204 + k % 3, i), qRgb(0, 0, 0));
    const QImage image = RenderChart(chart, c.chart);
    const TRectI r = tool.Rect(chart);
    const int length = c.rows ? r.Height() : r.Width(), breadth = c.rows ? r.Width() : r.Height();
    const int along = c.rows ? c.picture.height() : c.picture.width();
    ASSERT_GT(along, 2 * length);
    ASSERT_EQ(across > 2 * breadth, c.shrunkAcross);
    int darkened = 0;
    for (int k = 1; k <= kLines; ++k) {
      const int at = (c.rows ? r.Top : r.Left) + (k * 204 + k % 3) * length / along;
      const int middle = c.rows ? (r.Left + r.Right) / 2 : (r.Top + r.Bottom) / 2;
      int darkest = 255;
      for (int d = -1; d <= 1; ++d)
        darkest = std::min(darkest, qGray(c.rows ? image.pixel(middle, at + d) : image.pixel(at + d, middle)));
      darkened += darkest < 230;
    }
    EXPECT_EQ(darkened, kLines);
  }
}

// A picture placed far beyond the plot (zoomed in, or squeezed along one axis into a rectangle of
// some hundred thousand pixels) costs what shows: its visible part appears where the data put it,
// on either axis direction, and a paint takes a few MB (scaling the whole rectangle took 175 MB).
// The plot may start on a picture pixel's edge (axis minimum 0) or inside its first visible picture
// pixel (0.5): that pixel shows up to the plot's edge.
TEST(ChartImageTool, APicturePlacedFarBeyondThePlotPaintsWhatShows) {
  for (const auto& [minimum, inverted] : {std::pair{0.0, false}, {0.0, true}, {0.5, false}, {0.5, true}}) {
    SCOPED_TRACE(::testing::Message() << "minimum " << minimum << ", inverted " << inverted);
    TChartModel chart;
    auto& tool = ImageToolOverCarrier(chart, 0, 10);
    chart.BottomAxis.SetMinMax(minimum, 10);
    auto& squeezed = chart.AddSeries(std::make_unique<TLineSeries>());  // x 0 to 4000, y 0 to 10
    squeezed.Active = false;
    squeezed.AddXY(0, 0);
    squeezed.AddXY(4000, 10);
    tool.Series = &squeezed;
    chart.BottomAxis.Inverted = inverted;
    chart.BottomAxis.Increment = chart.LeftAxis.Increment = 4;  // grid lines off the pixels looked at
    tool.Picture = QImage(2048, 2048, QImage::Format_RGB32);
    tool.Picture.fill(qRgb(0, 0, 255));
    for (int y = 0; y < 2048; ++y) tool.Picture.setPixel(0, y, qRgb(255, 0, 0));  // x 0 to 1.95: red
    QImage image;
    const long megabytes = pelvanor::testing::PeakMemoryGrowthInThisProcessMegabytes([&] {
      image = RenderChart(chart, QSize(400, 300));
      return !image.isNull();
    });
    EXPECT_GE(megabytes, 0);
    EXPECT_LT(megabytes, 32);
    const int y = chart.LeftAxis.CalcPosValue(5);
    // Picture pixels of 4000 / 2048 units: red from x 0 to 1.95, blue beyond; x 0.7 and 9.8 lie
    // near the plot's edges.
    EXPECT_EQ(image.pixel(chart.BottomAxis.CalcPosValue(0.7), y) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image.pixel(chart.BottomAxis.CalcPosValue(1), y) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image.pixel(chart.BottomAxis.CalcPosValue(7), y) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(image.pixel(chart.BottomAxis.CalcPosValue(9.8), y) & 0xFFFFFF, 0x0000FFu);
  }
}

// Sends one mouse event to the chart.
void SendMouse(TChart& chart, QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent event(type, QPointF(p), QPointF(p), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(&chart, &event);
}

TEST(ChartWidget, SavesPicturesAndPrints) {
  TChart chart;
  SetUpLineChart(chart);
  chart.resize(400, 300);
  QTemporaryDir dir;
  const QString path = dir.filePath("chart.png");
  ASSERT_TRUE(chart.SaveToPictureFile(path));
  const QImage saved(path);
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.size(), QSize(400, 300));
  EXPECT_FALSE(chart.SaveToPictureFile(dir.filePath("missing/chart.bmp")));
  pelvanor::testing_support::ExpectSaveRules(dir.filePath("rules.bmp").toStdString(),
                                             [&](const std::filesystem::path& target) {
                                               return chart.SaveToPictureFile(QString::fromStdString(target.string()));
                                             });

  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("chart.pdf"));
  ASSERT_TRUE(chart.PrintOn(printer));
  QFile pdf(dir.filePath("chart.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));

  // Print margins in percent of the page; proportional printing keeps the window's shape.
  chart.PrintMargins = {10, 10, 10, 10};
  const QRect r = chart.PrintRect(QRect(0, 0, 1000, 1000));
  EXPECT_EQ(r.topLeft(), QPoint(100, 100));
  EXPECT_EQ(r.size(), QSize(800, 600));
  chart.PrintProportional = false;
  EXPECT_EQ(chart.PrintRect(QRect(0, 0, 1000, 1000)).size(), QSize(800, 800));
}

TEST(ChartWidget, MouseZoomPanClicksAndLegendChecks) {
  TChart chart;
  SetUpLineChart(chart);
  chart.BottomAxis.Automatic = chart.LeftAxis.Automatic = true;
  chart.Series(0).Title = "Line";
  chart.Legend.Visible = chart.Legend.CheckBoxes = true;
  chart.resize(400, 300);
  chart.TeeCreateBitmap();

  int zooms = 0, undos = 0, clicks = 0, doubles = 0, checks = 0;
  chart.OnZoom = [&] { ++zooms; };
  chart.OnUndoZoom = [&] { ++undos; };
  chart.OnClickSeries = [&](TChartSeries&, int index, TMouseButton, TShiftState, int, int) { clicks += index + 1; };
  chart.OnDblClickSeries = [&](TChartSeries&, int, TMouseButton, TShiftState shift, int, int) {
    doubles += (shift & ssDouble) ? 1 : 0;
  };
  chart.LegendCheckEvent = [&](TChartSeries&) { ++checks; };

  const TRectI r = chart.ChartRect;
  const QPoint from(r.Left + 5, r.Top + 5), to((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  SendMouse(chart, QEvent::MouseButtonPress, from);
  SendMouse(chart, QEvent::MouseMove, to);
  SendMouse(chart, QEvent::MouseButtonRelease, to);
  EXPECT_EQ(zooms, 1);
  EXPECT_TRUE(chart.Zoomed());
  EXPECT_LT(chart.BottomAxis.Maximum, 6);
  SendMouse(chart, QEvent::MouseButtonPress, to);
  SendMouse(chart, QEvent::MouseButtonRelease, from);
  EXPECT_EQ(undos, 1);
  EXPECT_FALSE(chart.Zoomed());
  chart.TeeCreateBitmap();

  // Dragging with the right button pans: the data move with the mouse.
  const double before = chart.BottomAxis.Minimum;
  const QPoint grip(chart.BottomAxis.CalcPosValue(8), chart.LeftAxis.CalcPosValue(2));  // off the line
  SendMouse(chart, QEvent::MouseButtonPress, grip, Qt::RightButton);
  SendMouse(chart, QEvent::MouseMove, grip + QPoint(40, 0), Qt::RightButton);
  SendMouse(chart, QEvent::MouseButtonRelease, grip + QPoint(40, 0), Qt::RightButton);
  EXPECT_LT(chart.BottomAxis.Minimum, before);
  chart.UndoZoom();
  chart.TeeCreateBitmap();

  const QPoint first(chart.Series(0).CalcXPos(0), chart.Series(0).CalcYPos(0));
  SendMouse(chart, QEvent::MouseButtonPress, first);
  SendMouse(chart, QEvent::MouseButtonRelease, first);
  EXPECT_EQ(clicks, 1);
  SendMouse(chart, QEvent::MouseButtonDblClick, first);
  EXPECT_EQ(doubles, 1);

  const TRectI check = chart.Legend.Items.at(0).CheckRect;
  SendMouse(chart, QEvent::MouseButtonPress, QPoint(check.Left + 2, check.Top + 2));
  EXPECT_EQ(checks, 1);
  EXPECT_FALSE(chart.Series(0).Active);

  // A drag-point tool takes the press on its point: the point follows and no zoom starts.
  chart.Series(0).Active = true;
  static_cast<TLineSeries&>(chart.Series(0)).Pointer.Visible = true;  // points are grabbed by their markers
  auto& drag = chart.AddTool(std::make_unique<TDragPointTool>());
  drag.Series = &chart.Series(0);
  drag.DragStyle = dsY;
  chart.TeeCreateBitmap();
  const QPoint node(chart.Series(0).CalcXPos(1), chart.Series(0).CalcYPos(1));
  const QPoint lower = node + QPoint(0, 60);
  SendMouse(chart, QEvent::MouseButtonPress, node);
  SendMouse(chart, QEvent::MouseMove, lower);
  SendMouse(chart, QEvent::MouseButtonRelease, lower);
  EXPECT_EQ(zooms, 1);
  EXPECT_NEAR(chart.Series(0).YValue(1), chart.LeftAxis.CalcPosPoint(lower.y()), 1e-9);
  EXPECT_DOUBLE_EQ(chart.Series(0).XValue(1), 10.0);
  EXPECT_EQ(drag.Dragged, -1);

  // A handler that cancels the mouse action stops the zoom.
  chart.OnMouseDown = [&](TMouseButton, TShiftState, int, int) { chart.CancelMouse = true; };
  SendMouse(chart, QEvent::MouseButtonPress, from);
  SendMouse(chart, QEvent::MouseMove, to);
  SendMouse(chart, QEvent::MouseButtonRelease, to);
  EXPECT_EQ(zooms, 1);
}

}  // namespace
}  // namespace pelvanor::chart
