#pragma once

namespace pelvanor {

// Marks a missing or unset value in every double array, settings vector, file and input field.
inline constexpr double MissingValue = 123456789.0;

// True when x is the marker. Written as a pair of comparisons so that a not-a-number also
// counts as missing wherever this test is made.
constexpr bool IsMissing(double x) { return !(x < MissingValue || x > MissingValue); }

}  // namespace pelvanor
