#include "views2d/ui/line_graph_overlay.h"

#include <gtest/gtest.h>

#include <QImage>

#include "platform/chart/chart_image_tool.h"
#include "views2d/overlay_scaling.h"
#include "views2d/ui/pseudo_section_2d.h"

namespace pelvanor::views2d {
namespace {

// A straight west-east line at y = 50 with the value 10 everywhere, shown as graphs (view mode 2)
// with origin 0, range -20..20 and 2 pixels per value unit: the graph stands 20 pixels north of
// the line.
struct StraightLineMap {
  TPseudoSection2d map;
  explicit StraightLineMap(int transparency = 0) {
    map.resize(600, 400);
    map.BackWallColor = MakeTColor(0, 0, 255);
    map.Map.ViewMode = 2;
    map.ApplyViewMode();
    setting& graphs = map.LineGraphs;
    graphs.Lines.assign(1, {});
    for (int i = 0; i <= 10; ++i) graphs.Lines[0].push_back({i * 10.0, 50.0, 10.0, MissingValue, i * 10.0, i});
    graphs.Titles = {"L1"};
    graphs.ComputeBounds();
    graphs.Settings.Origin = 0;
    graphs.Settings.MinValue = -20;
    graphs.Settings.MaxValue = 20;
    graphs.Settings.Scale = 2;
    graphs.Settings.Transparency = transparency;
    graphs.RebuildSeries(true, true);
    Shown = map.TeeCreateBitmap(QSize(600, 400));
  }
  QImage Shown;
  int Column(double x) const { return map.BottomAxis.CalcPosValue(x); }
  int Row(double y) const { return map.LeftAxis.CalcPosValue(y); }
  // Whether pixel is within a few palette entries below the value's colour (the band runs from
  // the origin's colour on the line to the value's colour at its offset edge).
  bool NearValueColour(QRgb pixel, double value) const {
    const setting& g = map.LineGraphs;
    const double t = OverlayPosition(value, g.Settings.Origin, g.Settings.MinValue, g.Settings.MaxValue);
    const int top = static_cast<int>(t * 256);
    for (int k = top - 12; k <= top; ++k)
      if (MakeTColor(qRed(pixel), qGreen(pixel), qBlue(pixel)) == g.Palette[k]) return true;
    return false;
  }
};

TEST(LineGraphOverlay, GraphStandsOnTheOffsetSideInTheValueColour) {
  StraightLineMap m;
  const QImage& picture = m.map.PictureTool->Picture;
  ASSERT_FALSE(picture.isNull());
  const int x = m.Column(50), y = m.Row(50);
  // Pixels just inside the offset edge (20 px north) carry the value's colour, opaque.
  const QRgb graph = m.Shown.pixel(x, y - 18);
  EXPECT_TRUE(m.NearValueColour(graph, 10)) << std::hex << graph;
  EXPECT_EQ(m.map.LineGraphs.ValueColor(10), MakeTColor(255, 255, 0));  // yellow at 3/4
  // Beyond the edge and south of the line the map shows through.
  for (int dy : {-24, 4}) EXPECT_EQ(m.Shown.pixel(x, y + dy), qRgb(0, 0, 255)) << dy;
  // The legend carries the line's title, and the line end its label.
  ASSERT_EQ(m.map.LineGraphs.LineSeries.size(), 1u);
  EXPECT_EQ(m.map.LineGraphs.LineSeries[0]->Title, "L1");
  ASSERT_EQ(m.map.LineGraphs.LabelSeries->Count(), 1);
  EXPECT_EQ(m.map.LineGraphs.LabelSeries->Labels[0], "L1");
}

TEST(LineGraphOverlay, TransparencyBlendsWithTheMapBeneath) {
  StraightLineMap opaque, half(50);
  const int x = opaque.Column(50), y = opaque.Row(50) - 18;
  const QRgb o = opaque.Shown.pixel(x, y), h = half.Shown.pixel(x, y);
  // Half of the graph's colour over the blue beneath.
  EXPECT_NEAR(qRed(h), qRed(o) * 128 / 255, 2);
  EXPECT_NEAR(qGreen(h), qGreen(o) * 128 / 255, 2);
  EXPECT_NEAR(qBlue(h), qBlue(o) * 128 / 255 + 255 * 127 / 255, 2);
}

TEST(LineGraphOverlay, WheelScalesGraphsAndDots) {
  StraightLineMap m;
  bool handled = false;
  m.map.OnMouseWheel(1, 0, handled);
  EXPECT_TRUE(handled);
  EXPECT_DOUBLE_EQ(m.map.LineGraphs.Settings.Scale, 2 * 1.2);
  // Coloured points: the dots take the wheel's size, within 2..40.
  m.map.Map.ViewMode = 3;
  m.map.ApplyViewMode();
  m.map.LineGraphs.RebuildSeries(true, true);
  for (int i = 0; i < 50; ++i) m.map.OnMouseWheel(1, 0, handled);
  auto* dots = dynamic_cast<chart::TPointSeries*>(m.map.LineGraphs.LineSeries.at(0));
  ASSERT_NE(dots, nullptr);
  EXPECT_EQ(dots->Pointer.HorizSize, 40);
  EXPECT_EQ(dots->PointColor(0), m.map.LineGraphs.ValueColor(10));
}

TEST(LineGraphOverlay, ClickHighlightsALineAndASecondClickClearsIt) {
  StraightLineMap m;
  chart::TChartSeries& line = *m.map.LineGraphs.LineSeries.at(0);
  m.map.LineGraphs.SeriesClick(line);
  EXPECT_EQ(line.SeriesColor, 255);
  m.map.LineGraphs.SeriesClick(line);
  EXPECT_EQ(line.SeriesColor, chart::clBlack);
}

TEST(LineGraphOverlay, ContourModesFreeTheLineSeries) {
  StraightLineMap m;
  const int withLines = m.map.SeriesCount();
  m.map.Map.ViewMode = 1;
  m.map.ApplyViewMode();
  EXPECT_EQ(m.map.SeriesCount(), withLines - 1);
  EXPECT_TRUE(m.map.LineGraphs.LineSeries.empty());
}

TEST(CurveOverlay, DefaultsOfBothObjects) {
  TPseudoSection2d map;
  for (const multigraph* curves : {&map.CurvesA, &map.CurvesB}) {
    EXPECT_EQ(curves->SettingsToText(), "255 65280 32768 16711680 0 0 1 0 0 0 16777215 0");
    EXPECT_EQ(curves->DefaultSettings, curves->SettingsToText());
    EXPECT_EQ(curves->SeriesStyle, TemplateCurveStyle());
    EXPECT_FALSE(curves->SeriesStyle.empty());
    EXPECT_EQ(curves->Owner, &map);
  }
}

}  // namespace
}  // namespace pelvanor::views2d

#include <QApplication>
#include <QTimer>

#include "views2d/contour_popup.h"

namespace pelvanor::views2d {
namespace {

TEST(LineGraphOverlay, SetupOpensTheSettingsDialogAndClosingItAppliesAndRefreshes) {
  StraightLineMap m;
  int refreshed = 0;
  m.map.LineGraphs.OnSettingsChanged = [&] { ++refreshed; };
  QTimer::singleShot(0, [] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Settings");
    dialog->close();
  });
  m.map.MenuClick(piSetup);
  EXPECT_EQ(refreshed, 1);
  EXPECT_EQ(m.map.LineGraphs.Palette.size(), 257u);
}

}  // namespace
}  // namespace pelvanor::views2d
