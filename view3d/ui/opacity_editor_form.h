#pragma once
// `Tgipstrans`, "Opacity vs parameter value": the active parameter's opacity curve over the
// histogram of its cell values. Dragging a point sets its opacity (with Ctrl the half of the curve
// on its side too), a right click without Shift flattens the curve at the clicked height; the 3D
// view redraws when the button is released. The curve has its own 0..100 % axis on the right; a
// strip of the section's colours runs under the plot, above the value axis.
// GUI thread only.

#include <QDialog>
#include <functional>

#include "numerics/arrays.h"
#include "platform/chart/chart_point_tools.h"
#include "platform/chart/chart_series.h"
#include "platform/chart/chart_widget.h"
#include "view3d/opacity_curve.h"

namespace pelvanor {

class Tgipstrans : public QDialog {
 public:
  explicit Tgipstrans(QWidget* parent = nullptr);

  // The curve edited in place (the active parameter's OpacityTable entry; not owned).
  arofcomplexM* Curve = nullptr;
  // The colour of a value on the 2D model section; the 3D view's redraw.
  std::function<TColor(double)> ValueToColor;
  std::function<void()> Redraw3DView;

  // Fills the histogram and the curve's series; logScale makes the value axis logarithmic.
  void Fill(const OpacityHistogram& histogram, bool logScale);

  void Chart1MouseDown(chart::TMouseButton button, chart::TShiftState shift, int x, int y);
  void Chart1MouseUp();
  void ChartTool1DragPoint(int index);
  void Chart1AfterDraw(QPainter& painter);

  chart::TChart* Chart1;
  chart::TAreaSeries* Series1;  // histogram (value, count)
  chart::TLineSeries* Series2;  // opacity curve on the right axis
  chart::TDragPointTool* ChartTool1;

 private:
  void ShowCurve();
  chart::TShiftState lastShift_ = 0;
};

}  // namespace pelvanor
