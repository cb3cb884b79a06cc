/*
 * Converts a chart axis's settings to and from one line of '~'-separated text, and keeps that text
 * as each axis's defaults. AxisSettingsToText writes 54 fields in a fixed order, plus two more
 * when the axis has a parent chart. AxisSettingsFromText reads the same fields back by their place
 * in that order into a copy of the axis. It returns false, leaving the axis as it was, when there
 * are fewer than 32 fields or the reader reports a failure. On success the copy replaces the axis,
 * and Logarithmic is applied last through its setter.
 */
#include "chartext/axis_settings_text.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "chartext/style_elements.h"
#include "chartext/style_field_reader.h"
#include "platform/chart/chart_number.h"

namespace pelvanor::chartext {

using namespace chart;

namespace {

// Texts with fewer fields than this are rejected before any field is read.
constexpr size_t MinimumFieldCount = 32;

// std::nearbyint uses the current rounding mode, so under the default mode 12.5 becomes 12 and
// 13.5 becomes 14.
std::string Rounded(double value) { return IntText(static_cast<int>(std::nearbyint(value))); }

}  // namespace

// A field's place in this list, counting from 1, is the index AxisSettingsFromText reads it by:
// Automatic is 1, Logarithmic 18, StartPosition 25 and the caption 54.
std::string AxisSettingsToText(const TChartAxis& a) {
  std::string caption = a.Title.Caption;
  // Spaces in the caption are written as '*', so the caption field holds no spaces.
  std::replace(caption.begin(), caption.end(), ' ', '*');
  std::vector<std::string> fields = {
      BoolText(a.Automatic), PenToText(a.Axis), PenToText(a.Grid), BoolText(a.GridCentered), BoolText(a.Inverted),
      BoolText(a.Horizontal), BoolText(a.OtherSide), BoolText(a.Labels), IntText(a.LabelsAlign), IntText(a.LabelsAngle),
      BoolText(a.LabelsExponent), FontToText(a.LabelsFont), BoolText(a.LabelsMultiLine), BoolText(a.LabelsOnAxis),
      IntText(a.LabelsSeparation), IntText(a.LabelsSize), IntText(a.LabelStyle), BoolText(a.Logarithmic),
      IntText(a.MaximumOffset), IntText(a.MinimumOffset), PenToText(a.MinorGrid), IntText(a.MinorTickCount),
      IntText(a.MinorTickLength), PenToText(a.MinorTicks), Rounded(a.StartPosition), Rounded(a.EndPosition),
      Rounded(a.PositionPercent), IntText(a.PositionUnits), BoolText(a.RoundFirstLabel), IntText(a.TickInnerLength),
      IntText(a.TickLength), PenToText(a.Ticks), PenToText(a.TicksInner), BoolText(a.TickOnLabelsOnly),
      IntText(a.Title.Angle), FontToText(a.Title.Font), BoolText(a.Title.Visible), IntText(a.TitleSize),
      BoolText(a.Visible), IntText(a.LinLogDecades), BoolText(a.RoundedLimits), BoolText(a.UseMinDecade),
      FormatGeneral15(a.MinDecade), BoolText(a.AutomaticMinimum), BoolText(a.AutomaticMaximum),
      FormatGeneral15(a.LogarithmicBase), FormatGeneral15(a.Increment), FormatGeneral15(a.FixedAutoMin),
      FormatGeneral15(a.FixedAutoMax), FormatGeneral15(a.Minimum), FormatGeneral15(a.Maximum),
      BoolText(a.ResetFormatOnLog), BoolText(a.FixedAutoRange), caption};
  // AxisBehind belongs to the chart rather than the axis, so it and DrawRuler are written only
  // when there is a parent chart, as fields 55 and 56.
  if (a.ParentChart) {
    fields.push_back(BoolText(a.ParentChart->AxisBehind));
    fields.push_back(BoolText(a.DrawRuler));
  }
  return JoinFields(fields, '~');
}

bool AxisSettingsFromText(TChartAxis& axis, std::string_view text, bool withOrientation) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  // Trailing CR, LF and spaces were trimmed first, so a line read from a file splits into the same
  // fields it was written as.
  TStyleFieldReader r(SplitFields(text, '~'));
  if (r.Count() < MinimumFieldCount) return false;
  TChartAxis a = axis;  // read into a copy; the axis changes only when every field read
  r.Bool(1, a.Automatic);
  r.Pen(2, a.Axis);
  r.Pen(3, a.Grid);
  r.Bool(4, a.GridCentered);
  r.Bool(5, a.Inverted);
  // When withOrientation is false, fields 6 and 7 are skipped and the axis keeps its own
  // Horizontal and OtherSide.
  if (withOrientation) {
    r.Bool(6, a.Horizontal);
    r.Bool(7, a.OtherSide);
  }
  r.Bool(8, a.Labels);
  r.Int(9, a.LabelsAlign);
  r.Int(10, a.LabelsAngle);
  r.Bool(11, a.LabelsExponent);
  r.Font(12, a.LabelsFont);
  r.Bool(13, a.LabelsMultiLine);
  r.Bool(14, a.LabelsOnAxis);
  r.Int(15, a.LabelsSeparation);
  r.Int(16, a.LabelsSize);
  r.Int(17, a.LabelStyle);
  // Logarithmic is read into a local and applied only after the axis is replaced.
  bool logarithmic = a.Logarithmic;
  r.Bool(18, logarithmic);
  r.Int(19, a.MaximumOffset);
  r.Int(20, a.MinimumOffset);
  r.Pen(21, a.MinorGrid);
  r.Int(22, a.MinorTickCount);
  r.Int(23, a.MinorTickLength);
  r.Pen(24, a.MinorTicks);
  // The three positions were written rounded to whole numbers. They are read as ints and stored
  // into the axis only when their fields are present, so a missing field leaves the old value.
  int start = 0, end = 0, position = 0;
  r.Int(25, start);
  r.Int(26, end);
  r.Int(27, position);
  if (r.Has(25)) a.StartPosition = start;
  if (r.Has(26)) a.EndPosition = end;
  if (r.Has(27)) a.PositionPercent = position;
  r.Int(28, a.PositionUnits);
  r.Bool(29, a.RoundFirstLabel);
  r.Int(30, a.TickInnerLength);
  r.Int(31, a.TickLength);
  r.Pen(32, a.Ticks);
  r.Pen(33, a.TicksInner);
  r.Bool(34, a.TickOnLabelsOnly);
  r.Int(35, a.Title.Angle);
  r.Font(36, a.Title.Font);
  r.Bool(37, a.Title.Visible);
  r.Int(38, a.TitleSize);
  r.Int(40, a.LinLogDecades);
  r.Bool(41, a.RoundedLimits);
  r.Bool(42, a.UseMinDecade);
  r.Float(43, a.MinDecade);
  r.Bool(44, a.AutomaticMinimum);
  r.Bool(45, a.AutomaticMaximum);
  r.Float(46, a.LogarithmicBase);
  r.Float(47, a.Increment);
  r.Float(50, a.Minimum);
  r.Float(51, a.Maximum);
  r.Bool(52, a.ResetFormatOnLog);
  r.Bool(53, a.FixedAutoRange);
  bool axisBehind = a.ParentChart ? a.ParentChart->AxisBehind : false;
  if (a.ParentChart) {
    r.Bool(55, axisBehind);
    r.Bool(56, a.DrawRuler);
  }
  // Every read so far went into the copy a, so a failure here leaves the caller's axis unchanged.
  if (!r.Ok()) return false;
  // Logarithmic goes through its setter after the limits, so that its rules see the new setup.
  const bool fixedAutoRange = a.FixedAutoRange;
  // The copy gets the axis's old Logarithmic and FixedAutoRange, so SetLogarithmic works from the
  // old logarithmic state and the old FixedAutoRange. The FixedAutoRange that was read is applied
  // after it.
  a.Logarithmic = axis.Logarithmic;
  a.FixedAutoRange = axis.FixedAutoRange;
  axis = a;
  axis.SetLogarithmic(logarithmic);
  axis.FixedAutoRange = fixedAutoRange;
  if (axis.ParentChart) axis.ParentChart->AxisBehind = axisBehind;
  return true;
}

// The current settings, in the text form AxisSettingsFromText accepts, are kept as the axis's
// DefaultSettings.
void KeepDefaultSettings(TChartAxis& axis) { axis.DefaultSettings = AxisSettingsToText(axis); }

// Records defaults for the four side axes of the chart.
void KeepAxisDefaults(TChartModel& chart) {
  for (TChartAxis* axis : {&chart.LeftAxis, &chart.RightAxis, &chart.TopAxis, &chart.BottomAxis})
    KeepDefaultSettings(*axis);
}

}  // namespace pelvanor::chartext
