// The axis settings string: an axis' whole setup as one "~"-separated line (54 fields, 56 for an
// axis of a chart), as project files store it. Qt-free; GUI thread (it changes the axis).
#pragma once

#include <string>
#include <string_view>

#include "platform/chart/chart_axis.h"
#include "platform/chart/chart_model.h"

namespace pelvanor::chartext {

// The settings string of an axis.
std::string AxisSettingsToText(const chart::TChartAxis& axis);

// Applies a settings string to an axis; withOrientation says whether Horizontal and OtherSide
// (fields 6 and 7) are applied. The axis stays as it was when the string has fewer than 32 fields
// or holds a field that does not read. Fields are taken at their exact "~" positions, so an empty
// title caption shifts nothing. Visible, the two fixed automatic limits and the title caption
// (fields 39, 48, 49, 54) are written but not applied. Returns whether the string was applied.
bool AxisSettingsFromText(chart::TChartAxis& axis, std::string_view text, bool withOrientation);

// Stores the axis' current settings string as its default.
void KeepDefaultSettings(chart::TChartAxis& axis);
// Keeps the defaults of the left, right, top and bottom axes, in that order.
void KeepAxisDefaults(chart::TChartModel& chart);

}  // namespace pelvanor::chartext
