// What the chart popup menus and mouse tools do to a chart, apart from the windows: the values
// file of a series, the measuring line's length text, legend switching and the "Default" and
// "Fix range" actions. Qt-free; GUI thread (they change the chart).
#pragma once

#include <string>

#include "platform/chart/chart_model.h"

namespace pelvanor::chartext {

// The values file of a series: "X<TAB>Y", then one line per point with X and Y shown as their
// axes show them ((value + DisplayOffset) x DisplayFactor) in 23-character exponent form; CR LF.
std::string SeriesValuesText(const chart::TChartSeries& series);
// The name a values file is written under: WithExtension(chosen, ".txt").
std::string ValuesFileName(const std::string& chosen);
// Writes the values file through a temporary file; false when it cannot be written.
bool SaveSeriesValues(const chart::TChartSeries& series, const std::string& path);

// The measuring line's mark: the distance in axis units with four significant digits.
std::string RulerLengthText(double dx, double dy);

// Shift+left-click on the legend: every series shown in the legend switches on or off, and its
// companion series follows it.
void SwitchLegendSeries(chart::TChartModel& chart);

// "Default" of the axis and series menus: the stored default look (an empty default changes nothing).
void ApplyAxisDefault(chart::TChartAxis& axis);
void ApplySeriesDefault(chart::TChartSeries& series);
// "Fix range": the axis keeps its current range.
void FixAxisRange(chart::TChartAxis& axis);

}  // namespace pelvanor::chartext
