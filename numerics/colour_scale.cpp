/*
 * Maps values to scale positions and palette indices, and back, through a scale space. Every
 * function re-derives the mode through EffectiveScaleMode on each call. A log range whose lower
 * bound is not positive therefore falls back to linear everywhere alike.
 */
#include "numerics/colour_scale.h"

#include <algorithm>
#include <cmath>

#include "numerics/log_scale.h"

namespace pelvanor {

int EffectiveScaleMode(const ColourScaleRange& scale) {
  const double lo = std::min(scale.ColorMin, scale.ColorMax);
  if (scale.ColorMode == kLogScale && lo > 0.0) return kLogScale;
  if (scale.ColorMode == kSignedLogScale && scale.LogThreshold > 0.0) return kSignedLogScale;
  return kLinearScale;
}

double ScaleSpaceValue(const ColourScaleRange& scale, double v) {
  switch (EffectiveScaleMode(scale)) {
    case kLogScale:
      return std::log(v);
    case kSignedLogScale:
      return ToSignedLog(v, scale.LogThreshold);
    default:
      return v;
  }
}

double ScaleSpaceInverse(const ColourScaleRange& scale, double s) {
  switch (EffectiveScaleMode(scale)) {
    case kLogScale:
      return std::exp(s);
    case kSignedLogScale:
      return FromSignedLog(s, scale.LogThreshold);
    default:
      return s;
  }
}

bool ColourScalePosition(const ColourScaleRange& scale, double v, double& t) {
  const double lo = std::min(scale.ColorMin, scale.ColorMax);
  const double hi = std::max(scale.ColorMin, scale.ColorMax);
  // Catches equal bounds and any NaN bound, since comparisons with NaN are false.
  if (!(hi > lo) || std::isnan(v)) return false;
  v = std::clamp(v, lo, hi);
  const double shi = ScaleSpaceValue(scale, hi), slo = ScaleSpaceValue(scale, lo);
  const double r = (shi - ScaleSpaceValue(scale, v)) / (shi - slo);
  // Infinite bounds or scale-space values can make the quotient non-finite.
  if (!std::isfinite(r)) return false;
  t = r;
  return true;
}

int ColourScaleIndex(const ColourScaleRange& scale, double v, int lastIndex) {
  if (lastIndex <= 0) return 0;
  double t;
  if (!ColourScalePosition(scale, v, t)) return lastIndex / 2;
  // With lastIndex = 10 and t = 0.25, 2.5 rounds to 2 under the default rounding mode.
  return std::clamp(static_cast<int>(std::nearbyint(lastIndex * t)), 0, lastIndex);
}

double ColourScaleValue(const ColourScaleRange& scale, double q) {
  const double lo = std::min(scale.ColorMin, scale.ColorMax);
  const double hi = std::max(scale.ColorMin, scale.ColorMax);
  if (!(hi > lo)) return lo;
  const double slo = ScaleSpaceValue(scale, lo), shi = ScaleSpaceValue(scale, hi);
  // q is not clamped. With log bounds 1 and 100, q = 0.5 gives exp(ln 100 / 2) = 10.
  return ScaleSpaceInverse(scale, slo + (shi - slo) * q);
}

}  // namespace pelvanor
