#pragma once
// Linear interpolation in three forms. Pure functions, thread-safe. MissingValue in the data is
// treated as an ordinary number.

#include "numerics/arrays.h"

namespace pelvanor {

// y1 + (x - x1) / (x2 - x1) * (y2 - y1); y1 when x1 = x2.
double InterpolateLinear(double x, double x1, double x2, double y1, double y2);

// y at x over points (re = x ascending, im = y): the first point's y at or below the first x,
// the last point's y above the last x, else linear between the two neighbouring points.
// MissingValue for an empty list.
double InterpolatePairs(const arofcomplexM& points, double x);

// The same over separate arrays (xs ascending). Only the first xs.size() entries of ys are
// used; MissingValue when xs is empty or ys is shorter than xs.
double InterpolateXY(const arofdoubleM& xs, const arofdoubleM& ys, double x);

}  // namespace pelvanor
