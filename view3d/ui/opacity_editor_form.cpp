/*
 * Shows an opacity curve on a drag-point line series, over a histogram drawn as a half-transparent
 * area series, and writes every edit straight into `Curve`. A mouse press records the Shift/Ctrl
 * keys, and a right press may flatten the curve. A point drag reshapes `Curve` and copies the
 * resulting heights back into the series. The button's release asks the 3D view to redraw. After
 * each paint, a strip coloured by `ValueToColor` is drawn column by column across the value axis.
 */
#include "view3d/ui/opacity_editor_form.h"

#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace pelvanor {

using namespace chart;

Tgipstrans::Tgipstrans(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Opacity vs parameter value");
  resize(520, 360);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Chart1 = new TChart(this);
  Chart1->setObjectName("Chart1");
  layout->addWidget(Chart1);
  Chart1->Legend.Visible = false;
  Chart1->Title.Visible = false;
  Chart1->AllowZoom = false;
  Chart1->AllowPanning = pmNone;
  Chart1->setToolTip("Move points to change transparency of parameter");
  for (TChartAxis* axis : {&Chart1->LeftAxis, &Chart1->RightAxis}) {
    axis->EndPosition = 95;
    axis->Grid.Visible = false;
  }
  Chart1->BottomAxis.Grid.Visible = false;
  // The right axis is pinned to 0..100 so that the curve's scale never follows the data, and a
  // drag can reach either end.
  Chart1->RightAxis.Automatic = Chart1->RightAxis.AutomaticMinimum = Chart1->RightAxis.AutomaticMaximum = false;
  Chart1->RightAxis.Minimum = 0;
  Chart1->RightAxis.Maximum = 100;
  // The curve's own scale, beside the histogram's counts on the left.
  Chart1->RightAxis.Visible = true;
  Chart1->RightAxis.Title.Caption = "Opacity, %";

  Series1 = &Chart1->AddSeries(std::make_unique<TAreaSeries>());
  Series1->SeriesColor = 8421440;
  Series1->Brush.Color = 8421440;
  Series1->Transparency = 50;
  Series1->AreaLinesPen.Visible = false;
  Series1->NotClickable = true;
  Series2 = &Chart1->AddSeries(std::make_unique<TLineSeries>());
  Series2->VertAxisRight = true;
  Series2->SeriesColor = clBlack;
  Series2->Pointer.Visible = true;
  Series2->Pointer.Style = psCircle;
  Series2->Pointer.HorizSize = Series2->Pointer.VertSize = 3;
  ChartTool1 = &Chart1->AddTool(std::make_unique<TDragPointTool>());
  ChartTool1->Series = Series2;
  ChartTool1->DragStyle = dsY;
  // The tool drags vertically only (dsY), so the value of a point stays fixed and only its opacity
  // changes.
  ChartTool1->OnDragPoint = [this](int index) { ChartTool1DragPoint(index); };

  Chart1->OnMouseDown = [this](TMouseButton b, TShiftState s, int x, int y) { Chart1MouseDown(b, s, x, y); };
  Chart1->OnMouseUp = [this](TMouseButton, TShiftState, int, int) { Chart1MouseUp(); };
  Chart1->OnAfterDraw = [this](QPainter& painter) { Chart1AfterDraw(painter); };
}

void Tgipstrans::Fill(const OpacityHistogram& histogram, bool logScale) {
  Chart1->BottomAxis.ResetFormatOnLog = true;
  Chart1->BottomAxis.SetLogarithmic(logScale);
  Series1->Clear();
  // Each histogram bin becomes one (value, count) point, in bin order, on the left axis.
  for (int b = 0; b < OpacityHistogramBins; ++b) Series1->AddXY(histogram.Values[b], histogram.Counts[b]);
  ShowCurve();
}

void Tgipstrans::ShowCurve() {
  Series2->Clear();
  // With no curve set, the series stays empty, but the chart still repaints so that old points
  // vanish.
  if (Curve)
    for (const complexM& point : *Curve) Series2->AddXY(point.re, point.im);
  Chart1->Repaint();
}

void Tgipstrans::Chart1MouseDown(TMouseButton button, TShiftState shift, int, int y) {
  // The drag callback receives only an index, so the Ctrl state that `ChartTool1DragPoint` needs
  // is taken from this press.
  lastShift_ = shift;
  if (button != mbRight || (shift & ssShift) || !Curve) return;
  // `CalcPosPoint` turns the clicked pixel row into a right-axis value, the opacity in percent at
  // which to flatten.
  FlattenOpacityCurve(*Curve, Chart1->RightAxis.CalcPosPoint(y));
  ShowCurve();
}

void Tgipstrans::Chart1MouseUp() {
  // The redraw waits for the release, so a drag does not redraw the 3D view at every step.
  if (Redraw3DView) Redraw3DView();
}

void Tgipstrans::ChartTool1DragPoint(int index) {
  if (!Curve || index < 0 || index >= Series2->Count()) return;
  DragOpacityPoint(*Curve, index, Series2->YValues[index], (lastShift_ & ssCtrl) != 0);
  // `DragOpacityPoint` can move other points too, so every height is copied back. The loop stops
  // at whichever of the series and the curve is shorter.
  for (int i = 0; i < Series2->Count() && i < static_cast<int>(Curve->size()); ++i) Series2->YValues[i] = (*Curve)[i].im;
  Chart1->Repaint();
}

void Tgipstrans::Chart1AfterDraw(QPainter& painter) {
  if (!ValueToColor) return;
  const TChartAxis& bottom = Chart1->BottomAxis;
  // Under the plot, above the bottom axis and its labels.
  const int top = Chart1->LeftAxis.IEndPos + 2, last = bottom.PosAxis - 1;
  for (int x = bottom.IStartPos; x <= bottom.IEndPos; ++x) {
    // Each pixel column is mapped back to a value on the bottom axis, and that value's section
    // colour fills the column.
    const TColor c = ValueToColor(bottom.CalcPosPoint(x));
    painter.setPen(QColor(TColorRed(c), TColorGreen(c), TColorBlue(c)));
    painter.drawLine(x, top, x, last);
  }
}

}  // namespace pelvanor
