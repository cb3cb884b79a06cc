/*
 * Validates dialog field texts: ParseWithin parses and checks the bounds, FieldRefusal adds the
 * excluded-bound checks and builds a sentence naming the field, and FirstFieldRefusal stops at the
 * first field refused.
 */
#include "numerics/number_field.h"

#include "numerics/missing_value.h"
#include "numerics/number_text.h"

namespace pelvanor {

bool ParseWithin(std::string_view text, double low, double high, double& value) {
  const double v = ParseNumber(text);
  // A text whose value equals MissingValue is refused just as one that does not parse.
  if (IsMissing(v) || v < low || v > high) return false;
  value = v;
  return true;
}

std::pair<double, double> ParsedRange(double lo, double hi) {
  // A 0 bound means none, as in ParseNumber's range test: (0, 50) gives (-inf, 50).
  if (lo == hi) return {-HUGE_VAL, HUGE_VAL};
  return {lo != 0 ? lo : -HUGE_VAL, hi != 0 ? hi : HUGE_VAL};
}

std::string FieldRefusal(const NumberField& field) {
  double value = 0;
  // Excluded bounds are tested after the inclusive parse: with Low = 0 excluded, "0" parses within
  // range yet is still refused.
  if (ParseWithin(field.Text, field.Low, field.High, value) && !(field.LowExcluded && value == field.Low) &&
      !(field.HighExcluded && value == field.High))
    return {};
  std::string refusal = "\"";
  refusal.append(field.Caption).append("\" must ");
  // A bound is named only when finite, using its given text.
  const bool low = !std::isinf(field.Low), high = !std::isinf(field.High);
  if (field.LowExcluded || field.HighExcluded) {
    refusal.append("be ");
    if (low) refusal.append(field.LowExcluded ? "above " : "at least ").append(field.LowText);
    if (low && high) refusal.append(" and ");
    if (high) refusal.append(field.HighExcluded ? "below " : "at most ").append(field.HighText);
    return refusal.append(".");
  }
  if (!low && !high) return refusal.append("be a number.");
  if (!low) return refusal.append("be at most ").append(field.HighText).append(".");
  if (!high) return refusal.append("be at least ").append(field.LowText).append(".");
  return refusal.append("lie between ").append(field.LowText).append(" and ").append(field.HighText).append(".");
}

std::string FirstFieldRefusal(std::initializer_list<NumberField> fields) {
  for (const NumberField& field : fields)
    if (std::string refusal = FieldRefusal(field); !refusal.empty()) return refusal;
  return {};
}

}  // namespace pelvanor
