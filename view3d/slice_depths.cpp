/*
 * Computes slice depths: n depths spaced evenly strictly inside a range, or the texts that parse
 * to a number inside it.
 */
#include "view3d/slice_depths.h"

#include "numerics/number_text.h"

namespace pelvanor {

arofdoubleM EvenSliceDepths(const complexM& range, int n) {
  arofdoubleM depths;
  // Range (0, 30) with n 2 gives 10 and 20; the range ends are never produced, and n of zero or
  // less gives an empty list.
  for (int i = 0; i < n; ++i) depths.push_back(range.re + (range.im - range.re) * (i + 1) / (n + 1));
  return depths;
}

arofdoubleM CollectSliceDepths(const std::vector<std::string>& texts, const complexM& range) {
  arofdoubleM depths;
  for (const std::string& text : texts) {
    double v = 0;
    if (TryParseNumber(text, v) && v >= range.re && v <= range.im) depths.push_back(v);
  }
  return depths;
}

}  // namespace pelvanor
