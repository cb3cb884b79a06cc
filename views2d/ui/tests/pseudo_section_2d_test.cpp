#include "views2d/ui/pseudo_section_2d.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "data/project_open.h"
#include "data/tests/project_test_util.h"
#include "numerics/number_text.h"

namespace pelvanor::views2d {
namespace {

// A 21 x 21 grid over [0, 10] x [0, 20] with values f(x, y), shown as a plan map.
void ShowGrid(TPseudoSection2d& map, double (*f)(double, double)) {
  map.Map.GridMode = true;
  for (int r = 0; r <= 20; ++r) {
    map.Map.GridNodes.emplace_back();
    map.Map.GridValues.emplace_back();
    for (int c = 0; c <= 20; ++c) {
      map.Map.GridNodes.back().push_back({c * 0.5, double(r)});
      map.Map.GridValues.back().push_back(f(c * 0.5, r));
    }
  }
  map.Map.ViewMode = 1;
  map.ApplyViewMode();
  map.Rebuild(true);
  map.UpdateLevels();
  map.ViewChanged();
  map.TeeCreateBitmap(QSize(600, 400));  // lays the chart out and sizes the picture
}

TEST(PseudoSection2d, RampShowsTheBandOfTheAnalyticValue) {
  TPseudoSection2d map;
  map.resize(600, 400);
  ShowGrid(map, [](double x, double) { return x; });
  const QImage& picture = map.PictureTool->Picture;
  ASSERT_FALSE(picture.isNull());
  const ContourMap& m = map.Map;
  for (int k = 0; k + 1 < static_cast<int>(m.Levels.size()); k += 3) {
    const double x = (m.Levels[k] + m.Levels[k + 1]) / 2;
    const int column = static_cast<int>((x - m.XMin) / m.XRange * picture.width());
    const QRgb pixel = picture.pixel(column, picture.height() / 2);
    const TColor band = MakeTColor(qRed(pixel), qGreen(pixel), qBlue(pixel));
    EXPECT_EQ(band, m.FillColors[k + 1]) << "x " << x;
  }
  // The read-out under the cursor names that band.
  const chart::TRectI r = map.PictureTool->Rect(map);
  const double x = (m.Levels[4] + m.Levels[5]) / 2;
  map.ChartMouseMove(r.Left + static_cast<int>((x - m.XMin) / m.XRange * r.Width()), (r.Top + r.Bottom) / 2);
  EXPECT_EQ(map.CursorZone, 0);
  EXPECT_NEAR(map.CursorY, 10, 0.2);
  map.LeftAxis.DisplayOffset = 100;
  map.LeftAxis.DisplayFactor = 0.5;
  map.ChartMouseMove(r.Left + static_cast<int>((x - m.XMin) / m.XRange * r.Width()), (r.Top + r.Bottom) / 2);
  EXPECT_EQ(map.CursorXYText, FormatNumber(map.CursorX, 0, 1) + " " + FormatNumber((map.CursorY + 100) * 0.5, 0, 1));
  EXPECT_EQ(map.CursorValueText, FormatNumber(m.Levels[4], 1, 1) + " - " + FormatNumber(m.Levels[5], 1, 1));
}

TEST(PseudoSection2d, SmoothModeLeavesUncoveredPixelsTransparent) {
  TPseudoSection2d map;
  map.resize(600, 400);
  // Points of a triangle: the picture's top-left corner lies outside it.
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= i; ++j) map.AddPoint("", 0, i, j + 0.01 * i, i + j);
  map.Map.SmoothMode = true;
  map.Map.ViewMode = 1;
  map.ApplyViewMode();
  map.Rebuild(true);
  map.UpdateLevels();
  map.ViewChanged();
  map.TeeCreateBitmap(QSize(600, 400));
  const QImage& picture = map.PictureTool->Picture;
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(qAlpha(picture.pixel(2, 2)), 0);
  EXPECT_EQ(qAlpha(picture.pixel(picture.width() - 3, picture.height() * 9 / 10)), 255);
}

TEST(PseudoSection2d, FewerThanThreePointsClearThePicture) {
  TPseudoSection2d map;
  map.AddPoint("", 0, 0, 0, 1);
  map.AddPoint("", 0, 1, 1, 2);
  map.Rebuild(true);
  EXPECT_EQ(map.Map.PointCount, 1);
  EXPECT_TRUE(map.ContourPicture.isNull());
  map.ViewChanged();
  EXPECT_TRUE(map.PictureTool->Picture.isNull());
}

TEST(PseudoSection2d, ViewModesAndCursorZones) {
  TPseudoSection2d map;
  map.resize(600, 400);
  ShowGrid(map, [](double x, double y) { return x * y; });
  EXPECT_FALSE(map.LeftAxis.Inverted);
  EXPECT_EQ(map.LeftAxis.Title.Caption, "Y, m");
  map.Map.ViewMode = 0;
  map.ApplyViewMode();
  EXPECT_TRUE(map.LeftAxis.Inverted);
  EXPECT_EQ(map.LeftAxis.Title.Caption, "sp, m");
  // The line-graph modes draw no contour picture.
  map.Map.ViewMode = 3;
  map.ApplyViewMode();
  EXPECT_FALSE(map.PictureTool->Active);
  EXPECT_TRUE(map.PictureTool->Picture.isNull());

  // Plotted coordinates follow a logarithmic axis.
  map.Map.ViewMode = 1;
  map.ApplyViewMode();
  map.BottomAxis.Logarithmic = true;
  map.ViewChanged();
  EXPECT_DOUBLE_EQ(map.Map.Points[21].x, 1.0);  // node (0, 20): x = 10
  EXPECT_DOUBLE_EQ(map.Map.Points[3].x, 0.0);   // node (0, 2): x = 1
  EXPECT_DOUBLE_EQ(map.Map.Points[3].dataX, 1.0);

  const chart::TRectI r = map.ChartRect;
  map.UpdateCursorZone(r.Left - 5, r.Top + 5);
  EXPECT_EQ(map.CursorZone, 1);
  map.UpdateCursorZone(r.Left - 5, r.Top - 5);  // a corner keeps the zone
  EXPECT_EQ(map.CursorZone, 1);
  map.UpdateCursorZone(r.Right + 5, r.Top + 5);
  EXPECT_EQ(map.CursorZone, 2);
  map.UpdateCursorZone(r.Left + 5, r.Top - 1);
  EXPECT_EQ(map.CursorZone, 3);
  map.UpdateCursorZone(r.Left + 5, r.Bottom + 1);
  EXPECT_EQ(map.CursorZone, 4);
  map.UpdateCursorZone(r.Left + 5, r.Top + 5);
  EXPECT_EQ(map.CursorZone, 0);
}

TEST(PseudoSection2d, SettingsStringCarriesTheMargins) {
  TPseudoSection2d a, b;
  a.MarginLeft = 44;
  a.GridPointSeries->Active = true;
  b.SettingsFromText(a.SettingsToText());
  EXPECT_EQ(b.MarginLeft, 44);
  EXPECT_TRUE(b.GridPointSeries->Active);
}

// Number of pixels whose colours differ by more than a small step in any channel.
int Mismatches(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  int count = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > 8 || std::abs(qGreen(p) - qGreen(q)) > 8 || std::abs(qBlue(p) - qBlue(q)) > 8 ||
          std::abs(qAlpha(p) - qAlpha(q)) > 8)
        ++count;
    }
  return count;
}

// The sample's observed gravity as the main window's data map shows it (trimmed outline). The
// contour picture is compared with a reference; PELVANOR_CONTOUR_SCREENSHOT names a file to save
// the whole chart to.
TEST(PseudoSection2d, SampleGravityMatchesTheReferencePicture) {
  data::test::ProjectFixture p;
  std::string error;
  const auto sample = std::filesystem::path(PELVANOR_EXAMPLES) / "buried_block.pvn";
  ASSERT_EQ(data::ReadDataFile(sample, p.Refs(), error), data::OpenedAs::kProject) << error;
  TPseudoSection2d map;
  map.resize(640, 480);
  map.Map.PolygonSelector = 0;
  map.MarginTop = 24;  // room for the colour bar's title
  // The room of the axis labels and titles is fixed, so that the plot, and with it the picture,
  // has one size whatever fonts the machine has.
  for (chart::TChartAxis* axis : map.Axes()) {
    axis->LabelsSize = axis->Horizontal ? 10 : 17;
    axis->TitleSize = 17;
  }
  map.Map.IsolineLabels = true;
  map.Map.ViewMode = 1;
  map.ApplyViewMode();
  map.ClearPoints();
  for (const data::obspoint& q : p.Data.ObsPoints[data::kGravityField])
    map.AddPoint("", 0, q[data::kSlotX], q[data::kSlotY], q[data::kSlotObserved]);
  map.ColorBarTitle = "Gz, mGal";
  map.Rebuild(true);
  map.UpdateLevels();
  map.ViewChanged();
  const QImage chart = map.TeeCreateBitmap(QSize(640, 480));
  const QImage& picture = map.PictureTool->Picture;
  ASSERT_FALSE(picture.isNull());
  if (const char* path = std::getenv("PELVANOR_CONTOUR_SCREENSHOT")) chart.save(path);
  const QString referencePath = QString(PELVANOR_VIEWS2D_TEST_DATA) + "/sample_gravity_contours.png";
  if (std::getenv("PELVANOR_CONTOUR_REFERENCE")) picture.save(referencePath);
  const QImage reference(referencePath);
  ASSERT_FALSE(reference.isNull());
  // Labels were placed, each in the colour of a labelled level's isoline.
  ASSERT_FALSE(map.IsolineLabelList.empty());
  const std::vector<LevelLabel> levels = LabelLevels(map.Map);
  for (const tmet& label : map.IsolineLabelList) {
    const auto same = [&label](const LevelLabel& l) { return l.text == label.text && l.colour == label.colour; };
    EXPECT_TRUE(std::any_of(levels.begin(), levels.end(), same)) << label.text;
  }
  // A redraw at the same size reuses the placement; another size redoes it.
  map.IsolineLabelList.clear();
  map.TeeCreateBitmap(QSize(640, 480));
  EXPECT_TRUE(map.IsolineLabelList.empty());
  map.TeeCreateBitmap(QSize(700, 500));
  EXPECT_FALSE(map.IsolineLabelList.empty());
  map.TeeCreateBitmap(QSize(640, 480));
  EXPECT_LT(Mismatches(picture.convertToFormat(QImage::Format_ARGB32), reference.convertToFormat(QImage::Format_ARGB32)),
            picture.width() * picture.height() / 100);
  // Other text sizes stand in for other fonts: the picture keeps its size.
  for (int size : {5, 9, 12}) {
    SCOPED_TRACE(size);
    for (chart::TChartAxis* axis : map.Axes()) axis->LabelsFont.Size = axis->Title.Font.Size = size;
    map.TeeCreateBitmap(QSize(640, 480));
    EXPECT_EQ(map.PictureTool->Picture.size(), reference.size());
  }
}

}  // namespace
}  // namespace pelvanor::views2d
