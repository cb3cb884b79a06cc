/*
 * Fills one triangle of an ARGB32 raster from a colour palette. ArgbOf packs a palette colour and
 * an alpha into a pixel word. DrawPaletteTriangle visits the pixels of the triangle's bounding
 * box, clipped to the image, and keeps those whose centre has no negative barycentric weight. Each
 * kept pixel is coloured by the t interpolated at its centre.
 */
#include "views2d/triangle_raster.h"

#include <algorithm>
#include <cmath>

namespace pelvanor::views2d {

uint32_t ArgbOf(TColor colour, int alpha) {
  return (static_cast<uint32_t>(alpha & 0xFF) << 24) | (static_cast<uint32_t>(TColorRed(colour)) << 16) |
         (static_cast<uint32_t>(TColorGreen(colour)) << 8) | static_cast<uint32_t>(TColorBlue(colour));
}

void DrawPaletteTriangle(RasterImage& image, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                         const arofintM& palette, int alpha) {
  if (palette.empty()) return;
  // Twice the signed area; dividing the weights by it makes them positive inside the triangle for
  // either winding order.
  const double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  if (area == 0 || !std::isfinite(area)) return;
  const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
  const int x1 = std::min(image.Width - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
  const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
  const int y1 = std::min(image.Height - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
  const int n = static_cast<int>(palette.size());
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const double wa = ((b.x - px) * (c.y - py) - (c.x - px) * (b.y - py)) / area;
      const double wb = ((c.x - px) * (a.y - py) - (a.x - px) * (c.y - py)) / area;
      const double wc = 1.0 - wa - wb;
      // The small tolerance keeps pixel centres that lie exactly on an edge.
      if (wa < -1e-9 || wb < -1e-9 || wc < -1e-9) continue;
      const double t = wa * a.t + wb * b.t + wc * c.t;
      // Example with 4 entries: t 0.5 gives floor(2), entry 2; t 1.0 gives 4, which is clamped to
      // entry 3.
      const int index = std::clamp(static_cast<int>(std::floor(t * n)), 0, n - 1);
      image.Pixels[static_cast<std::size_t>(y) * image.Width + x] = ArgbOf(palette[index], alpha);
    }
}

}  // namespace pelvanor::views2d
