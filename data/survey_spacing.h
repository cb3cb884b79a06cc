#pragma once
// The spacing of a survey along x and y, found from its coordinates alone: a smoothed histogram of
// the x (or y) coordinates has its dominant spectral peak at the number of stations (or lines)
// across the area. Used by the XY derivatives and the equivalent layer. No Qt.

#include "numerics/arrays.h"

namespace pelvanor::data {

// Up to 3 dominant peaks (re frequency in cycles over the series, im amplitude) of a series, the
// largest amplitude first: the real part of its FFT, divided by k^(1/4) above k = 0, smoothed by
// an Akima spline and scanned in quarter steps; close neighbours are merged.
arofcomplexM FindSpectralPeaks(const arofdoubleM& series);

struct SurveySpacing {
  double px = 0;  // along x; 0 when all x are equal or no peak pair is found
  double py = 0;  // along y
};

// The spacings of the points (xs[i], ys[i]): the peak pair of largest amplitude product whose grid
// holds at least as many nodes as there are points, refined on the coordinates snapped to that
// grid until the spacings settle (at most a few passes).
SurveySpacing SurveyGridSpacing(const arofdoubleM& xs, const arofdoubleM& ys);

}  // namespace pelvanor::data
