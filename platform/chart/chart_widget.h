// The chart window: a QWidget that is a chart model, draws it with the chart painter and adds the
// mouse handling (legend check boxes, clicks on series and axes, zoom rectangle, panning, wheel),
// events, printing and saving as a picture. GUI thread only.
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>

#include "platform/chart/chart_model.h"

class QPrinter;

namespace pelvanor::chart {

class TMarksTipTool;

class TChart : public QWidget, public TChartModel {
 public:
  // layer: the program's shared chart flags (not owned; may be null for the defaults).
  explicit TChart(QWidget* parent = nullptr, TChartLayerState* layer = nullptr);

  // The chart flags this chart follows: the shared ones given at construction, or its own.
  TChartLayerState& LayerState() const { return *Layer; }

  // Called at the end of every chart's construction (the program plugs its chart tools in here).
  static inline std::function<void(TChart&)> OnChartCreated;

  // --- events (all optional) ---
  std::function<void(TMouseButton, TShiftState, int x, int y)> OnMouseDown, OnMouseUp;
  std::function<void(TShiftState, int x, int y)> OnMouseMove;
  // delta in wheel steps (positive = up); set handled to stop the chart's own scrolling.
  std::function<void(int delta, TShiftState, bool& handled)> OnMouseWheel;
  std::function<void(TChartSeries&, int index, TMouseButton, TShiftState, int x, int y)> OnClickSeries,
      OnDblClickSeries;
  std::function<void(TChartAxis&, TMouseButton, TShiftState, int x, int y)> OnClickAxis;
  std::function<void(TMouseButton, TShiftState, int x, int y)> OnClickLegend, OnClickBackground;
  std::function<void(QPainter&)> OnAfterDraw;
  std::function<void()> OnZoom, OnUndoZoom, OnScroll, OnResize;
  std::function<void(TChartSeries&)> LegendCheckEvent;  // after a legend check box toggled a series

  // Set by a handler to drop the rest of the current mouse action (no zoom after a popup menu).
  bool CancelMouse = false;

  // Asks for a repaint unless the layer's ChartNoRepaint is set.
  void Repaint();
  // Draws the chart into any painter rectangle (screen, picture, printer), then OnAfterDraw.
  void Draw(QPainter& painter, const QRect& target);
  // The chart drawn into a new picture; an empty size means the window's size.
  QImage TeeCreateBitmap(QSize size = {});
  // Saves the chart as a picture; the format follows the extension (".bmp", ".png", ".jpg").
  // Written by the rules of WriteFileAtomically, so a failed save leaves an existing file as it
  // was. False when the file cannot be written (a read-only file among them).
  bool SaveToPictureFile(const QString& path, QSize size = {});
  bool SaveToBitmapFile(const QString& path) { return SaveToPictureFile(path); }
  // Prints the chart on the printer's page within PrintMargins (percent of the page), keeping the
  // window's proportions when PrintProportional is set. False when the printer cannot start.
  bool PrintOn(QPrinter& printer);
  // Asks for a printer with the print dialog and prints; false when cancelled or failed.
  bool Print();
  // The rectangle the chart takes on a page of the given size (margins and proportions applied).
  QRect PrintRect(const QRect& page) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  enum class TDrag { None, Zoom, Pan };
  TChartLayerState DefaultLayer;
  TChartLayerState* Layer;
  TDrag Drag = TDrag::None;
  QPoint DragStart, DragLast;
  bool DispatchClick(TMouseButton button, TShiftState shift, int x, int y);
  void ShowMarksTip(const TMarksTipTool& tool);
};

}  // namespace pelvanor::chart
