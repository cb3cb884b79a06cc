/*
 * Both functions work on a copy and never change source: SmoothModel spreads values between face
 * neighbours, and RasterModel snaps them to evenly spaced levels.
 */
#include "model/model_smoothing.h"

#include <algorithm>
#include <cmath>

namespace pelvanor::model {

arararofdoubleM SmoothModel(const arararofdoubleM& source, int passes) {
  arararofdoubleM w = source;
  if (w.empty() || w[0].empty() || w[0][0].empty()) return w;
  const int nx = static_cast<int>(w.size()), ny = static_cast<int>(w[0].size()), nz = static_cast<int>(w[0][0].size());
  auto at = [](int i, int n) { return std::clamp(i, 0, n - 1); };
  for (int pass = 0; pass < passes; ++pass) {
    // Each pass writes into a copy, so every cell reads only the previous pass. The weights sum to
    // 9, so a uniform model stays as it is, and a corner cell's three clamped neighbours give the
    // cell itself a weight of 6/9.
    arararofdoubleM next = w;
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < ny; ++j)
        for (int k = 0; k < nz; ++k)
          next[i][j][k] = (3 * w[i][j][k] + w[at(i - 1, nx)][j][k] + w[at(i + 1, nx)][j][k] + w[i][at(j - 1, ny)][k] +
                           w[i][at(j + 1, ny)][k] + w[i][j][at(k - 1, nz)] + w[i][j][at(k + 1, nz)]) /
                          9;
    w = std::move(next);
  }
  return w;
}

bool RasterModel(const arararofdoubleM& source, int levels, arararofdoubleM& target) {
  double lo = 1e30, hi = -1e30;
  for (const auto& plane : source)
    for (const auto& column : plane)
      for (double v : column) lo = std::min(lo, v), hi = std::max(hi, v);
  if (std::abs(hi - lo) < 1e-8 || levels < 1) return false;
  // Example: lo 0, hi 10 and levels 4 give e 2.5, so 3.75 maps to 5 and 1.25 maps to 0.
  const double e = (hi - lo) / levels;
  target = source;
  for (auto& plane : target)
    for (auto& column : plane)
      for (double& v : column) v = lo + e * std::nearbyint((v - lo) / e);  // ties to even
  return true;
}

}  // namespace pelvanor::model
