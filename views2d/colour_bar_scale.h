#pragma once
// The scale beside the model section's colour bar: tick values for linear, logarithmic and
// signed logarithmic ranges, their rounding and label text, and where each tick stands.
// Text sizes come from the caller (the widget's font metrics), so the rules run without fonts.

#include <string>
#include <vector>

#include "numerics/arrays.h"
#include "views2d/section_model.h"

namespace pelvanor::views2d {

// Ticks of a linear range drawn over length pixels with labels textHeight pixels high: the step
// whose label extent comes closest to 0.7 of the length; the middle value alone when three labels
// do not fit; none when hi = lo. Ticks ascend.
arofdoubleM NiceTicks(double length, double hi, double lo, double textHeight);

// Rounds each value to the coarsest power of ten (10^10 .. 10^-10, halves to even) whose error is
// below tolerance x its spacing (to the next value; the last to the one before); else it stays.
void RoundToSpacing(arofdoubleM& values, double tolerance);

// Rounds each tick to the coarsest power of ten within tolerance x its spacing, then sets to 0 an
// inner tick between ticks of opposite sign that is below 0.05 of its smaller spacing.
void RoundTicks(arofdoubleM& ticks, double tolerance);

// The label of a tick: shortest form, "," as "." and "E" as "^"; longer than 6 characters: two
// significant digits in exponent form when that fits in 6.
std::string TickLabel(double value);

// The labels of one colour bar, all in one form: fixed-point (FormatNumber), each with the fewest
// decimals (up to kMaxBarDecimals) that put it within 0.05 of the spacing to its nearest
// neighbour, the largest of them for all on an evenly spread bar (spacings within a factor 1.5),
// when every label then has at most kMaxBarLabelLength characters; else all in exponent form with
// two significant digits ("2.7^-3"). So "0.0018" never stands beside "2.7^-3" on one bar.
inline constexpr int kMaxBarDecimals = 6;
inline constexpr std::size_t kMaxBarLabelLength = 8;
arofstrM BarLabels(const arofdoubleM& values);

// Left edge of a colour-bar title titleWidth pixels wide over a bar at barLeft on a chart
// chartWidth pixels wide: at the bar, or further left so that the title ends 2 pixels inside the
// chart (never left of 0).
int ColourBarTitleLeft(int barLeft, int titleWidth, int chartWidth);

struct ColourBarTick {
  double value;      // label value (after rounding, times ValueFactor)
  double y;          // pixel row
  std::string label;
};

// The ticks of the section's bar from top (ColorMax) to top + height (ColorMin), in the scale's
// mode, values times ValueFactor (1 when 0); stepped palettes label their steps.
std::vector<ColourBarTick> ColourBarTicks(const SectionModel& section, int top, int height, double textHeight);

}  // namespace pelvanor::views2d
