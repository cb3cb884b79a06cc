/*
 * Signed log10 scale conversions and element-wise ln and exp of arrays.
 */
#include "numerics/log_scale.h"

#include <algorithm>
#include <cmath>

namespace pelvanor {

// Example: x = -99, a = 1 gives -log10(100) = -2, and FromSignedLog(-2, 1) returns -99.
double ToSignedLog(double x, double a) {
  const double s = x >= 0.0 ? 1.0 : -1.0;
  return s * std::log10(1.0 + std::fabs(x) / a);
}

double FromSignedLog(double y, double a) {
  const double s = y >= 0.0 ? 1.0 : -1.0;
  return s * a * (std::pow(10.0, std::fabs(y)) - 1.0);
}

void LnArray(const arofdoubleM& src, arofdoubleM& dst) {
  // Filled in a local array and moved in last, so dst may be src itself.
  arofdoubleM result(src.size());
  std::transform(src.begin(), src.end(), result.begin(), [](double v) { return std::log(v); });
  dst = std::move(result);
}

void ExpArray(const arofdoubleM& src, arofdoubleM& dst) {
  arofdoubleM result(src.size());
  std::transform(src.begin(), src.end(), result.begin(), [](double v) { return std::exp(v); });
  dst = std::move(result);
}

}  // namespace pelvanor
