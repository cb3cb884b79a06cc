/*
 * Builds content-addressed bitmaps. The size and every pixel go through one running hash, so
 * identical pictures get the same id and the canvas texture cache can match them.
 */
#include "view3d/canvas_bitmap.h"

namespace pelvanor {

CanvasBitmap MakeCanvasBitmap(int width, int height, std::vector<TColor> pixels) {
  CanvasBitmap b;
  if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height)) return b;
  // FNV-1a over the size and the pixels; never 0, so that 0 keeps meaning "no bitmap".
  uint64_t h = 1469598103934665603ull;
  // Each 32-bit value is fed low byte first, four bytes per value.
  auto mix = [&h](uint32_t v) {
    for (int s = 0; s < 32; s += 8) {
      h ^= (v >> s) & 0xFF;
      h *= 1099511628211ull;
    }
  };
  mix(static_cast<uint32_t>(width));
  mix(static_cast<uint32_t>(height));
  for (TColor c : pixels) mix(static_cast<uint32_t>(c));
  b.Id = h == 0 ? 1 : h;
  b.Width = width;
  b.Height = height;
  b.Pixels = std::move(pixels);
  return b;
}

// An n-entry palette becomes an n by 1 bitmap; an empty palette has width 0 and so yields an empty
// bitmap.
CanvasBitmap PaletteToBitmap(const arofintM& palette) {
  return MakeCanvasBitmap(static_cast<int>(palette.size()), 1,
                          std::vector<TColor>(palette.begin(), palette.end()));
}

}  // namespace pelvanor
