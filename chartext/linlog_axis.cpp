/*
 * Applies the added axis range rules and builds linear-logarithmic labels. AdjustAxisRange runs
 * after the automatic range is taken: it applies fixed automatic limits, sets LinLogMode, rounds
 * only the automatic limits and sets LinLogConstant. LinLogLabels and LinLogMinorTicks read that
 * constant, so they rely on AdjustAxisRange having run for the current limits. Decades are walked
 * with DecadeStep over the chart layer's forward and inverse transforms.
 */
#include "chartext/linlog_axis.h"

#include <algorithm>
#include <cmath>

namespace pelvanor::chartext {

using chart::LinLogForward;
using chart::LinLogInverse;
using chart::TChartAxis;

namespace {

double Sign(double v) { return v >= 0.0 ? 1.0 : -1.0; }

// Power of ten of a decade exponent rounded half to even.
double TenToRounded(double exponent) { return std::pow(10.0, std::nearbyint(exponent)); }

}  // namespace

double TolerantCeil(double value) {
  const double nearest = std::nearbyint(value);
  // log10(1000) may come out a hair above 3, and a plain ceiling would then give 4, one decade too
  // far.
  return std::fabs(value - nearest) <= 1e-10 ? nearest : std::ceil(value);
}

double TolerantFloor(double value) {
  const double nearest = std::nearbyint(value);
  return std::fabs(value - nearest) <= 1e-10 ? nearest : std::floor(value);
}

double DecadeRound(double value) {
  if (value == 0.0) return 0.0;
  // Example: 0.003 has log10 -2.52, which rounds to -3 and gives 0.001; -250 has log10 2.40 and
  // gives -100.
  return Sign(value) * TenToRounded(std::log10(std::fabs(value)));
}

double DecadeStep(double c, int n, double value) {
  // Moves n units along the transformed scale and snaps the result to a decade. A decade smaller
  // in magnitude than 6c lies in the linear band around zero and is reported as 0.
  const double decade = DecadeRound(LinLogInverse(LinLogForward(value, c) + n, c));
  return 6.0 * c > std::fabs(decade) ? 0.0 : decade;
}

double LinLogScaleConstant(const TChartAxis& axis) {
  const double m = std::max(std::fabs(axis.Maximum), std::fabs(axis.Minimum));
  if (m == 0.0 || !std::isfinite(m)) return 1.0;
  double t;
  if (axis.UseMinDecade) {
    const double minDecade = axis.MinDecade > 0.0 ? axis.MinDecade : m / 100.0;
    // A smallest decade above the data's largest magnitude falls back to the data's own decade.
    t = minDecade > m ? std::pow(10.0, TolerantFloor(std::log10(m))) : TenToRounded(std::log10(minDecade));
  } else if (axis.Maximum >= 0.0) {
    // Example: limits -5 and 2000 with LinLogDecades 3 give log10 3.30, which rounds to 3. That
    // leaves 10^0 = 1 and a constant of 1/9.
    t = TenToRounded(std::nearbyint(std::log10(m)) - axis.LinLogDecades);
  } else {
    t = TenToRounded(std::log10(std::fabs(axis.Maximum) * 0.00001));
  }
  return t / 9.0;
}

void RoundAxisLimits(TChartAxis& axis) {
  if (!axis.RoundedLimits) return;
  double& lo = axis.Minimum;
  double& hi = axis.Maximum;
  if (!axis.Logarithmic) {
    if (axis.Increment > 0.0) {
      hi = TolerantCeil(hi / axis.Increment) * axis.Increment;
      lo = TolerantFloor(lo / axis.Increment) * axis.Increment;
    }
  } else if (axis.LinLogMode) {
    const auto outwards = [](double v, bool upper) {
      if (v == 0.0) return 0.0;
      const double e = std::log10(std::fabs(v));
      // Up for a positive maximum or a negative minimum, down otherwise (in magnitude).
      return v > 0.0 ? std::pow(10.0, upper ? TolerantCeil(e) : TolerantFloor(e))
                     : -std::pow(10.0, upper ? TolerantFloor(e) : TolerantCeil(e));
    };
    // Example: limits -350 and 350 become -1000 and 1000, so the negative minimum also grows in
    // magnitude.
    hi = outwards(hi, true);
    lo = outwards(lo, false);
  } else {
    const double base = axis.LogarithmicBase > 1.0 ? axis.LogarithmicBase : 10.0;
    const auto logb = [base](double v) { return std::log(std::fabs(v)) / std::log(base); };
    if (hi != 0.0) hi = std::pow(base, TolerantCeil(logb(hi)));
    if (lo != 0.0) lo = std::pow(base, TolerantFloor(logb(lo)));
    // Both limits at 100 round to 100 and 100, and are then widened by one power of the base each
    // way, to 10 and 1000.
    if (hi == lo) {
      hi *= base;
      lo /= base;
    }
  }
}

void AdjustAxisRange(TChartAxis& axis) {
  const bool autoMin = axis.Automatic || axis.AutomaticMinimum, autoMax = axis.Automatic || axis.AutomaticMaximum;
  if (axis.FixedAutoRange) {
    if (autoMin) axis.Minimum = axis.FixedAutoMin;
    if (autoMax) axis.Maximum = axis.FixedAutoMax;
  }
  axis.LinLogMode = axis.Logarithmic && std::min(axis.Minimum, axis.Maximum) <= 0.0;
  // Only automatic limits are rounded: limits set by hand or by a zoom stay as they are.
  TChartAxis rounded = axis;
  // Rounding a copy lets it see both limits while only the automatic limits take the result.
  RoundAxisLimits(rounded);
  if (autoMin) axis.Minimum = rounded.Minimum;
  if (autoMax) axis.Maximum = rounded.Maximum;
  if (axis.LinLogMode) axis.LinLogConstant = LinLogScaleConstant(axis);
}

std::vector<chart::TAxisLabel> LinLogLabels(const TChartAxis& axis) {
  std::vector<chart::TAxisLabel> labels;
  const double c = axis.LinLogConstant;
  const double lo = std::min(axis.Minimum, axis.Maximum), hi = std::max(axis.Minimum, axis.Maximum);
  const double tolerance = 1e-9 * std::max(std::fabs(lo), std::fabs(hi));
  // The walk starts at the decade of the lower limit and skips values below it. The guard stops it
  // after 400 steps.
  double value = DecadeStep(c, 0, lo);
  for (int guard = 0; guard < 400 && value <= hi + tolerance; ++guard) {
    if (value >= lo - tolerance) {
      // Values of 1 or more get no decimals; smaller ones get enough to show their leading digit,
      // e.g. 0.01 gets 2.
      const int decimals = value == 0.0 ? 0 : std::max(0, static_cast<int>(-std::floor(std::log10(std::fabs(value)))));
      labels.push_back({value, axis.LabelText(value, decimals)});
    }
    const double next = DecadeStep(c, 1, value);
    // The walk stops when a step does not move upwards, so a step stuck on one value cannot
    // repeat.
    if (!(next > value)) break;
    value = next;
  }
  return labels;
}

std::vector<double> LinLogMinorTicks(const TChartAxis& axis, const std::vector<chart::TAxisLabel>& labels) {
  std::vector<double> ticks;
  const double lo = std::min(axis.Minimum, axis.Maximum), hi = std::max(axis.Minimum, axis.Maximum);
  for (const auto& label : labels) {
    const double next = DecadeStep(axis.LinLogConstant, 1, label.Value);
    for (int k = 1; k <= 8; ++k) {
      // Splits the gap to the next decade into nine parts, e.g. from 10 to 100 the ticks are 20,
      // 30, …, 90. Ticks on the limits themselves are left out.
      const double v = label.Value + k * (next - label.Value) / 9.0;
      if (v > lo && v < hi) ticks.push_back(v);
    }
  }
  return ticks;
}

}  // namespace pelvanor::chartext
