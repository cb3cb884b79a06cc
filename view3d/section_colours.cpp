#include "view3d/section_colours.h"

#include <algorithm>
#include <cmath>

namespace pelvanor {

bool ColourScalePosition(double a, double b, bool logScale, double v, double& t) {
  const double lo = std::min(a, b);
  const double hi = std::max(a, b);
  if (!(hi > lo)) return false;
  v = std::clamp(v, lo, hi);
  t = logScale && lo > 0.0 ? std::log(hi / v) / std::log(hi / lo) : (hi - v) / (hi - lo);
  return true;
}

TColor ValueToColor(const SectionColourScale& scale, double v) {
  if (scale.Palette.empty()) return 0;
  const int n = static_cast<int>(scale.Palette.size()) - 1;
  double t;
  if (!ColourScalePosition(scale.ColorMin, scale.ColorMax, scale.LogScale, v, t)) return scale.Palette[n / 2];
  const int index = std::clamp(static_cast<int>(std::nearbyint(n * t)), 0, n);
  return scale.Palette[index];
}

}  // namespace pelvanor
