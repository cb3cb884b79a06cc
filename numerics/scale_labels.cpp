/*
 * Chooses which colour-scale levels get labels and turns each chosen level index into its value.
 */
#include "numerics/scale_labels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pelvanor {

void MakeScaleLabelValues(int lengthPx, int levelCount, int textHeight, double first, double last, bool logScale,
                          arofdoubleM& values) {
  arofdoubleM result;
  if (lengthPx > 0 && levelCount >= 1) {
    const long long product = static_cast<long long>(std::llabs(textHeight)) * (levelCount - 1) * 2;
    const long long step = std::max(1LL, std::llrint(static_cast<double>(product) / lengthPx));
    // The largest multiple of the step that still leaves a level free at the top.
    const long long multiples = std::min<long long>(levelCount, (levelCount - 2) / step);
    const long long labelled = multiples >= 1 ? multiples * step : levelCount - 1;
    // Example: lengthPx 200, levelCount 11, textHeight 20 give step 2, multiples 4, labelled 8 and
    // a first m of 1, so levels 1, 3, 5, 7 and 9 are labelled.
    long long m = std::llrint(std::llabs(levelCount - 1 - labelled) / 2.0);
    for (int count = 0; count < levelCount; ++count) {
      const double r = static_cast<double>(m + 1) / levelCount;
      result.push_back(logScale ? std::pow(10.0, std::log10(first) + r * (std::log10(last) - std::log10(first)))
                                : first + r * (last - first));
      m += step;
      // With levelCount 1 the only level, m = 0, is pushed with value last before this break.
      if (m > levelCount - 2) break;
    }
  }
  values = std::move(result);
}

}  // namespace pelvanor
