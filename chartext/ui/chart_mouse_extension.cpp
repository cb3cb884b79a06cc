/*
 * Adds shared mouse behaviour to a chart through an event filter on it. Presses, moves and
 * releases are matched against the chart part under the cursor. Each one is either handled here,
 * returning true so the chart never sees it, or passed on. A press can start the measuring line or
 * open an axis, series, title or legend editor or menu; moves stretch the line or update the axis
 * hint; a release removes the line. MenuAxis and MenuSeries keep what a menu was opened for, and
 * PopupMenu and AskValuesFileName can replace the blocking menu and file dialog.
 */
#include "chartext/ui/chart_mouse_extension.h"

#include <QFileDialog>
#include <QMouseEvent>
#include <QToolTip>

#include "chartext/caption_table.h"
#include "chartext/chart_extensions.h"
#include "chartext/chart_mouse_actions.h"
#include "chartext/ui/reduced_editors.h"
#include "platform/chart/chart_series.h"
#include "platform/widgets/file_dialogs.h"

namespace pelvanor::chartext::ui {

using namespace chart;

namespace {

// Caps how often one extension shows the axis hint, counted in AxisHintCount.
constexpr int kMaxAxisHints = 10;

// Shift and the right button, neither Ctrl nor Alt.
bool IsMenuClick(const QMouseEvent& event) {
  return event.button() == Qt::RightButton && (event.modifiers() & Qt::ShiftModifier) &&
         !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// A menu caption in the chart's language, with its hot key on the first letter.
QString MenuCaption(const TChart& chart, TCaptionRow row) {
  return "&" + QString::fromUtf8(Caption(row, chart.LayerState().LanguageIndex));
}

}  // namespace

QString AxisHintText(const TChart& chart) { return QString::fromUtf8(Caption(crAxisHint, chart.LayerState().LanguageIndex)); }

// Parented to the chart, so it is deleted with it. The object name is what Of searches for, and
// the filter watches the chart from construction on.
TChartMouseExtension::TChartMouseExtension(TChart& chart) : QObject(&chart), Chart(chart) {
  setObjectName("ChartMouseExtension");
  chart.installEventFilter(this);
}

TChartMouseExtension* TChartMouseExtension::Of(const TChart& chart) {
  // Searches direct children only, so an extension of a widget nested inside the chart is not
  // found.
  return chart.findChild<TChartMouseExtension*>("ChartMouseExtension", Qt::FindDirectChildrenOnly);
}

bool TChartMouseExtension::eventFilter(QObject* watched, QEvent* event) {
  // Returning true swallows the event; events for other objects and other event types always pass
  // through.
  if (watched != &Chart) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: return MousePress(static_cast<QMouseEvent&>(*event));
    case QEvent::MouseMove: return MouseMove(static_cast<QMouseEvent&>(*event));
    case QEvent::MouseButtonRelease: return MouseRelease();
    default: return false;
  }
}

bool TChartMouseExtension::MousePress(const QMouseEvent& event) {
  const QPoint p = event.position().toPoint();
  // Every press drops an earlier ruler start, so only a move after a fresh Ctrl+left press can
  // stretch the line.
  RulerStart = {-1, -1};
  const TChartClickedPart part = Chart.CalcClickedPart(p.x(), p.y());
  const bool ctrlLeft = event.button() == Qt::LeftButton && (event.modifiers() & Qt::ControlModifier);
  // Ctrl+left in the plot area starts the line and is swallowed; any other press first clears a
  // line still drawn.
  if (RulerEnabled && part.Part == cpChartRect && ctrlLeft) return StartRuler(p.x(), p.y());
  if (RulerEnabled && RulerSeries) RulerSeries->Clear();
  const QPoint global = event.globalPosition().toPoint();
  const bool menuClick = IsMenuClick(event);
  switch (part.Part) {
    case cpLegend:
      // Shift+left on the legend switches the series. A Shift+right-click on the legend is
      // swallowed without action, so the plain right-click branch below never sees it.
      if (event.button() == Qt::LeftButton && (event.modifiers() & Qt::ShiftModifier)) {
        SwitchLegendSeries(Chart);
        Chart.Repaint();
        return true;
      }
      if (menuClick) return true;
      if (event.button() == Qt::RightButton && part.ASeries && !part.ASeries->NoMenu) {
        ShowSeriesEditor(*part.ASeries);
        return true;
      }
      return false;
    case cpAxis:
      // The clicked axis becomes MenuAxis even when NoMenu suppresses the menu; the click is
      // swallowed either way.
      if (!menuClick || !part.AAxis) return false;
      MenuAxis = part.AAxis;
      if (!MenuAxis->NoMenu) ShowAxisMenu(*MenuAxis, global);
      return true;
    case cpSeries:
      if (!menuClick || !part.ASeries) return false;
      MenuSeries = part.ASeries;
      if (!MenuSeries->NoMenu) ShowSeriesMenu(*MenuSeries, global);
      return true;
    case cpTitle:
      if (!menuClick) return false;
      ShowTitleEditor(Chart);
      return true;
    default: return false;
  }
}

bool TChartMouseExtension::StartRuler(int x, int y) {
  // The ruler series is made once and kept by the chart; RulerSeries holds the address that
  // AddSeries returns.
  RulerStart = {x, y};
  if (!RulerSeries) {
    auto line = std::make_unique<TLineSeries>();
    line->SeriesColor = clBlack;
    line->Pen.Color = clBlack;
    line->Pen.Mode = pmNot;
    line->ShowInLegend = false;
    line->SeriesEditorOff = true;
    // The line stays out of the legend, clicks, menus and the series editor; its marks show the
    // labels, and label 1 becomes the measured length.
    line->NotClickable = line->NoAutoX = line->NoAutoY = line->NoMenu = true;
    line->Pointer.Visible = false;
    line->Marks.Visible = true;
    line->Marks.Style = smsLabel;
    RulerSeries = &Chart.AddSeries(std::move(line));
  } else {
    RulerSeries->Clear();
    // On reuse it is emptied and moved to the end of the chart's series.
    Chart.MoveSeriesToEnd(RulerSeries);
  }
  // The first point is the pressed pixel converted to axis values.
  RulerSeries->AddXY(Chart.BottomAxis.CalcPosPoint(x), Chart.LeftAxis.CalcPosPoint(y));
  return true;
}

bool TChartMouseExtension::MouseMove(const QMouseEvent& event) {
  const QPoint p = event.position().toPoint();
  const bool dragging = (event.buttons() & Qt::LeftButton) && (event.modifiers() & Qt::ControlModifier);
  // Runs only after StartRuler set RulerStart, while Ctrl and the left button are still down.
  if (RulerEnabled && RulerStart.x() >= 0 && RulerSeries && dragging) {
    const double x = Chart.BottomAxis.CalcPosPoint(p.x()), y = Chart.LeftAxis.CalcPosPoint(p.y());
    // The second point is added on the first move and afterwards only updated in place.
    if (RulerSeries->Count() == 1) RulerSeries->AddXY(x, y);
    RulerSeries->XValues[1] = x;
    RulerSeries->YValues[1] = y;
    // Labels is sized to two so that label 1 exists; it gets the length text built from the
    // differences to point 0.
    RulerSeries->Labels.resize(2);
    RulerSeries->Labels[1] = RulerLengthText(x - RulerSeries->XValue(0), y - RulerSeries->YValue(0));
    Chart.Repaint();
    return true;
  }
  // Any other move updates the hint and is passed on to the chart.
  UpdateAxisHint(p, event.globalPosition().toPoint());
  return false;
}

void TChartMouseExtension::UpdateAxisHint(const QPoint& position, const QPoint& globalPosition) {
  const TChartClickedPart part = Chart.CalcClickedPart(position.x(), position.y());
  const bool overAxis = part.Part == cpAxis && part.AAxis && !part.AAxis->NoMenu;
  if (overAxis) Chart.setCursor(Qt::PointingHandCursor);
  else Chart.unsetCursor();
  // The hint appears only on 2D charts and at most kMaxAxisHints times. Text that is already set
  // is not shown again, so resting on one axis counts once.
  if (overAxis && !Chart.View3D && AxisHintCount < kMaxAxisHints) {
    const QString hint = AxisHintText(Chart);
    if (Chart.toolTip() == hint) return;
    ++AxisHintCount;
    Chart.setToolTip(hint);
    QToolTip::showText(globalPosition, hint, &Chart);
  } else if (Chart.toolTip().contains("Shift")) {
    Chart.setToolTip({});
    QToolTip::hideText();
  }
}

bool TChartMouseExtension::MouseRelease() {
  // Only a release that ends a started, drawn ruler is swallowed; clearing the series means the
  // line shows just while dragging.
  if (!RulerEnabled || RulerStart.x() < 0 || !RulerSeries || RulerSeries->Count() == 0) return false;
  RulerStart = {-1, -1};
  RulerSeries->Clear();
  Chart.Repaint();
  return true;
}

void TChartMouseExtension::ShowAxisMenu(TChartAxis& axis, const QPoint& globalPosition) {
  QMenu menu(&Chart);
  // The actions hold the axis by reference. With the default exec, the chosen action runs before
  // Popup returns, and the chart is repainted whatever was chosen.
  menu.addAction(MenuCaption(Chart, crOptions), [this, &axis] { ShowAxisEditor(Chart, axis); });
  menu.addAction(MenuCaption(Chart, crDefault), [&axis] { ApplyAxisDefault(axis); });
  menu.addAction(MenuCaption(Chart, crFixRange), [&axis] { FixAxisRange(axis); });
  Popup(menu, globalPosition);
  Chart.Repaint();
}

void TChartMouseExtension::ShowSeriesMenu(TChartSeries& series, const QPoint& globalPosition) {
  QMenu menu(&Chart);
  // The comma operator runs the chosen action and then SeriesMenuDone, which reports MenuSeries,
  // the series this menu was opened for.
  menu.addAction(MenuCaption(Chart, crOptions), [this, &series] { ShowSeriesEditor(series), SeriesMenuDone(); });
  menu.addAction(MenuCaption(Chart, crDefault), [this, &series] { ApplySeriesDefault(series), SeriesMenuDone(); });
  menu.addAction(MenuCaption(Chart, crSave), [this, &series] { SaveValues(series), SeriesMenuDone(); });
  Popup(menu, globalPosition);
  Chart.Repaint();
}

void TChartMouseExtension::Popup(QMenu& menu, const QPoint& globalPosition) {
  // A set PopupMenu replaces the blocking exec entirely.
  if (PopupMenu) PopupMenu(menu, globalPosition);
  else menu.exec(globalPosition);
}

void TChartMouseExtension::SaveValues(TChartSeries& series) {
  const QString chosen = AskValuesFileName ? AskValuesFileName()
                                           : pelvanor::ChooseSaveFileName(&Chart, {}, "Text files (*.txt)");
  // An empty name, as from a cancelled dialog, saves nothing.
  if (chosen.isEmpty()) return;
  SaveSeriesValues(series, ValuesFileName(chosen.toStdString()));
}

void TChartMouseExtension::SeriesMenuDone() {
  if (OnSeriesMenuDone && MenuSeries) OnSeriesMenuDone(Chart, *MenuSeries);
}

void InstallChartTools(TChart& chart) {
  InstallChartExtensions(chart);
  // InstallChartExtensions is called on every call, but the mouse extension is added only once,
  // checked through Of.
  if (!TChartMouseExtension::Of(chart)) new TChartMouseExtension(chart);
}

// Sets the static TChart::OnChartCreated hook, replacing whatever it held.
void InstallChartToolsForEveryChart() { TChart::OnChartCreated = InstallChartTools; }

}  // namespace pelvanor::chartext::ui
