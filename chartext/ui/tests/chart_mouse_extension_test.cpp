/*
 * Tests the chart mouse tools by sending synthetic mouse events to a real TChart and checking the
 * popup menus, tool tips, axis changes, the measuring line and the saved values file. ChartFixture
 * installs the tools, fixes the axis ranges, draws once for geometry and replaces PopupMenu with a
 * recorder that stores the item captions without ampersands and can trigger one item. Press and
 * Move wrap Send, which delivers each event synchronously, so results can be checked on the next
 * line. The last test checks the free helpers without a widget.
 */
#include "chartext/ui/chart_mouse_extension.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <sstream>

#include "chartext/axis_settings_text.h"
#include "chartext/chart_mouse_actions.h"
#include "platform/chart/chart_series.h"
#include "platform/tests/python_output.h"

namespace pelvanor::chartext::ui {
namespace {

using namespace chart;

void Send(TChart& chart, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
          Qt::KeyboardModifiers modifiers) {
  // The global position is mapped from the chart so handlers reading either position get matching
  // values.
  QMouseEvent event(type, QPointF(p), QPointF(chart.mapToGlobal(p)), button, buttons, modifiers);
  QApplication::sendEvent(&chart, &event);
}

void Press(TChart& chart, QPoint p, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  // A press holds only the pressed button.
  Send(chart, QEvent::MouseButtonPress, p, button, button, modifiers);
}

// With the defaults this is a hover with no buttons held.
void Move(TChart& chart, QPoint p, Qt::MouseButtons buttons = Qt::NoButton, Qt::KeyboardModifiers modifiers = {}) {
  Send(chart, QEvent::MouseMove, p, Qt::NoButton, buttons, modifiers);
}

// A 400 x 300 chart with fixed axes, one line series and the chart tools; drawn once so that the
// hit tests know its geometry. The popup menus are recorded instead of shown.
struct ChartFixture {
  TChart chart;
  TChartMouseExtension* tools;
  TLineSeries* series;
  QStringList menu;
  std::vector<QAction*> actions;

  ChartFixture() {
    InstallChartTools(chart);
    tools = TChartMouseExtension::Of(chart);
    chart.resize(400, 300);
    chart.Legend.Visible = false;
    chart.BottomAxis.SetMinMax(0, 10);
    chart.LeftAxis.SetMinMax(0, 10);
    series = &chart.AddSeries(std::make_unique<TLineSeries>());
    series->AddXY(1, 1);
    series->AddXY(9, 9);
    Draw();
    // The recorder keeps each menu's captions with '&' removed; Choice -1 only records, otherwise
    // the item at that index is triggered.
    tools->PopupMenu = [this](QMenu& shown, const QPoint&) {
      menu.clear();
      for (QAction* action : shown.actions()) menu << action->text().remove('&');
      if (Choice >= 0) shown.actions().at(Choice)->trigger();
    };
  }
  void Draw() { chart.TeeCreateBitmap(); }
  QPoint LeftAxisPoint() const {
    // The middle of the axis rectangle, so the hit test lands on the axis.
    const TRectI& r = chart.LeftAxis.AxisRect;
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  // The screen pixel of the series point at index.
  QPoint SeriesPoint(int index) const { return {series->CalcXPos(index), series->CalcYPos(index)}; }
  int Choice = -1;  // the menu item to pick, -1 none
};

TEST(ChartMenus, ShiftRightClickOpensTheAxisMenuButNotWithCtrl) {
  ChartFixture f;
  // Shift with Ctrl opens no menu; Shift alone opens the three-item axis menu and records the axis
  // in MenuAxis.
  Press(f.chart, f.LeftAxisPoint(), Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_TRUE(f.menu.isEmpty());
  Press(f.chart, f.LeftAxisPoint(), Qt::RightButton, Qt::ShiftModifier);
  EXPECT_EQ(f.menu, QStringList({"Options", "Default", "Fix range"}));
  EXPECT_EQ(f.tools->MenuAxis, &f.chart.LeftAxis);

  f.menu.clear();
  // NoMenu on the axis suppresses its menu.
  f.chart.LeftAxis.NoMenu = true;
  Press(f.chart, f.LeftAxisPoint(), Qt::RightButton, Qt::ShiftModifier);
  EXPECT_TRUE(f.menu.isEmpty());
}

TEST(ChartMenus, CaptionsFollowTheChartLanguage) {
  struct Case {
    int language;
    QStringList axisMenu, seriesMenu;
    QString hint;
  };
  // Language 1 gives Russian captions; languages 0 and 7 both give the English ones.
  const Case cases[] = {
      {0, {"Options", "Default", "Fix range"}, {"Options", "Default", "Save"}, "[Shift+RightClick] axis settings"},
      {1, {"Опции", "По умолчанию", "Фиксировать"}, {"Опции", "По умолчанию", "Сохранить"},
       "[Shift+правая кнопка] настройка оси"},
      {7, {"Options", "Default", "Fix range"}, {"Options", "Default", "Save"}, "[Shift+RightClick] axis settings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    ChartFixture f;
    f.chart.LayerState().LanguageIndex = c.language;
    Press(f.chart, f.LeftAxisPoint(), Qt::RightButton, Qt::ShiftModifier);
    EXPECT_EQ(f.menu, c.axisMenu);
    Press(f.chart, f.SeriesPoint(0), Qt::RightButton, Qt::ShiftModifier);
    EXPECT_EQ(f.menu, c.seriesMenu);
    Move(f.chart, f.LeftAxisPoint());
    EXPECT_EQ(f.chart.toolTip(), c.hint);
    // (250, 120) lies off the axis, and the hint is taken off there.
    Move(f.chart, {250, 120});
    EXPECT_TRUE(f.chart.toolTip().isEmpty());  // the hint in either language is taken off
  }
}

TEST(ChartMenus, FixRangeKeepsTheShownRangeAndDefaultRestoresTheAxis) {
  ChartFixture f;
  TChartAxis& axis = f.chart.LeftAxis;
  // With the axis automatic, drawing computes the shown range that "Fix range" (item 2) must keep.
  axis.Automatic = axis.AutomaticMinimum = axis.AutomaticMaximum = true;
  f.Draw();
  const double shownMin = axis.Minimum, shownMax = axis.Maximum;
  f.Choice = 2;
  Press(f.chart, f.LeftAxisPoint(), Qt::RightButton, Qt::ShiftModifier);
  // A point at y 40 lies outside the shown range; after recalculation the fixed range and the
  // cleared Automatic must remain.
  f.series->AddXY(5, 40);
  f.chart.CalcAxisRanges();
  EXPECT_FALSE(axis.Automatic);
  EXPECT_EQ(axis.Minimum, shownMin);
  EXPECT_EQ(axis.Maximum, shownMax);

  // Stores the axis defaults; "Default" (item 1) must then undo the later Inverted change.
  KeepDefaultSettings(axis);
  axis.Inverted = true;
  f.Choice = 1;
  Press(f.chart, f.LeftAxisPoint(), Qt::RightButton, Qt::ShiftModifier);
  EXPECT_FALSE(axis.Inverted);
}

TEST(ChartMenus, SeriesMenuSavesDisplayedValuesAsTextFile) {
  ChartFixture f;
  // Saved x values are (x + 0.5) * -3, for example 8.75 gives -27.75; y values are saved unscaled
  // and checked to a relative 1e-14.
  f.chart.BottomAxis.DisplayOffset = 0.5;
  f.chart.BottomAxis.DisplayFactor = -3;
  f.series->Clear();
  const double xs[] = {1.0 / 3.0, 2.5e-7, 8.75};
  const double ys[] = {-1234.5678901234567, 9.87654321e12, 0.1};
  for (int i = 0; i < 3; ++i) f.series->AddXY(xs[i], ys[i]);
  f.chart.BottomAxis.SetMinMax(0, 10);
  f.chart.LeftAxis.SetMinMax(-2000, 1e13);
  f.Draw();
  QTemporaryDir dir;
  // The dialog answers values.dat, but the file must be written as values.txt, read back through
  // the Python helper.
  f.tools->AskValuesFileName = [&] { return dir.filePath("values.dat"); };
  TChartSeries* done = nullptr;
  f.tools->OnSeriesMenuDone = [&](TChart&, TChartSeries& series) { done = &series; };
  f.Choice = 2;
  Press(f.chart, f.SeriesPoint(0), Qt::RightButton, Qt::ShiftModifier);
  ASSERT_EQ(f.menu, QStringList({"Options", "Default", "Save"}));
  EXPECT_EQ(done, f.series);
  EXPECT_FALSE(QFile::exists(dir.filePath("values.dat")));

  const std::string text = testing::PythonOutput(std::string(PELVANOR_TEST_DATA) + "/read_values.py",
                                                 {dir.filePath("values.txt").toStdString()});
  std::istringstream in(text);
  for (int i = 0; i < 3; ++i) {
    double x = 0, y = 0;
    ASSERT_TRUE(in >> x >> y);
    const double wantX = (xs[i] + 0.5) * -3;
    EXPECT_NEAR(x, wantX, 1e-14 * std::abs(wantX));
    EXPECT_NEAR(y, ys[i], 1e-14 * std::abs(ys[i]));
  }
}

TEST(MeasuringLine, CtrlDragMarksTheLengthAndVanishesOnRelease) {
  ChartFixture f;
  f.tools->RulerEnabled = true;
  // One axis unit per pixel, so that a 3 x 4 pixel drag spans 3 x 4 units.
  for (int pass = 0; pass < 3; ++pass) {
    f.chart.BottomAxis.SetMinMax(f.chart.BottomAxis.IStartPos, f.chart.BottomAxis.IEndPos);
    f.chart.LeftAxis.SetMinMax(0, f.chart.LeftAxis.IEndPos - f.chart.LeftAxis.IStartPos);
    f.Draw();
  }
  ASSERT_EQ(f.chart.BottomAxis.CalcPosPoint(203) - f.chart.BottomAxis.CalcPosPoint(200), 3);
  ASSERT_EQ(f.chart.LeftAxis.CalcPosPoint(150) - f.chart.LeftAxis.CalcPosPoint(154), 4);

  // A Ctrl left press starts the ruler; the drag to (203, 154) spans 3 x 4 units, so the second
  // point's label is "5".
  Press(f.chart, {200, 150}, Qt::LeftButton, Qt::ControlModifier);
  ASSERT_NE(f.tools->RulerSeries, nullptr);
  Move(f.chart, {202, 152}, Qt::LeftButton, Qt::ControlModifier);
  Move(f.chart, {203, 154}, Qt::LeftButton, Qt::ControlModifier);
  TLineSeries& ruler = *f.tools->RulerSeries;
  ASSERT_EQ(ruler.Count(), 2);
  EXPECT_EQ(ruler.Labels.at(1), "5");
  EXPECT_TRUE(ruler.NoAutoX && ruler.NoAutoY && ruler.NotClickable && !ruler.ShowInLegend);
  // The ruler is the chart's last series, kept out of autoscaling, clicks and the legend.
  EXPECT_EQ(&f.chart.Series(f.chart.SeriesCount() - 1), &ruler);
  // Release empties the ruler but leaves the series in place.
  Send(f.chart, QEvent::MouseButtonRelease, {203, 154}, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
  EXPECT_EQ(ruler.Count(), 0);

  // With the ruler disabled a Ctrl drag adds no points.
  f.tools->RulerEnabled = false;
  Press(f.chart, {200, 150}, Qt::LeftButton, Qt::ControlModifier);
  Move(f.chart, {203, 154}, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(ruler.Count(), 0);
}

TEST(AxisHint, IsSetAtMostTenTimesAndClearedOffTheAxis) {
  ChartFixture f;
  const QPoint inside(250, 120);
  // The hint appears on each of the first ten visits to the axis and is cleared inside the plot;
  // AxisHintCount stops at 10, after which no hint is set.
  for (int i = 0; i < 15; ++i) {
    Move(f.chart, f.LeftAxisPoint());
    if (i < 10) {
      EXPECT_EQ(f.chart.toolTip(), "[Shift+RightClick] axis settings") << i;
    }
    Move(f.chart, inside);
    EXPECT_TRUE(f.chart.toolTip().isEmpty());
  }
  EXPECT_EQ(f.tools->AxisHintCount, 10);
  Move(f.chart, f.LeftAxisPoint());
  EXPECT_TRUE(f.chart.toolTip().isEmpty());
}

TEST(ChartMouseActions, LegendSwitchesSeriesWithCompanionsAndLengthsRound) {
  TChartModel chart;
  auto& shown = chart.AddSeries(std::make_unique<TLineSeries>());
  auto& companion = chart.AddSeries(std::make_unique<TLineSeries>());
  companion.ShowInLegend = false;
  shown.CompanionSeries = &companion;
  // Switching the legend series also switches its companion, which is hidden from the legend.
  SwitchLegendSeries(chart);
  EXPECT_FALSE(shown.Active);
  EXPECT_FALSE(companion.Active);
  SwitchLegendSeries(chart);
  EXPECT_TRUE(shown.Active && companion.Active);

  const struct { double dx, dy; const char* text; } lengths[] = {
      {3, 4, "5"}, {-3, -4, "5"}, {1, 1, "1.414"}, {12345, 0, "1.234e+04"}, {0, 0, "0"}};
  for (const auto& c : lengths) EXPECT_EQ(RulerLengthText(c.dx, c.dy), c.text);
  // A missing or other extension becomes .txt, but a name already ending in .TXT is kept as given.
  EXPECT_EQ(ValuesFileName("/a/b/values.dat"), "/a/b/values.txt");
  EXPECT_EQ(ValuesFileName("/a/b/values"), "/a/b/values.txt");
  EXPECT_EQ(ValuesFileName("/a/b/values.TXT"), "/a/b/values.TXT");  // the name the dialog confirmed
}

}  // namespace
}  // namespace pelvanor::chartext::ui
