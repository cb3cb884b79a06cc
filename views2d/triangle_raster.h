#pragma once
// A small CPU rasteriser for pictures that colour triangles from a one-dimensional palette: each
// pixel whose centre lies in a triangle takes the palette entry nearest to the texture coordinate
// interpolated at that centre (barycentric), with a fixed alpha. Used for the smooth model section.

#include <cstdint>
#include <vector>

#include "numerics/arrays.h"
#include "numerics/palettes.h"

namespace pelvanor::views2d {

// Pixels 0xAARRGGBB, row 0 at the top (the layout of an ARGB32 picture).
struct RasterImage {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;

  RasterImage() = default;
  RasterImage(int width, int height, uint32_t fill)
      : Width(width), Height(height), Pixels(static_cast<std::size_t>(width) * height, fill) {}
  uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};

// A triangle corner: pixel position and texture coordinate 0..1 (0 = palette entry 0).
struct RasterVertex {
  double x, y, t;
};

uint32_t ArgbOf(TColor colour, int alpha = 255);

// Draws the triangle; pixel centres on an edge belong to it. Entry floor(t x size) of the palette,
// clamped to the table; nothing for an empty palette or a triangle without area.
void DrawPaletteTriangle(RasterImage& image, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                         const arofintM& palette, int alpha = 255);

}  // namespace pelvanor::views2d
