#pragma once
// Counts, sums, means, robust centres and extremes of double arrays. A valid element is one
// that is not MissingValue (a NaN counts as missing too). Pure functions, thread-safe.

#include "numerics/arrays.h"

namespace pelvanor {

// Number of valid elements.
int CountValid(const arofdoubleM& values);
// Sum of the valid elements (accumulated in extended precision); 0 when there are none.
double SumOfValid(const arofdoubleM& values);
// SumOfValid / CountValid; MissingValue when no element is valid.
double MeanOfValid(const arofdoubleM& values);

// Robust centre of the valid elements: MissingValue for none, the value for one, the average
// for two; otherwise the element farthest from the mean of the working set is removed (the
// first in array order on ties) until one is left, whose value is the result. O(n log n).
double RobustMean(const arofdoubleM& values);

// Trimmed mean over every element, MissingValue included: the element farthest from the mean
// of the working set is removed (the last in array order on ties) while the set held more than
// fraction * (n - 1) elements before the removal; the result is the mean of the last pass
// before its removal. MissingValue for an empty array; NaN when an element is NaN. O(n log n).
double TrimmedMean(const arofdoubleM& values, double fraction);

// Sentinels returned when no element qualifies.
inline constexpr double NoMaxFound = -1e20;
inline constexpr double NoMinFound = 1e20;

// Largest valid value. mode 0: of all (sentinel -1e20); mode 1: of the values above 0
// (sentinel -1e20); mode 2: the most negative value below 0 (sentinel 1e20). Other modes: 0.
double FindMax(const arofdoubleM& values, int mode);
// Smallest valid value. mode 0: of all (sentinel 1e20); mode 1: the smallest value above 0
// (sentinel -1e20); mode 2: the value below 0 nearest to zero (sentinel 1e20). Other modes: 0.
double FindMin(const arofdoubleM& values, int mode);
// FindMax and FindMin over all elements of all rows together.
double FindMax2D(const ararofdoubleM& values, int mode);
double FindMin2D(const ararofdoubleM& values, int mode);

}  // namespace pelvanor
