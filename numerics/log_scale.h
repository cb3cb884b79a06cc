#pragma once
// Signed logarithmic scale of the colour bars and element-wise ln and exp. Pure functions.

#include "numerics/arrays.h"

namespace pelvanor {

// s * log10(1 + |x| / a), s = +1 for x >= 0 else -1; a > 0 is the linear range around zero.
double ToSignedLog(double x, double a);
// s * a * (10^|y| - 1), s the sign of y as above: the inverse of ToSignedLog.
double FromSignedLog(double y, double a);

// dst[i] = ln(src[i]): -inf for 0, NaN for a negative element; never raises.
void LnArray(const arofdoubleM& src, arofdoubleM& dst);
// dst[i] = e^src[i]: +inf on overflow; never raises.
void ExpArray(const arofdoubleM& src, arofdoubleM& dst);

}  // namespace pelvanor
