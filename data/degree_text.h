#pragma once
// Angles typed as text: decimal degrees ("55.5", "-33,5") or degrees, minutes and seconds
// ("55:30:00", "-33.30.00" in the import, "-33:30" in the incident-field window). Pure functions,
// thread-safe.

#include <string_view>

namespace pelvanor::data {

// How the parts of a degree text are separated and how many there may be.
enum class DegreeForm {
  // Table cells of the import: ":" and the first two "." separate the parts; one number is
  // degrees, three are degrees, minutes and seconds; any other count is missing.
  kImportCell,
  // The position boxes of the incident-field window: ":" separates up to three parts (degrees,
  // then minutes, then seconds); no number is missing.
  kPositionBox,
};

// The angle in degrees, or MissingValue. A text that is a plain number is that number of degrees.
// Minutes and seconds take the sign of the degrees; a text whose first non-blank character is "-"
// is negative also when its degrees are 0 ("-0:30" is -0.5). A hemisphere letter at the end or the
// start, with or without a blank ("33:30:00 S", "33.5S", "W 120:30:00"), makes S and W negative;
// a letter with a minus sign, or any other word left in the text, gives MissingValue.
double DegreeTextValue(std::string_view text, DegreeForm form);

}  // namespace pelvanor::data
