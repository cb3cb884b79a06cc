#include "view3d/section_colours.h"

#include <algorithm>
#include <cmath>

namespace pelvanor {

TColor ValueToColor(const SectionColourScale& scale, double v) {
  if (scale.Palette.empty()) return 0;
  const int n = static_cast<int>(scale.Palette.size()) - 1;
  const double lo = std::min(scale.ColorMin, scale.ColorMax);
  const double hi = std::max(scale.ColorMin, scale.ColorMax);
  if (!(hi > lo)) return scale.Palette[n / 2];
  v = std::clamp(v, lo, hi);
  double t;
  if (scale.LogScale && lo > 0.0)
    t = std::log(hi / v) / std::log(hi / lo);
  else
    t = (hi - v) / (hi - lo);
  const int index = std::clamp(static_cast<int>(std::nearbyint(n * t)), 0, n);
  return scale.Palette[index];
}

}  // namespace pelvanor
