/*
 * Maps an axis' values to pixels and back and works out its labels and minor ticks. Every mapping
 * runs on the scale from ScaleForward and spreads Minimum..Maximum over IValueSize pixels from
 * IMinimumPos, so CalcPosValue and CalcPosPoint invert each other up to rounding. SetMinMax and
 * Scroll change the range and call OnChange. SetLogarithmic also has the owning chart recompute
 * its ranges. LinearOrLogMinorTicks places its ticks between the labels that LinearOrLogLabels
 * returned.
 */
#include "platform/chart/chart_axis.h"

#include <algorithm>
#include <cmath>

#include "platform/chart/chart_model.h"
#include "platform/chart/chart_number.h"

namespace pelvanor::chart {

namespace {

// Clamping to ±1e9 keeps the cast within int. Under the default rounding mode std::nearbyint
// rounds ties to even, so 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double value) {
  return static_cast<int>(std::nearbyint(std::clamp(value, -1e9, 1e9)));
}

// Decimals that a step needs so that neighbouring labels differ.
int DecimalsForStep(double step) {
  // A NaN, non-positive or whole step needs no decimals. The 1e-9 keeps an exact power of ten from
  // asking one decimal too many: 0.1 gives 1, and 0.05 gives ceil(1.30) = 2.
  if (!(step > 0.0) || step >= 1.0) return 0;
  return std::min(15, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
}

}  // namespace

TChartAxis::TChartAxis(bool horizontal, bool otherSide) : Horizontal(horizontal), OtherSide(otherSide) {
  Axis.Width = 2;
  Grid.Color = clGray;
  Grid.Style = psDot;
  MinorGrid.Visible = false;
  MinorGrid.Color = clSilver;
  MinorTicks.Color = clBlack;
  TicksInner.Visible = false;
  Title.Font.Size = 8;
}

void TChartAxis::SetMinMax(double minimum, double maximum) {
  Automatic = AutomaticMinimum = AutomaticMaximum = false;
  Minimum = std::min(minimum, maximum);
  Maximum = std::max(minimum, maximum);
  if (OnChange) OnChange(*this);
}

void TChartAxis::SetLogarithmic(bool value) {
  // An unchanged value returns without calling OnChange. LinLogMode is cleared before
  // CalcAxisRanges runs, so the recomputed ranges see the new scale.
  if (value == Logarithmic) return;
  Logarithmic = value;
  if (ResetFormatOnLog) AxisValuesFormat = "##0.###";
  if (!Logarithmic) LinLogMode = false;
  if (ParentChart) ParentChart->CalcAxisRanges();
  if (OnChange) OnChange(*this);
}

double TChartAxis::ScaleForward(double value) const {
  if (!Logarithmic) return value;
  if (LinLogMode) return LinLogForward(value, LinLogConstant);
  return value > 0.0 ? std::log(value) : -1e300;
}

double TChartAxis::ScaleInverse(double scaled) const {
  if (!Logarithmic) return scaled;
  if (LinLogMode) return LinLogInverse(scaled, LinLogConstant);
  return std::exp(scaled);
}

bool TChartAxis::ZeroRange() const {
  const double span = ScaleForward(Maximum) - ScaleForward(Minimum);
  return !(std::fabs(span) > 0.0) || !std::isfinite(span);
}

int TChartAxis::IValueSize() const {
  const int size = IAxisSize() - MinimumOffset - MaximumOffset;
  // For example, a 400-pixel axis with offsets 10 and 20 gives 370. Offsets 250 and 200 leave -50,
  // so the whole 400 is used instead.
  return size > 0 ? size : IAxisSize();
}

// The pixel of Minimum: the axis end it grows from, moved inwards by MinimumOffset.
int TChartAxis::IMinimumPos() const {
  const int offset = IValueSize() == IAxisSize() ? 0 : MinimumOffset;
  return Horizontal != Inverted ? IStartPos + offset : IEndPos - offset;
}

int TChartAxis::CalcPosValue(double value) const {
  if (ZeroRange()) return LinLogMode && Logarithmic ? IStartPos : (IStartPos + IEndPos) / 2;
  const double sMin = ScaleForward(Minimum), sMax = ScaleForward(Maximum);
  // With Minimum 0, Maximum 100, pixels 0..400 and no offsets, the scale is 4. Value 25 then lands
  // at pixel 100 on a horizontal axis and at 400 - 100 = 300 on a vertical one. A scale above 1e9
  // answers IStartPos.
  const double scale = IValueSize() / (sMax - sMin);
  if (std::fabs(scale) > 1e9) return IStartPos;
  double s = ScaleForward(value);
  if (Logarithmic && !LinLogMode && value <= 0.0) s = sMin;
  // A horizontal axis grows to the right, a vertical one upwards; inversion swaps the ends.
  const bool fromStart = Horizontal != Inverted;
  const int step = RoundHalfEven(scale * (s - sMin));
  return fromStart ? IMinimumPos() + step : IMinimumPos() - step;
}

double TChartAxis::CalcPosPoint(int pixel) const {
  if (ZeroRange() || IAxisSize() == 0) return Minimum;
  const double sMin = ScaleForward(Minimum), sMax = ScaleForward(Maximum);
  const double scale = IValueSize() / (sMax - sMin);
  const bool fromStart = Horizontal != Inverted;
  const double s = sMin + (fromStart ? pixel - IMinimumPos() : IMinimumPos() - pixel) / scale;
  return ScaleInverse(s);
}

void TChartAxis::Scroll(int fromPixel, int toPixel) {
  // The step is measured on the scale, so a logarithmic axis pans by a ratio. For example, 0..100
  // over pixels 0..400 dragged from pixel 40 to 0 gives d = -10 and the new range 10..110.
  const double d = ScaleForward(CalcPosPoint(toPixel)) - ScaleForward(CalcPosPoint(fromPixel));
  if (!std::isfinite(d) || d == 0.0) return;
  const double newMin = ScaleInverse(ScaleForward(Minimum) - d);
  const double newMax = ScaleInverse(ScaleForward(Maximum) - d);
  if (std::isfinite(newMin) && std::isfinite(newMax)) SetMinMax(newMin, newMax);
}

std::vector<TAxisLabel> TChartAxis::LinearOrLogLabels(int maxLabels) const {
  std::vector<TAxisLabel> labels;
  maxLabels = std::max(maxLabels, 1);
  if (Logarithmic) {
    const double base = LogarithmicBase > 1.0 ? LogarithmicBase : 10.0;
    if (!(Minimum > 0.0) || !(Maximum > Minimum)) return labels;
    const int first = static_cast<int>(std::ceil(std::log(Minimum) / std::log(base) - 1e-9));
    const int last = static_cast<int>(std::floor(std::log(Maximum) / std::log(base) + 1e-9));
    // The labels are every ceil(count / maxLabels)-th power of the base inside the range. For
    // example, 1..1e6 in base 10 with maxLabels 3 gives k = 0..6 and every = 3, so the labels are
    // 1, 1e3 and 1e6.
    const int every = std::max(1, (last - first + 1 + maxLabels - 1) / maxLabels);
    for (int k = first; k <= last; k += every) {
      const double v = std::pow(base, k);
      labels.push_back({v, LabelText(v, std::max(0, -k))});
    }
    return labels;
  }
  if (ZeroRange()) return labels;
  // Labels run over the displayed range |f| x (value + o) and stand at u / |f| - o.
  const double factor = DisplayFactor == 0.0 ? 1.0 : std::fabs(DisplayFactor);
  // For example, Minimum 0, Maximum 1, DisplayFactor 100 and maxLabels 5 give lo 0, hi 100 and
  // step 20. The labels sit at 0, 0.2, ..., 1 and read 0, 20, ..., 100. More than 10000 steps
  // gives no labels.
  const double lo = factor * (Minimum + DisplayOffset), hi = factor * (Maximum + DisplayOffset);
  const double step = Increment > 0.0 ? Increment : NiceLabelStep(hi - lo, maxLabels);
  if (!(step > 0.0) || (hi - lo) / step > 10000.0) return labels;
  const double first = RoundFirstLabel ? std::ceil(lo / step - 1e-9) * step : lo;
  const int decimals = DecimalsForStep(step);
  for (double u = first; u <= hi + step * 1e-9; u += step) {
    // A value within a billionth of a step of zero reads as 0. A negative DisplayFactor flips only
    // the text, not the position.
    const double shown = std::fabs(u) < step * 1e-9 ? 0.0 : u;
    const double text = DisplayFactor < 0.0 ? -shown : shown;
    labels.push_back({shown / factor - DisplayOffset, FormatAxisValue(text, AxisValuesFormat, decimals)});
  }
  return labels;
}

std::vector<double> TChartAxis::LinearOrLogMinorTicks(const std::vector<TAxisLabel>& labels) const {
  std::vector<double> ticks;
  if (labels.empty()) return ticks;
  const auto inside = [&](double v) { return v > Minimum && v < Maximum; };
  if (Logarithmic) {
    const double base = LogarithmicBase > 1.0 ? LogarithmicBase : 10.0;
    std::vector<double> decades{labels.front().Value / base};
    for (const auto& label : labels) decades.push_back(label.Value);
    for (double decade : decades)
      for (int k = 2; k < static_cast<int>(base); ++k)
        if (inside(decade * k)) ticks.push_back(decade * k);
    return ticks;
  }
  if (MinorTickCount <= 0 || labels.size() < 2) return ticks;
  const double step = labels[1].Value - labels[0].Value;
  const double minor = step / (MinorTickCount + 1);
  // The loop covers one interval more than there are labels: index 0 fills the step before the
  // first label, and the last index fills the step after the last label. With step 20 and
  // MinorTickCount 3, ticks fall 5, 10 and 15 past each label.
  for (size_t i = 0; i <= labels.size(); ++i) {
    const double base = i == 0 ? labels[0].Value - step : labels[i - 1].Value;
    for (int k = 1; k <= MinorTickCount; ++k)
      if (inside(base + k * minor)) ticks.push_back(base + k * minor);
  }
  return ticks;
}

std::string TChartAxis::LabelText(double value, int minDecimals) const {
  const double factor = DisplayFactor;
  const double shown = Logarithmic ? value * factor : (value + DisplayOffset) * factor;
  return FormatAxisValue(shown, AxisValuesFormat, minDecimals);
}

double LinLogForward(double value, double c) {
  // For example, with c = 1 the value 9 maps to 1 and -99 maps to -2. LinLogInverse turns 2 back
  // into (100 - 1) x 1 = 99.
  const double s = std::log10(1.0 + std::fabs(value) / c);
  return value >= 0.0 ? s : -s;
}

double LinLogInverse(double scaled, double c) {
  const double v = (std::pow(10.0, std::fabs(scaled)) - 1.0) * c;
  return scaled >= 0.0 ? v : -v;
}

double NiceLabelStep(double range, int maxLabels) {
  range = std::fabs(range);
  if (!(range > 0.0) || !std::isfinite(range)) return 0.0;
  const double raw = range / std::max(maxLabels, 1);
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * power >= raw * (1.0 - 1e-12)) return m * power;
  return 10.0 * power;
}

}  // namespace pelvanor::chart
