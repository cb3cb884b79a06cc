#pragma once
// A number typed into a dialog's field as "Apply" takes it: a text that is no number, or lies
// outside the field's range, is refused with the field named, and the dialog stores nothing until
// every field is right.

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace pelvanor {

struct NumberField {
  std::string_view Caption;  // the field as the dialog names it
  std::string_view Text;
  // Inclusive bounds, written in the refusal as LowText and HighText; infinite: none on that side.
  double Low = -HUGE_VAL, High = HUGE_VAL;
  std::string_view LowText = {}, HighText = {};
  // The lower bound itself is refused too (a field with no upper bound: "must be above 0").
  bool LowExcluded = false;
  // The upper bound itself is refused too ("must be at least 0 and below 40").
  bool HighExcluded = false;
};

// The value of text when it parses (ParseNumber) to a number other than MissingValue within
// [low, high]; value is left as it is otherwise.
bool ParseWithin(std::string_view text, double low, double high, double& value);

// The inclusive range ParseNumber(text, true, lo, hi) takes: a bound of exactly 0 is none (an
// infinite one), equal bounds none at all.
std::pair<double, double> ParsedRange(double lo, double hi);

// Why a field is refused, naming it; empty when its text is a number within its range:
//   "\"Inclination, deg\" must lie between -90 and 90." (both bounds),
//   "\"Line's step, m\" must be above 0." (an excluded lower bound),
//   "\"Line's step, m\" must be above 0 and at most 50000." (an excluded lower and an upper bound),
//   "\"Z\" must be above 10 and below 20." (both bounds excluded),
//   "\"Cursor value\" must be at least 0 and below 40." (an excluded upper bound),
//   "\"Max value\" must be at least 5." (a lower bound only),
//   "\"max\" must be at most 40." (an upper bound only),
//   "\"DC shift, mG\" must be a number." (no bound).
std::string FieldRefusal(const NumberField& field);

// The refusal of the first field refused, in order; empty when every field is right.
std::string FirstFieldRefusal(std::initializer_list<NumberField> fields);

}  // namespace pelvanor
