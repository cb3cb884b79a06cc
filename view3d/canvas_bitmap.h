#pragma once
// A picture handed to the canvas as a texture: TColor pixels (0x00BBGGRR) row by row. The id is
// a hash of size and pixels, set by MakeCanvasBitmap, and keys the canvas's texture cache, so a
// changed picture never reuses a stale texture. A one-pixel-high bitmap becomes a 1D texture.

#include <cstdint>
#include <vector>

#include "numerics/palettes.h"

namespace pelvanor {

struct CanvasBitmap {
  uint64_t Id = 0;  // 0 = no bitmap
  int Width = 0;
  int Height = 0;
  std::vector<TColor> Pixels;  // Width * Height, top row first
  bool Empty() const { return Id == 0; }
};

// A bitmap of the given pixels with its content id. Sizes that do not match the pixel count, or
// zero sizes, give an empty bitmap.
CanvasBitmap MakeCanvasBitmap(int width, int height, std::vector<TColor> pixels);

// The palette colours as a one-pixel-high bitmap (entry 0 first).
CanvasBitmap PaletteToBitmap(const arofintM& palette);

}  // namespace pelvanor
