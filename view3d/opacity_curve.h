#pragma once
// The opacity curve of a model parameter and the histogram it is shaped over: the 20 bins of the
// cell values across the colour range, the curve's points placed at the bin values, the flat
// curve and the dragged point of the opacity editor. Pure functions; GUI thread callers.

#include <array>

#include "numerics/arrays.h"
#include "view3d/view3d_state.h"

namespace pelvanor {

inline constexpr int OpacityHistogramBins = OpacityTablePoints;

// Counts and values of the 20 bins over the colour range (lo, hi) = (min, max), or (ln min,
// ln max) on a logarithmic scale. A cell value v falls into bin Round(19 u), u = (v - lo) /
// (hi - lo) (ln v on a logarithmic scale) limited to 0..1; the value of bin b is
// lo + (hi - lo) b / 19, its exponential on a logarithmic scale. A range of zero width, a
// logarithmic range that is not positive and a non-positive cell on a logarithmic scale put
// their cells into bin 0; the bin values then stay linear. The counts add up to the number of
// cells.
struct OpacityHistogram {
  std::array<int, OpacityHistogramBins> Counts{};
  std::array<double, OpacityHistogramBins> Values{};
};
OpacityHistogram BuildOpacityHistogram(const arararofdoubleM& cells, ColourRange range, bool logScale);

// Gives the curve 20 points (keeping the opacities it has, 0 for new ones) at the bin values.
void PlaceOpacityPoints(arofcomplexM& curve, const OpacityHistogram& histogram);

// Every point of the curve gets opacity o, limited to 0..100.
void FlattenOpacityCurve(arofcomplexM& curve, double o);

// Point index of the curve gets opacity o (limited to 0..100). With spread (Ctrl held) the
// points before it take it too when index <= (count - 1) / 2, else the points after it. An index
// outside the curve changes nothing. Returns the opacity written.
double DragOpacityPoint(arofcomplexM& curve, int index, double o, bool spread);

}  // namespace pelvanor
