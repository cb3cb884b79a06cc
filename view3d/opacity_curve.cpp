/*
 * Builds the histogram of cell values that the opacity curve is shaped over, and edits that
 * curve's points. BuildOpacityHistogram spreads the bins over the colour range, linearly or on ln.
 * PlaceOpacityPoints moves the curve's points to the bin values and keeps their opacities.
 * FlattenOpacityCurve and DragOpacityPoint then set opacities in percent, limited to 0..100.
 */
#include "view3d/opacity_curve.h"

#include <algorithm>
#include <cmath>

namespace pelvanor {

namespace {

// The scale the bins are spread on: false when it has no width (every cell then goes to bin 0).
bool BinScale(ColourRange range, bool logScale, double& lo, double& hi) {
  if (logScale) {
    if (range.min <= 0.0 || range.max <= 0.0) return false;
    lo = std::log(range.min);
    hi = std::log(range.max);
  } else {
    lo = range.min;
    hi = range.max;
  }
  // A NaN or infinite width fails isfinite and also counts as no width.
  return hi != lo && std::isfinite(hi - lo);
}

int BinOf(double v, double lo, double hi, bool logScale) {
  if (logScale && !(v > 0.0)) return 0;
  const double u = ((logScale ? std::log(v) : v) - lo) / (hi - lo);
  if (std::isnan(u)) return 0;
  // With 20 bins, u 0.5 gives nearbyint(9.5) = 10 under the default round-half-to-even mode.
  return static_cast<int>(std::nearbyint((OpacityHistogramBins - 1) * std::clamp(u, 0.0, 1.0)));
}

}  // namespace

OpacityHistogram BuildOpacityHistogram(const arararofdoubleM& cells, ColourRange range, bool logScale) {
  OpacityHistogram h;
  double lo = 0.0, hi = 0.0;
  const bool spread = BinScale(range, logScale, lo, hi);
  const bool exponential = spread && logScale;
  if (!spread) {
    // Without a spread the bin values stay linear over the raw range, so a log range with a
    // non-positive end still gets values.
    lo = range.min;
    hi = range.max;
  }
  for (int b = 0; b < OpacityHistogramBins; ++b) {
    const double v = lo + (hi - lo) * b / (OpacityHistogramBins - 1);
    h.Values[b] = exponential ? std::exp(v) : v;
  }
  for (const auto& plane : cells)
    for (const auto& column : plane)
      for (double v : column) ++h.Counts[spread ? BinOf(v, lo, hi, logScale) : 0];
  return h;
}

void PlaceOpacityPoints(arofcomplexM& curve, const OpacityHistogram& histogram) {
  // resize keeps the existing points and their opacities, cuts a longer curve to the bin count,
  // and starts added points at 0.
  curve.resize(OpacityHistogramBins, complexM{0.0, 0.0});
  for (int b = 0; b < OpacityHistogramBins; ++b) curve[b].re = histogram.Values[b];
}

void FlattenOpacityCurve(arofcomplexM& curve, double o) {
  o = std::clamp(o, 0.0, 100.0);
  for (complexM& point : curve) point.im = o;
}

double DragOpacityPoint(arofcomplexM& curve, int index, double o, bool spread) {
  o = std::clamp(o, 0.0, 100.0);
  const int count = static_cast<int>(curve.size());
  if (index < 0 || index >= count) return o;
  curve[index].im = o;
  if (!spread) return o;
  const bool leftHalf = index <= (count - 1) / 2;
  // With 20 points the midpoint is (20 - 1) / 2 = 9. Spreading from point 5 sets points 0..5, and
  // from point 12 it sets points 12..19.
  const int first = leftHalf ? 0 : index + 1, last = leftHalf ? index - 1 : count - 1;
  for (int i = first; i <= last; ++i) curve[i].im = o;
  return o;
}

}  // namespace pelvanor
