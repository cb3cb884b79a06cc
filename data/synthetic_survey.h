#pragma once
// The synthetic survey: a regular grid of observation points without observed values for one or
// both fields, laid out along parallel lines (x along a line, y across). Pure functions.

#include <array>
#include <string>

#include "data/obs_point.h"
#include "numerics/arrays.h"

namespace pelvanor::data {

// The dialog's values; the three lengths are texts in metres as typed.
struct SyntheticSurveyOptions {
  int Lines = 10;               // 3..101
  std::string Step = "10";      // distance between lines (y)
  std::string Minimum = "0";    // x of the first point of every line
  std::string Maximum = "300";  // x of the last point of every line
  int Points = 50;              // per line, 3..5000
  bool Gravity = true;
  bool Magnetic = true;
};

struct SyntheticSurvey {
  ObsPointSets Points;
  std::array<arofintM, 2> LineNumbers;  // per field: 0 .. lines - 1 (empty for an unticked field)
  std::array<arofstrM, 2> LineNames;    // "0", "1", ...
};

// Why the options make no survey, naming the field as the dialog captions it: a step that is not a
// number above 0, a minimum or maximum that is no number, a maximum not above the minimum, a
// survey wider than an import takes (kMaxSurveyExtent across the lines, the step's bound in whole
// metres, or along them), or neither field ticked. Empty when they make one.
std::string SyntheticSurveyRefusal(const SyntheticSurveyOptions& options);

// The points of each ticked field: line a = 0 .. L-1, point p = 0 .. P-1 in that order, x = min +
// (max - min) p / (P - 1), y = step a, no observed value or derivatives or own height, calculated 0,
// weight 1, line a, position along the line x. Lines and points are clamped to their ranges. False
// with error set to the refusal, nothing made, when the options are refused.
bool MakeSyntheticSurvey(const SyntheticSurveyOptions& options, SyntheticSurvey& survey, std::string& error);

}  // namespace pelvanor::data
