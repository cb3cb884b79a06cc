// One chart axis: its stored properties, its range, the mapping between values and pixels and the
// values of its labels. Qt-free; the chart layout fills in the pixel geometry before drawing.
// Not thread-safe: an axis belongs to one chart on the GUI thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/chart/chart_types.h"

namespace pelvanor::chart {

class TChartModel;

struct TAxisTitle {
  std::string Caption;  // markup text
  int Angle = 0;
  TTeeFont Font;
  bool Visible = true;
};

// One label of an axis: the axis value where it stands and the text it shows.
struct TAxisLabel {
  double Value = 0.0;
  std::string Text;
};

class TChartAxis {
 public:
  TChartAxis(bool horizontal, bool otherSide);

  // --- properties of the platform's axis ---
  bool Automatic = true, AutomaticMinimum = true, AutomaticMaximum = true;
  TChartPen Axis, Grid, MinorGrid, MinorTicks, Ticks, TicksInner;
  bool GridCentered = false;
  bool Inverted = false;
  bool Horizontal;
  bool OtherSide;
  bool Labels = true;
  int LabelsAlign = alDefault;
  int LabelsAngle = 0;
  bool LabelsExponent = false;
  TTeeFont LabelsFont;
  bool LabelsMultiLine = false;
  bool LabelsOnAxis = true;
  int LabelsSeparation = 10;  // percent of a label's extent kept free between labels
  int LabelsSize = 0;         // 0 = automatic room for the labels, else pixels
  int LabelStyle = talAuto;
  bool Logarithmic = false;  // change with SetLogarithmic so that the added rules run
  int MaximumOffset = 0, MinimumOffset = 0;
  int MinorTickCount = 3;
  int MinorTickLength = 2;
  double StartPosition = 0, EndPosition = 100, PositionPercent = 0;  // percent of the plot
  int PositionUnits = muPercent;
  bool RoundFirstLabel = true;
  int TickInnerLength = 0, TickLength = 4;
  bool TickOnLabelsOnly = true;
  TAxisTitle Title;
  int TitleSize = 0;
  bool Visible = true;
  double LogarithmicBase = 10.0;
  double Increment = 0.0;  // 0 = automatic label step
  double Minimum = 0.0, Maximum = 0.0;
  std::string AxisValuesFormat = "#,##0.###";
  bool IsDepthAxis = false;

  // --- fields the system adds to every axis ---
  std::string DefaultSettings;
  int LinLogDecades = 3;
  bool RoundedLimits = false;
  bool UseMinDecade = false;
  double MinDecade = 0.01;
  bool FixedAutoRange = false;
  double FixedAutoMin = 0.0, FixedAutoMax = 0.0;
  bool ResetFormatOnLog = false;
  bool DrawRuler = false;
  bool TitlePlaced = false;
  int TitlePlacement = 0;  // 0 none, 1 top-left, 2 top-right, 3 bottom-right, 4 bottom-left
  double DisplayOffset = 0.0, DisplayFactor = 1.0;  // labels show (value + offset) x factor
  bool AxisEqualScale = false;  // keep a 1:1 scale with the perpendicular axis
  bool AxisRangeLock = false;   // the automatic range is not recomputed
  bool NoMenu = false;
  // Linear-logarithmic state of a logarithmic axis whose range reaches zero (set by the range rules).
  bool LinLogMode = false;
  double LinLogConstant = 1.0;

  // --- geometry, filled in by the chart layout (pixels) ---
  int IStartPos = 0, IEndPos = 0;  // first and last pixel along the axis
  int PosAxis = 0;                 // the axis line: x of a vertical axis, y of a horizontal one
  TRectI AxisRect;                 // line, ticks and labels, for hit tests

  TChartModel* ParentChart = nullptr;  // the owning chart; null for an axis outside a chart
  // Called after the range or the scale was changed through SetMinMax (zoom, scroll, panning),
  // SetLogarithmic or an undone zoom; not for the automatic range the chart takes while drawing.
  std::function<void(TChartAxis&)> OnChange;

  int IAxisSize() const { return IEndPos - IStartPos; }
  // The pixels over which Minimum .. Maximum spread: the axis less MinimumOffset at the minimum's
  // end and MaximumOffset at the maximum's end (the whole axis when the offsets leave nothing).
  int IValueSize() const;
  int IMinimumPos() const;

  // Sets Minimum and Maximum and turns the automatic range off (as a zoom does); then OnChange.
  void SetMinMax(double minimum, double maximum);
  // Switches the logarithmic scale; resets the value format when ResetFormatOnLog is set and
  // recomputes the owning chart's ranges.
  void SetLogarithmic(bool value);

  // The scale the mapping runs on: the value itself, its natural logarithm, or the
  // linear-logarithmic transform sign(v) log10(1 + |v|/C). ScaleInverse undoes it.
  double ScaleForward(double value) const;
  double ScaleInverse(double scaled) const;

  // Pixel of a value (rounded half to even). Values outside the range map outside the axis;
  // a logarithmic axis maps values <= 0 to its minimum end. A range of zero width answers
  // the centre (the start on a linear-logarithmic axis).
  int CalcPosValue(double value) const;
  // Value of a pixel (the inverse of CalcPosValue up to rounding).
  double CalcPosPoint(int pixel) const;

  // Moves the range by the mouse step from one pixel to another, measured on the axis' scale.
  void Scroll(int fromPixel, int toPixel);

  // Label values and texts for the current range with at most maxLabels labels (linear and plain
  // logarithmic axes; a linear-logarithmic axis gets its labels from the chart extensions). A linear
  // axis steps through the displayed values (value + DisplayOffset) x |DisplayFactor|, a set
  // Increment counting in displayed units; a DisplayFactor of 0 labels like a factor of 1.
  std::vector<TAxisLabel> LinearOrLogLabels(int maxLabels) const;
  // Minor tick values between the given labels (linear and plain logarithmic axes).
  std::vector<double> LinearOrLogMinorTicks(const std::vector<TAxisLabel>& labels) const;
  // Text of a label value: (value + offset) x factor on a linear axis, value x factor otherwise.
  std::string LabelText(double value, int minDecimals = 0) const;

 private:
  bool ZeroRange() const;
};

// The linear-logarithmic transform with scale constant c > 0: sign(v) log10(1 + |v| / c), odd and
// increasing, about linear for |v| << c; and its inverse sign(s) (10^|s| - 1) c.
double LinLogForward(double value, double c);
double LinLogInverse(double scaled, double c);

// Step of at most maxLabels labels over a range: 1, 2 or 5 times a power of ten.
double NiceLabelStep(double range, int maxLabels);

}  // namespace pelvanor::chart
