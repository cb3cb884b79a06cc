#pragma once
// Spectral peaks of a coordinate density: how many survey lines or stations fit across an area.
// A station adds a small 5-3-1 kernel, split between its two nearest bins, to a density of bins;
// the real part of the density's FFT is smoothed by an Akima spline and scanned in quarter steps
// for local maxima. The mesh constructor and the survey spacing finder each build their own
// density and ordinates from these pieces. Pure functions, thread-safe.

#include "numerics/arrays.h"

namespace pelvanor {

// Adds the kernel of a station at fractional bin m (its position over the bin width) to bins;
// every bin index is clamped to the density.
void AddStationKernel(arofdoubleM& bins, double m);

// Re F[k] for k = 0 .. count - 1 of the real forward FFT of series (ALGLIB's sign convention, as
// numpy.fft.fft).
arofdoubleM RealSpectrum(const arofdoubleM& series, int count);

// Local maxima (re position, im spline value) of the Akima spline through (k, ordinates[k]),
// scanned at q / 4 for q = 4 .. lastQuarter: a maximum strictly above both quarter-step
// neighbours. A maximum within 2 of the last one listed replaces it only when it is higher.
arofcomplexM SplinePeaks(const arofdoubleM& ordinates, int lastQuarter);

// Merges each peak into the one before it when they lie within 5 % of each other beyond position
// 10, are both positive and differ by less than half in height.
arofcomplexM MergePeaks(const arofcomplexM& peaks);

// Stable sort of peaks: mode 1 by ascending position, mode 2 by descending height.
void SortPeaks(arofcomplexM& peaks, int mode);

}  // namespace pelvanor
