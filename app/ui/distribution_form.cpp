/*
 * Shows a histogram of Values with two draggable colour lines at the ends of the colour range. The
 * caller sets Values, ColorMin, ColorMax and LogScale, then calls Fill. Fill gets the bars and
 * axis range from ComputeHistogramBins and places the lines. Every close goes through done, which
 * calls FormClose. FormClose passes each line's active state and position to TakeColorLinesBack,
 * which writes ColorMin and ColorMax.
 */
#include "app/ui/distribution_form.h"

#include <QVBoxLayout>

#include "platform/chart/chart_color_line_tool.h"
#include "platform/chart/chart_widget.h"

using namespace pelvanor::chart;

namespace {

// The chart owns the tool and returns a reference to it. The tool is tied to the bottom axis, so
// its Value is an x position on the histogram.
TColorLineTool& AddColorLine(TChart& chart, TColor color) {
  auto& line = chart.AddTool(std::make_unique<TColorLineTool>());
  line.Axis = &chart.BottomAxis;
  line.Pen.Color = color;
  line.Pen.Width = 2;
  return line;
}

}  // namespace

Tdistrfrm::Tdistrfrm(QWidget* parent)
    : QDialog(parent), ColorMin(HistogramRangeNotSet), ColorMax(HistogramRangeNotSet) {
  setObjectName("distrfrm");
  setWindowTitle("Distribution");
  resize(560, 380);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Chart1 = new TChart(this);
  Chart1->setObjectName("Chart1");
  layout->addWidget(Chart1);
  Chart1->Legend.Visible = false;
  Chart1->AllowZoom = false;  // a drag moves the colour lines
  Chart1->AllowPanning = pmNone;
  Chart1->BottomAxis.Grid.Visible = false;
  Series1 = &Chart1->AddSeries(std::make_unique<THistogramSeries>());
  Series1->SeriesColor = RGBColor(120, 160, 220);
  Series1->LinesPen.Color = RGBColor(60, 80, 120);
  ChartTool1 = &AddColorLine(*Chart1, clBlue);
  ChartTool2 = &AddColorLine(*Chart1, clRed);
  // Repaints the chart while a line is dragged, so the line follows the mouse.
  const auto repaint = [this](TColorLineTool&) { Chart1->Repaint(); };
  ChartTool1->OnDragLine = ChartTool2->OnDragLine = repaint;
}

void Tdistrfrm::Fill() {
  const HistogramBins bins = ComputeHistogramBins(Values, ColorMin, ColorMax);
  DataMin = bins.DataMin;
  DataMax = bins.DataMax;
  // An end equal to HistogramRangeNotSet turns its line off. The value is still copied into the
  // tool below.
  ChartTool1->Active = ColorMin != HistogramRangeNotSet;
  ChartTool2->Active = ColorMax != HistogramRangeNotSet;
  ChartTool1->Value = ColorMin;
  ChartTool2->Value = ColorMax;
  // The axis is logarithmic only when the lower bound is positive, because a log axis cannot show
  // zero or negative values.
  Chart1->BottomAxis.SetLogarithmic(LogScale && bins.Lo > 0);
  Chart1->BottomAxis.SetMinMax(bins.Lo, bins.Hi);
  Series1->Clear();
  // Adds one point per bar, at bins.X[i] with height bins.Counts[i].
  for (std::size_t i = 0; i < bins.Counts.size(); ++i) Series1->AddXY(bins.X[i], bins.Counts[i]);
  Chart1->Repaint();
}

void Tdistrfrm::FormClose() {
  TakeColorLinesBack(ChartTool1->Active, ChartTool2->Active, ChartTool1->Value, ChartTool2->Value, ColorMin,
                     ColorMax);
}

// accept, reject and Escape all arrive here, so the colour range is taken back from the lines
// whichever way the dialog closes.
void Tdistrfrm::done(int result) {
  FormClose();
  QDialog::done(result);
}
