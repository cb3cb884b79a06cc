/*
 * Builds a colour ramp of lastIndex + 1 entries, either by copying colours or by interpolating
 * each byte channel linearly between neighbouring colours over equal index segments.
 */
#include "numerics/palettes.h"

#include <algorithm>
#include <cmath>

namespace pelvanor {
namespace {

int Channel(TColor c, int shift) { return (c >> shift) & 0xFF; }

TColor BlendSegment(TColor from, TColor to, int offset, int width) {
  TColor result = 0;
  for (int shift : {0, 8, 16}) {
    const double c0 = Channel(from, shift);
    const double c1 = Channel(to, shift);
    // E.g. red 0 to 255, width 4, offset 2: nearbyint(127.5) gives 128, ties going to even.
    const int value = static_cast<int>(std::nearbyint(offset * (c1 - c0) / width + c0));
    result |= (value & 0xFF) << shift;
  }
  return result;
}

}  // namespace

void MakePalette(int lastIndex, const std::vector<TColor>& colours, arofintM& palette) {
  const int a = lastIndex;
  arofintM result(static_cast<size_t>(std::max(a + 1, 0)), 0);
  const int h = static_cast<int>(colours.size()) - 1;
  if (h >= a) {
    for (int i = 0; i <= a; ++i) result[i] = colours[i];
  } else {
    for (int s = 0; s < h; ++s) {
      const int m = static_cast<int>(static_cast<long long>(s) * a / h);
      // Here h < a, so w - m >= 1; a shared end index is written twice with the same colour.
      const int w = static_cast<int>(static_cast<long long>(s + 1) * a / h);
      for (int i = m; i <= w; ++i) result[i] = BlendSegment(colours[s], colours[s + 1], i - m, w - m);
    }
  }
  palette = std::move(result);
}

}  // namespace pelvanor
