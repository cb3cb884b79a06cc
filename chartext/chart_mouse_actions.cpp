/*
 * Turns chart menu and mouse actions into text or into changes of the chart model: a series'
 * values file, the ruler length, legend switching, and restoring or fixing axis and series
 * settings. Defaults are read back through the same settings parsers that write them.
 */
#include "chartext/chart_mouse_actions.h"

#include <cmath>
#include <cstdio>

#include "chartext/axis_settings_text.h"
#include "chartext/series_style_text.h"
#include "numerics/exponent_text.h"
#include "numerics/file_replace.h"
#include "platform/chart/chart_series.h"

namespace pelvanor::chartext {

using namespace chart;

namespace {

std::string Displayed(const TChartAxis* axis, double value) {
  // A series with no parent chart has no axes, so its values are written raw, without the display
  // offset and factor.
  if (axis) value = (value + axis->DisplayOffset) * axis->DisplayFactor;
  return FormatExponent23(value);
}

}  // namespace

std::string SeriesValuesText(const TChartSeries& series) {
  const TChartAxis* horizontal = series.ParentChart ? series.GetHorizAxis() : nullptr;
  const TChartAxis* vertical = series.ParentChart ? series.GetVertAxis() : nullptr;
  std::string text = "X\tY\r\n";
  for (int i = 0; i < series.Count(); ++i)
    text += Displayed(horizontal, series.XValue(i)) + "\t" + Displayed(vertical, series.YValue(i)) + "\r\n";
  return text;
}

std::string ValuesFileName(const std::string& chosen) { return WithExtension(chosen, ".txt"); }

bool SaveSeriesValues(const TChartSeries& series, const std::string& path) {
  std::string error;
  // The error text is dropped, so callers learn only whether the write worked.
  return WriteFileAtomically(path, SeriesValuesText(series), error);
}

std::string RulerLengthText(double dx, double dy) {
  char text[32];
  // Euclidean length with four significant digits, e.g. dx 3 and dy 4 give "5".
  std::snprintf(text, sizeof text, "%.4g", std::sqrt(dx * dx + dy * dy));
  return text;
}

void SwitchLegendSeries(TChartModel& chart) {
  for (int i = 0; i < chart.SeriesCount(); ++i) {
    TChartSeries& series = chart.Series(i);
    if (!series.ShowInLegend) continue;
    series.Active = !series.Active;
    // The companion takes the series' new state instead of flipping on its own, so the two are in
    // step afterwards even if they differed before.
    if (series.CompanionSeries) series.CompanionSeries->Active = series.Active;
  }
}

void ApplyAxisDefault(TChartAxis& axis) { AxisSettingsFromText(axis, axis.DefaultSettings, true); }

void ApplySeriesDefault(TChartSeries& series) { SeriesStyleFromText(&series, series.DefaultStyle); }

// The minimum and maximum flags go off with Automatic, or the range would still follow the series.
void FixAxisRange(TChartAxis& axis) { axis.Automatic = axis.AutomaticMinimum = axis.AutomaticMaximum = false; }

}  // namespace pelvanor::chartext
