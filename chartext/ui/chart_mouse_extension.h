// The mouse behaviour that every chart of the program shares on top of the chart window's own:
// Shift+right-click menus on axes ("Options", "Default", "Fix range") and series ("Options",
// "Default", "Save"), the title editor on Shift+right-click of the title, the series editor on a
// right-click of a legend item, Shift+left-click on the legend switching all series, the axis hint
// and, where enabled, the measuring line drawn while Ctrl and the left button are held.
// It watches the chart's mouse events and passes on what it does not take. GUI thread only.
#pragma once

#include <QMenu>
#include <QObject>
#include <functional>

#include "platform/chart/chart_widget.h"

namespace pelvanor::chartext::ui {

class TChartMouseExtension : public QObject {
 public:
  explicit TChartMouseExtension(chart::TChart& chart);

  bool RulerEnabled = false;
  chart::TChartAxis* MenuAxis = nullptr;
  chart::TChartSeries* MenuSeries = nullptr;
  chart::TLineSeries* RulerSeries = nullptr;  // created on first use, owned by the chart
  int AxisHintCount = 0;
  // After a series-menu action, with the menu's series.
  std::function<void(chart::TChart&, chart::TChartSeries&)> OnSeriesMenuDone;
  // Where a menu pops up (tests look at it instead of waiting for the user).
  std::function<void(QMenu&, const QPoint& globalPosition)> PopupMenu;
  // Asks for the values file name of "Save" (a save dialog; empty when cancelled).
  std::function<QString()> AskValuesFileName;

  // The chart's extension (installed by InstallChartTools), or null.
  static TChartMouseExtension* Of(const chart::TChart& chart);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  chart::TChart& Chart;
  QPoint RulerStart{-1, -1};

  bool MousePress(const QMouseEvent& event);
  bool MouseMove(const QMouseEvent& event);
  bool MouseRelease();
  bool StartRuler(int x, int y);
  void UpdateAxisHint(const QPoint& position, const QPoint& globalPosition);
  void ShowAxisMenu(chart::TChartAxis& axis, const QPoint& globalPosition);
  void ShowSeriesMenu(chart::TChartSeries& series, const QPoint& globalPosition);
  void SaveValues(chart::TChartSeries& series);
  void SeriesMenuDone();
  void Popup(QMenu& menu, const QPoint& globalPosition);
};

// The hint over an axis of a chart, in the chart layer's language.
QString AxisHintText(const chart::TChart& chart);

// Gives the chart the chart extensions and the shared mouse behaviour.
void InstallChartTools(chart::TChart& chart);
// Makes every chart created from now on get InstallChartTools.
void InstallChartToolsForEveryChart();

}  // namespace pelvanor::chartext::ui
