/*
 * Paints the smooth band picture. Each visible triangle gets pixel positions for its corners and a
 * palette position for each corner value, and DrawPaletteTriangle fills it from a 1024-entry
 * colour table of the fill palette. Triangles run from index 1.
 */
#include "views2d/contour_smooth.h"

#include <algorithm>
#include <cmath>

namespace pelvanor::views2d {

double SmoothTexCoord(const ContourMap& map, double v) {
  double t;
  if (map.LogScale) {
    if (v <= 0 || map.CurrentMin <= 0 || map.CurrentMax <= 0) return 0.01;
    t = std::log(v / map.CurrentMin) / std::log(map.CurrentMax / map.CurrentMin);
  } else {
    t = (v - map.CurrentMin) / (map.CurrentMax - map.CurrentMin);
  }
  // A zero value range, or the log of a non-positive ratio, gives NaN or infinity, and these fall
  // to 0.01. Example: CurrentMin 0, CurrentMax 10 and v 5 give 0.5; logarithmic with 1 and 100, v
  // 10 gives 0.5.
  if (!std::isfinite(t)) return 0.01;
  return std::min(0.99, std::max(0.01, t));
}

void RenderSmoothBands(const ContourMap& map, RasterImage& image) {
  if (map.XRange <= 0 || map.YRange <= 0) return;
  // This is a copy, because GetColors normalises the palette's positions while the map is const.
  TGradPalette palette = map.FillPalette;
  const arofintM table = palette.GetColors(1023);
  const auto vertex = [&](std::uint32_t p) {
    const dVertex3d& v = map.Points[p];
    // x runs from XMin on the left edge, and y is flipped so that YMax lands on the top row.
    return RasterVertex{(v.x - map.XMin) / map.XRange * image.Width, (map.YMax - v.y) / map.YRange * image.Height,
                        SmoothTexCoord(map, v.value)};
  };
  for (int i = 1; i <= map.TriangleCount; ++i) {
    const TriangleRecord& t = map.Triangles[i];
    if (t.hidden) continue;
    DrawPaletteTriangle(image, vertex(t.corner[0]), vertex(t.corner[1]), vertex(t.corner[2]), table);
  }
}

}  // namespace pelvanor::views2d
