#pragma once
// Colour ramps. Colours are TColor integers 0x00BBGGRR (red in the low byte), as stored in the
// program's data and files; they become screen colours only where drawn. Pure functions.

#include <cstdint>
#include <vector>

#include "numerics/arrays.h"

namespace pelvanor {

using TColor = int32_t;

constexpr TColor MakeTColor(int red, int green, int blue) {
  return static_cast<TColor>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int TColorRed(TColor c) { return c & 0xFF; }
constexpr int TColorGreen(TColor c) { return (c >> 8) & 0xFF; }
constexpr int TColorBlue(TColor c) { return (c >> 16) & 0xFF; }

// A palette of lastIndex + 1 colours. With at least as many colours as entries the first
// lastIndex + 1 colours are copied unchanged. Otherwise the colours are spread over equal index
// ranges: segment s runs from floor(s * lastIndex / h) to floor((s + 1) * lastIndex / h)
// (h = colours.size() - 1) and each channel is interpolated linearly, rounded half to even;
// the end entries of a segment are its two colours exactly. A single colour with lastIndex >= 1
// makes no segment and every entry 0 (black). Only the low 24 bits of a colour are used.
// A negative lastIndex gives an empty palette.
void MakePalette(int lastIndex, const std::vector<TColor>& colours, arofintM& palette);

}  // namespace pelvanor
