#pragma once
// The "Distribution" window `Tdistrfrm` of "Model histogram": the model's cell values counted in
// 40 bars over a range that covers the values and the colour range, with two draggable lines at
// the colour range's ends. Closing it takes the lines back into ColorMin and ColorMax. GUI thread
// only.

#include <QDialog>

#include "app/model_histogram.h"
#include "numerics/arrays.h"

namespace pelvanor::chart {
class TChart;
class TColorLineTool;
class THistogramSeries;
}  // namespace pelvanor::chart

class Tdistrfrm : public QDialog {
  Q_OBJECT
public:
  // FormCreate: both colour-range ends not set.
  explicit Tdistrfrm(QWidget* parent = nullptr);

  // The values to count (MissingValue is skipped).
  pelvanor::arofdoubleM Values;
  // The colour range; HistogramRangeNotSet hides the line of that end.
  double ColorMin, ColorMax;
  // Extent of the counted values, set by Fill.
  double DataMin = 0, DataMax = 0;
  // Logarithmic bottom axis (only while the whole range is above 0).
  bool LogScale = false;

  pelvanor::chart::TChart* Chart1;
  pelvanor::chart::THistogramSeries* Series1;
  pelvanor::chart::TColorLineTool* ChartTool1;  // the minimum
  pelvanor::chart::TColorLineTool* ChartTool2;  // the maximum

  // Counts the values into the bars, sets the bottom axis to the range and places the lines.
  void Fill();
  // FormClose: the colour range from the lines (minimum below maximum when both are shown).
  void FormClose();

protected:
  void done(int result) override;
};
