// The section widget drawn offscreen: cell colours, hidden cells, borders, the smooth picture,
// the colour bar and the popup commands.
#include "views2d/ui/model_section_widget.h"

#include <QImage>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "views2d/colour_bar_scale.h"

namespace pelvanor::views2d {
namespace {

TColor At(const QImage& image, QPoint p) {
  const QColor c = image.pixelColor(p);
  return MakeTColor(c.red(), c.green(), c.blue());
}

// A 4 x 3 section over 0..40 x 0..30 (or columns of the given width from x0), values 10 c + r,
// range 0..40, drawn at 640 x 360.
struct Section {
  TTModelSection2d widget;
  QImage frame;
  explicit Section(double x0 = 0, double columnWidth = 10) {
    ararofcomplexM nodes(5, arofcomplexM(4));
    for (int c = 0; c <= 4; ++c)
      for (int r = 0; r <= 3; ++r) nodes[c][r] = {x0 + columnWidth * c, 10.0 * r};
    widget.SetMesh(nodes);
    ararofdoubleM values(4, arofdoubleM(3));
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 3; ++r) values[c][r] = 10.0 * c + r;
    widget.SetValues(values);
    widget.SetColorRange({0, 40});
    widget.resize(640, 360);
    Draw();
  }
  void Draw() {
    widget.Redraw();
    frame = widget.TeeCreateBitmap();
  }
  // The picture pixel at the centre of cell (c, r).
  QPoint Centre(int c, int r) const {
    return widget.DataToPixel(10.0 * c + 5, 10.0 * r + 5) - widget.PictureRect().topLeft();
  }
};

TEST(ModelSectionWidget, CellCentresCarryTheirColoursAndHiddenCellsStayTransparent) {
  Section s;
  const QImage& picture = s.widget.CellsPicture();
  ASSERT_FALSE(picture.isNull());
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r) EXPECT_EQ(At(picture, s.Centre(c, r)), s.widget.Model.ValueToColor(10.0 * c + r)) << c << r;
  // On the chart: the same colour where the cell is drawn.
  const QPoint onChart = s.widget.DataToPixel(25, 15);
  EXPECT_EQ(At(s.frame, onChart), s.widget.Model.ValueToColor(21));
  s.widget.SetMask({{true, false, false}, {false, false, false}, {false, false, false}, {false, false, false}});
  s.Draw();
  EXPECT_EQ(At(s.widget.CellsPicture(), s.Centre(0, 0)), MakeTColor(255, 255, 254));
  EXPECT_EQ(qAlpha(s.widget.CellsPicture().pixel(s.Centre(0, 0))), 0);
  EXPECT_EQ(At(s.frame, s.widget.DataToPixel(5, 5)), MakeTColor(255, 255, 255));  // the white wall shows
}

// Zoomed in, the cells reach beyond the chart's rectangle: they are cut at its edge and never painted
// over the axes or the gap before the colour bar.
TEST(ModelSectionWidget, ZoomedCellsStayInsideTheChartRectangle) {
  Section s;
  s.widget.SetColorRange({-40, 0});  // every cell in the top colour, far from the white wall
  const QRect cells = s.widget.CellsRect();
  // To x = 23, z = 17: no cell border at the chart's edges.
  s.widget.ZoomRect({cells.left(), cells.top(), cells.left() + cells.width() * 23 / 40, cells.top() + cells.height() * 17 / 30});
  s.Draw();
  const chart::TRectI& inside = s.widget.ChartRect;
  ASSERT_GT(s.widget.CellsRect().right(), inside.Right + 10) << "the zoom leaves cells beyond the right edge";
  EXPECT_EQ(At(s.frame, {inside.Right + 3, inside.Top + 30}), MakeTColor(255, 255, 255));
  EXPECT_NE(At(s.frame, {inside.Right - 3, inside.Top + 30}), MakeTColor(255, 255, 255));
}

// Zoom after zoom into the middle of cell (2, 1): the cells span a billion pixels, the picture no more
// than the chart, and the chart shows the cell's colour, in blocks and smooth (over even values) alike.
TEST(ModelSectionWidget, ADeepZoomDrawsOnlyWhatTheChartShows) {
  Section s;
  for (int zoom = 0; zoom < 3; ++zoom) {
    const QPoint centre = s.widget.DataToPixel(25, 15);
    s.widget.ZoomRect({centre.x() - 1, centre.y() - 1, centre.x() + 1, centre.y() + 1});
    s.Draw();
  }
  ASSERT_GT(s.widget.CellsRect().width(), 100000000);
  const chart::TRectI& chart = s.widget.ChartRect;
  const QPoint middle((chart.Left + chart.Right) / 2, (chart.Top + chart.Bottom) / 2);
  for (bool smooth : {false, true}) {
    if (smooth) s.widget.SetValues(ararofdoubleM(4, arofdoubleM(3, 21.0)));
    s.widget.Model.Smooth = smooth;
    s.Draw();
    const QImage& picture = s.widget.CellsPicture();
    ASSERT_LE(picture.width(), chart.Right - chart.Left + 1) << smooth;
    ASSERT_LE(picture.height(), chart.Bottom - chart.Top + 1) << smooth;
    EXPECT_EQ(picture.size(), s.widget.PictureRect().size()) << smooth;
    EXPECT_EQ(At(s.frame, middle), s.widget.Model.ValueToColor(21)) << smooth;
  }
}

TEST(ModelSectionWidget, BordersOnlyBetweenDifferentColours) {
  Section s;
  s.widget.Model.ShowMesh = false;
  s.widget.Model.ShowBorders = true;
  s.widget.Model.BorderColor = MakeTColor(255, 0, 255);
  ararofdoubleM values(4, arofdoubleM(3, 5.0));
  values[3] = {35, 35, 35};
  s.widget.SetValues(values);
  s.Draw();
  const QImage& picture = s.widget.CellsPicture();
  const QPoint origin = s.widget.PictureRect().topLeft();
  // The line between columns 1 and 2 (equal colours) and between 2 and 3 (different colours).
  const QPoint same = s.widget.DataToPixel(20, 15) - origin;
  const QPoint differ = s.widget.DataToPixel(30, 15) - origin;
  EXPECT_NE(At(picture, same), MakeTColor(255, 0, 255));
  EXPECT_EQ(At(picture, differ), MakeTColor(255, 0, 255));
}

TEST(ModelSectionWidget, SmoothPictureAndColourBar) {
  Section s;
  ararofdoubleM values(4, arofdoubleM(3, 400.0));  // all above the range
  s.widget.SetValues(values);
  s.widget.ColorBarMenuClick(6);  // "Smooth image"
  s.Draw();
  EXPECT_TRUE(s.widget.Model.Smooth);
  EXPECT_EQ(At(s.widget.CellsPicture(), s.Centre(1, 1)), s.widget.Model.PaletteTable[10]);
  // The bar: the maximum's colour at its top, the minimum's at its bottom.
  const int x = s.widget.BarLeft() + s.widget.ColorBarWidth / 2;
  EXPECT_EQ(At(s.frame, {x, s.widget.BarTop()}), s.widget.Model.PaletteTable.front());
  EXPECT_EQ(At(s.frame, {x, s.widget.BarBottom()}), s.widget.Model.PaletteTable.back());
}

// The bar's title stays inside the chart however long it is: moved left, not cut at the edge.
TEST(ModelSectionWidget, ColourBarTitleIsNotCutAtTheRightEdge) {
  Section s;
  s.widget.ColorBarTitle = "<font name=symbol>s<font name=arial size=-3>m</font></font>, g/cm^3 and more words";
  s.widget.MarginTop = 12;  // room above the plot for the title
  s.Draw();
  const int bandTop = std::max(0, s.widget.BarTop() - 30), bandBottom = s.widget.BarTop() - 2;
  int ink = 0, inkAtEdge = 0;
  for (int y = bandTop; y < bandBottom; ++y)
    for (int x = s.widget.BarLeft() - 200; x < s.frame.width(); ++x) {
      const bool dark = qGray(s.frame.pixel(x, y)) < 100;
      ink += dark;
      inkAtEdge += dark && x >= s.frame.width() - 2;
    }
  EXPECT_GT(ink, 50);
  EXPECT_EQ(inkAtEdge, 0);
  EXPECT_EQ(ColourBarTitleLeft(600, 30, 640), 600);
  EXPECT_EQ(ColourBarTitleLeft(600, 100, 640), 538);
  EXPECT_EQ(ColourBarTitleLeft(600, 900, 640), 0);
}

// The cursor value below the bar leaves the bottom axis's last label whole: a wide number
// reaches past the plot's right edge towards the bar, and the picture there is the same as
// without the bar.
TEST(ModelSectionWidget, CursorValueBelowTheBarLeavesTheLastAxisLabelWhole) {
  Section s(512000, 125);
  const QImage withBar = s.frame;
  s.widget.Model.ShowColorBar = false;
  s.Draw();
  const chart::TRectI& plot = s.widget.ChartRect;
  int ink = 0;
  for (int y = plot.Bottom + 4; y < std::min(s.frame.height(), plot.Bottom + 35); ++y)
    for (int x = plot.Right + 1; x < s.widget.BarLeft() + s.widget.ColorBarWidth; ++x) {
      ASSERT_EQ(withBar.pixel(x, y), s.frame.pixel(x, y)) << x << "," << y;
      ink += qGray(s.frame.pixel(x, y)) < 128;
    }
  EXPECT_GT(ink, 0);
}

// A view-only layered section over the same grid: two layers split at depth 15, every value 5.
TEST(ModelSectionWidget, LayeredModelThroughAutomaticAndThePicture) {
  Section s;
  TTModelSection2d& w = s.widget;
  alayers layers(2);
  layers[0].Values[0] = {5};
  layers[1].Values[0] = {5, 5};
  layers[1].Fixed[0] = {false, true};
  layers[1].Boundary = {{0, 15}, {40, 15}};
  CopyLayers(layers, w.Model.LayerModel);
  w.Model.Layered = w.Model.Smooth = w.Model.ViewOnly = true;
  w.AutomaticRange = [](complexM&) {
    ADD_FAILURE() << "the layers give the range";
    return false;
  };
  w.ColorBarMenuClick(2);  // "Automatic" over the layers' values
  EXPECT_EQ(w.ColorRange(), (complexM{0.5, 50}));
  s.Draw();
  const QImage& picture = w.CellsPicture();
  const QPoint origin = w.PictureRect().topLeft();
  // (50 - 5) / 49.5 of the palette, floor(t x 1024) = entry 930.
  EXPECT_EQ(At(picture, w.DataToPixel(8, 5) - origin), w.Model.PaletteTable[930]);
  EXPECT_EQ(At(picture, w.DataToPixel(8, 25) - origin), w.Model.PaletteTable[930]);
  EXPECT_EQ(At(picture, w.DataToPixel(8, 15) - origin), MakeTColor(0, 0, 0));  // the layer's top line
  // The value labels: white boxes, red for the fixed value at the right edge.
  auto count = [&](QPoint centre, TColor colour) {
    int n = 0;
    for (int dx = -12; dx <= 12; ++dx)
      for (int dy = -4; dy <= 4; ++dy) {
        const QPoint p = centre - origin + QPoint(dx, dy);
        n += picture.rect().contains(p) && At(picture, p) == colour;
      }
    return n;
  };
  EXPECT_GT(count(w.DataToPixel(20, 7.5), MakeTColor(255, 255, 255)), 10);
  EXPECT_GT(count(w.DataToPixel(0, 22.5) + QPoint(12, 0), MakeTColor(255, 255, 255)), 10);
  EXPECT_GT(count(w.DataToPixel(40, 22.5) - QPoint(12, 0), MakeTColor(255, 0, 0)), 10);
}

TEST(ModelSectionWidget, ColourBarCommands) {
  Section s;
  int changes = 0;
  s.widget.OnAfterChangeCB = [&] { ++changes; };
  s.widget.SetValueRange({-100, 100});
  complexM askedBounds{0, 0};
  s.widget.InputMinMax = [&](const QString&, double& lo, double& hi, bool bounded, complexM bounds) {
    EXPECT_TRUE(bounded);
    askedBounds = bounds;
    lo = -20, hi = 30;
    return true;
  };
  s.widget.ColorBarMenuClick(0);  // "Set range"
  EXPECT_EQ(s.widget.ColorRange(), (complexM{-20, 30}));
  EXPECT_EQ(askedBounds, (complexM{-100, 100}));
  s.widget.ColorBarMenuClick(4);  // "Log scale" over a range through 0: signed logarithmic
  EXPECT_TRUE(s.widget.LogScale());
  EXPECT_EQ(s.widget.Model.ColorMode, kSignedLogScale);
  s.widget.AutomaticRange = [](complexM& r) {
    r = {5, 5};
    return true;
  };
  s.widget.ColorBarMenuClick(2);  // "Automatic": equal bounds are spread
  EXPECT_EQ(s.widget.ColorRange(), (complexM{0.5, 50}));
  EXPECT_EQ(changes, 3);
  // "Set cursor value" takes ColorMin and refuses ColorMax (asked again, then cancelled).
  std::vector<QString> answers = {"50", "0.5"};
  s.widget.InputQuery = [&](const QString&, const QString&, QString& text) {
    if (answers.empty()) return false;
    text = answers.front();
    answers.erase(answers.begin());
    return true;
  };
  s.widget.ColorBarMenuClick(7);
  EXPECT_EQ(s.widget.CursorValue(), 0.5);
  answers = {"50"};
  s.widget.ColorBarMenuClick(7);
  EXPECT_EQ(s.widget.CursorValue(), 0.5);
}

// "Set maximum" takes an answer above the colour minimum (0 here) and within the value range as typed;
// any other is named and asked again, never clamped into the range.
TEST(ModelSectionWidget, SetMaximumRefusesByNameWhatItWouldClamp) {
  constexpr complexM around0{-100, 100}, cells{MinCellValue, MaxCellValue};
  const QString aboveMin = "\"Maximal value\" must be above 0 and at most 100.";
  const struct {
    const char* name;
    complexM valueRange;
    std::vector<QString> replies;  // in turn; Cancel after the last
    QString refusal;
    double maximum;  // 40: as it was
  } cases[] = {
      {"letters, then Cancel", around0, {"abc"}, aboveMin, 40},
      {"the minimum, then Cancel", around0, {"0"}, aboveMin, 40},
      {"above the range, then its top", around0, {"150", "100"}, aboveMin, 100},
      {"below the range, then its bottom", cells, {"0.0005", "0.001"},
       "\"Maximal value\" must lie between 0.001 and 1000000000.", 0.001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Section s;  // colour range 0..40
    s.widget.SetValueRange(c.valueRange);
    std::size_t asked = 0;
    s.widget.InputQuery = [&](const QString& caption, const QString& prompt, QString& text) {
      EXPECT_EQ(caption, "Set maximal value");
      EXPECT_EQ(prompt, asked == 0 ? QString("Enter value >0.0") : c.refusal);
      EXPECT_EQ(text, asked == 0 ? QString("40.0") : c.replies[asked - 1]);
      if (asked == c.replies.size()) return false;
      text = c.replies[asked++];
      return true;
    };
    s.widget.ColorBarMenuClick(1);  // "Set maximum"
    EXPECT_EQ(asked, c.replies.size());
    EXPECT_EQ(s.widget.ColorRange(), (complexM{0, c.maximum}));
  }
}

// "Set cursor value" takes an answer from the colour minimum (0 here) up to, not including, the
// maximum (40); any other is named and asked again.
TEST(ModelSectionWidget, SetCursorValueRefusesByNameOutsideMinimumUpToMaximum) {
  const QString refusal = "\"Cursor value\" must be at least 0 and below 40.";
  const struct {
    const char* name;
    std::vector<QString> replies;  // in turn; Cancel after the last
    double cursor;                 // 7: as it was
  } cases[] = {
      {"letters, then Cancel", {"abc"}, 7},
      {"the maximum, then Cancel", {"40"}, 7},
      {"below the minimum, then the minimum", {"-1", "0"}, 0},
      {"just below the maximum", {"39.5"}, 39.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Section s;  // colour range 0..40
    s.widget.Model.CursorValue = 7;
    std::size_t asked = 0;
    s.widget.InputQuery = [&](const QString& caption, const QString& prompt, QString& text) {
      EXPECT_EQ(caption, "Set cursor value");
      EXPECT_EQ(prompt, asked == 0 ? QString("Enter value 0.0..40.0") : refusal);
      if (asked == c.replies.size()) return false;
      text = c.replies[asked++];
      return true;
    };
    s.widget.ColorBarMenuClick(7);  // "Set cursor value"
    EXPECT_EQ(asked, c.replies.size());
    EXPECT_EQ(s.widget.CursorValue(), c.cursor);
  }
}

TEST(ModelSectionWidget, SettingsTextCarriesMarginsAndClearModelFiresTheEdit) {
  Section s;
  s.widget.Model.MarginLeft = 33;
  const std::string text = s.widget.SettingsToText();
  TTModelSection2d other;
  other.SettingsFromText(text);
  EXPECT_EQ(other.MarginLeft, 33);
  int edits = 0;
  s.widget.OnAfterChangingParameter = [&] { ++edits; };
  s.widget.CellMenuClick(7);  // "Clear model"
  EXPECT_EQ(edits, 1);
  EXPECT_EQ(s.widget.Values()[3][2], s.widget.Model.RowBackgroundValue(2));
}

TEST(ModelSectionWidget, MousePaintsTheCellUnderThePointerAndTheBarSetsTheCursor) {
  Section s;
  s.widget.show();
  int edits = 0;
  s.widget.OnAfterChangingParameter = [&] { ++edits; };
  s.widget.Model.CursorValue = 33;
  const QPoint cell = s.widget.DataToPixel(25, 15);  // cell (2, 1)
  QTest::mouseMove(&s.widget, cell);
  QTest::mousePress(&s.widget, Qt::LeftButton, Qt::NoModifier, cell);
  QTest::mouseRelease(&s.widget, Qt::LeftButton, Qt::NoModifier, cell);
  EXPECT_EQ(s.widget.Values()[2][1], 33);
  EXPECT_EQ(s.widget.Values()[1][1], 11);
  EXPECT_EQ(edits, 1);
  EXPECT_NE(s.widget.Model.CoordText.find("cellX:3 cellY:2"), std::string::npos);
  // A left click on the bar a quarter down takes the value there as the cursor value.
  const int y = s.widget.BarTop() + (s.widget.BarBottom() - s.widget.BarTop()) / 4;
  QTest::mousePress(&s.widget, Qt::LeftButton, Qt::NoModifier, {s.widget.BarLeft() + 5, y});
  EXPECT_NEAR(s.widget.Model.CursorValue, 30, 40.0 / (s.widget.BarBottom() - s.widget.BarTop()));
  // A right click on the bar opens the colour-bar menu.
  QTest::mousePress(&s.widget, Qt::RightButton, Qt::NoModifier, {s.widget.BarLeft() + 5, y});
  EXPECT_TRUE(s.widget.ColorBarMenu->isVisible());
  s.widget.ColorBarMenu->close();
}

}  // namespace
}  // namespace pelvanor::views2d

namespace pelvanor::views2d {
namespace {

TEST(ModelSectionWidget, PrintPreviewDrawsTheExtraPaintingOnlyWhileShown) {
  Section s;
  int extraDrawn = 0, previews = 0;
  s.widget.PreviewPainter = [&](QPainter&) { ++extraDrawn; };
  s.widget.ShowPreview = [&](TTModelSection2d& section) {
    ++previews;
    EXPECT_EQ(section.PrintPreviewPanelKind, 6);
    section.TeeCreateBitmap();
  };
  QAction* item = s.widget.ViewMenu->actions().at(5);
  ASSERT_EQ(item->text(), "Print preview");
  ASSERT_TRUE(item->isEnabled());
  item->trigger();
  EXPECT_EQ(previews, 1);
  EXPECT_EQ(extraDrawn, 1);
  s.Draw();
  EXPECT_EQ(extraDrawn, 1);  // the section's own drawing is back
}

}  // namespace
}  // namespace pelvanor::views2d
