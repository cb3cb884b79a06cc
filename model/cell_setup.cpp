/*
 * Moves a section cell's value and bounds into dialog texts and back. LoadCellValues fills the
 * texts, and CellSetupRefusal checks them through FieldRefusal. It tests the section's ValueRange
 * only when a value would actually be written. ApplyCellValues writes to the current cell, or to
 * every selected cell when a check box is set. Differs compares with the same display
 * LoadCellValues produces, so a value the user did not edit is never rewritten in its rounded
 * form.
 */
#include "model/cell_setup.h"

#include <cmath>

#include "numerics/number_field.h"
#include "numerics/number_text.h"

namespace pelvanor::model {

namespace {

// Both loading and the Differs comparison use this format; if they differed, untouched cells would
// be rewritten.
std::string Shown(double v) { return FormatNumber(v, 1, 1); }

bool AnyChecked(const CellSetupTexts& t) { return t.ValueChecked || t.MinChecked || t.MaxChecked; }

// The value text is written only into a cell that shows another, so that an untouched value is
// not replaced by its rounded display.
bool Differs(const CellSetupSection& section, int column, int row, const std::string& value) {
  return value != Shown(section.GetCellValue(column, row));
}

// Whether "Apply" writes the value text into some cell: the current one without check boxes, the
// selected ones with " Value" checked.
bool WritesValue(const CellSetupSection& section, int column, int row, const CellSetupTexts& texts) {
  // Without check boxes only the current cell can be written.
  if (!AnyChecked(texts)) return Differs(section, column, row, texts.Value);
  if (!texts.ValueChecked) return false;
  // One selected cell whose display differs is enough to bring the range check in.
  for (int c = 0; c < section.ColumnCount(); ++c)
    for (int r = 0; r < section.RowCount(); ++r)
      if (section.Selected(c, r) && Differs(section, c, r, texts.Value)) return true;
  return false;
}

// A value the section would clamp is refused with its range rather than changed without a word.
std::string RangeRefusal(const CellSetupSection& section, int column, int row, const CellSetupTexts& texts) {
  const complexM range = section.ValueRange();
  // re > im means the section has no range, so nothing is refused.
  if (range.re > range.im || !WritesValue(section, column, row, texts)) return {};
  const std::string low = FormatNumberExact(range.re), high = FormatNumberExact(range.im);
  return FieldRefusal({"Value", texts.Value, range.re, range.im, low, high});
}

}  // namespace

CellSetupTexts LoadCellValues(const CellSetupSection& section, int column, int row) {
  CellSetupTexts t;
  t.Value = Shown(section.GetCellValue(column, row));
  const complexM limit = section.Limit(column, row);
  // (0, 0) stands for no bounds, so a cell bounded exactly to [0, 0] shows "*".
  const bool bounded = limit.re != 0 || limit.im != 0;
  t.Min = bounded ? Shown(limit.re) : "*";
  t.Max = bounded ? Shown(limit.im) : "*";
  // All four flags come from the selection: a selected cell opens with every field applying to the
  // whole selection.
  t.ChecksEnabled = t.ValueChecked = t.MinChecked = t.MaxChecked = section.Selected(column, row);
  return t;
}

std::string CellSetupRefusal(const CellSetupSection& section, int column, int row, const CellSetupTexts& texts) {
  const auto none = [](const std::string& text) { return text == "*" || text.empty(); };
  std::string refusal;
  // "*" is the value text of a cell without a value and is not checked.
  if (texts.Value != "*") {
    refusal = FieldRefusal({"Value", texts.Value});
    if (refusal.empty()) refusal = RangeRefusal(section, column, row, texts);
  }
  // Checks run in field order, and the first refusal wins.
  for (const auto& [caption, text] : {std::pair{"Min value", &texts.Min}, {"Max value", &texts.Max}})
    if (refusal.empty() && !none(*text)) refusal = FieldRefusal({caption, *text});
  // Max is refused below Min: Min "5", Max "3" fails with lower limit 5 and no upper limit.
  if (refusal.empty() && !none(texts.Min) && !none(texts.Max))
    refusal = FieldRefusal({"Max value", texts.Max, ParseNumber(texts.Min), HUGE_VAL, texts.Min});
  return refusal;
}

void ApplyCellValues(CellSetupSection& section, int column, int row, const CellSetupTexts& texts) {
  double v = 0, lo = 0, hi = 0;
  const bool valueIsNumber = TryParseNumber(texts.Value, v);
  // One non-number bound, such as "*", zeroes both, so Min "*", Max "7" writes (0, 0), meaning no
  // bounds.
  if (!TryParseNumber(texts.Min, lo) || !TryParseNumber(texts.Max, hi)) lo = hi = 0;
  const bool boundsValid = lo <= hi;
  auto writeValue = [&](int c, int r) {
    // SetCellValue clamps into the range and widens the cell's bounds, so the stored value can
    // differ from v.
    if (valueIsNumber && Differs(section, c, r, texts.Value)) section.SetCellValue(c, r, v);
  };
  if (!AnyChecked(texts)) {
    if (boundsValid) section.SetLimit(column, row, {lo, hi});
    writeValue(column, row);
    return;
  }
  for (int c = 0; c < section.ColumnCount(); ++c)
    for (int r = 0; r < section.RowCount(); ++r) {
      if (!section.Selected(c, r)) continue;
      if (boundsValid) {
        complexM limit = section.Limit(c, r);
        // Only checked sides are replaced; an unchecked side keeps the cell's own bound.
        if (texts.MinChecked) limit.re = lo;
        if (texts.MaxChecked) limit.im = hi;
        section.SetLimit(c, r, limit);
      }
      if (texts.ValueChecked) writeValue(c, r);
    }
}

}  // namespace pelvanor::model
