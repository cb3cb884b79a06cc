/*
 * Builds the smooth cells picture in two passes. Each node gets the mean of the four layer-0 cells
 * around it, turned into a palette coordinate. Each visible cell is then split into four triangles
 * that meet at its centre, where the coordinate is the average of the corners. DrawPaletteTriangle
 * reads PaletteTable, so the table must be built before rendering.
 */
#include "views2d/section_picture.h"

#include <algorithm>
#include <cmath>

namespace pelvanor::views2d {

double TextureCoordinate(const SectionModel& section, double v) {
  double t;
  if (!ColourScalePosition(section.ScaleRange(), v, t)) return 0.5;
  // A value past ColorMax or ColorMin, with t outside 0..1, is drawn at 0.99 or 0.01.
  return std::clamp(t, 0.01, 0.99);
}

double SmoothNodeValue(const SectionModel& s, int p, int q) {
  const auto& layer = s.ValueLayers[0];
  double values[4];
  int n = 0;
  bool allPositive = true;
  for (int dc : {-1, 0})
    for (int dr : {-1, 0}) {
      // At a border node the clamp reads the same cell twice, so n is always 4: at p = 0 with dc =
      // -1, column 0 stands in for column -1.
      const double v = layer[std::clamp(p + dc, 0, s.LastColumn)][std::clamp(q + dr, 0, s.LastRow)];
      allPositive = allPositive && v > 0;
      values[n++] = v;
    }
  // Means in the scale's space; a logarithmic mean of non-positive values falls back to the plain one.
  const ColourScaleRange range = s.ScaleRange();
  const int mode = range.ColorMode == kLogScale && !allPositive ? kLinearScale : range.ColorMode;
  // Only the mode and threshold of range carry over. On a logarithmic scale, cells 1, 1, 100, 100
  // average to 10 rather than the linear 50.5.
  const ColourScaleRange space{1.0, 2.0, mode, range.LogThreshold};
  double sum = 0;
  for (double v : values) sum += ScaleSpaceValue(space, v);
  return ScaleSpaceInverse(space, sum / 4);
}

void RenderSmoothSection(const SectionModel& s,
                         const std::function<void(double x, double z, double& px, double& py)>& toPixel,
                         RasterImage& image) {
  std::fill(image.Pixels.begin(), image.Pixels.end(), ArgbOf(TransparentCellColor));
  if (!s.HasGrid()) return;
  std::vector<std::vector<RasterVertex>> nodes(s.LastColumn + 2, std::vector<RasterVertex>(s.LastRow + 2));
  for (int p = 0; p <= s.LastColumn + 1; ++p)
    for (int q = 0; q <= s.LastRow + 1; ++q) {
      RasterVertex& v = nodes[p][q];
      toPixel(s.Nodes[p][q].re, s.Nodes[p][q].im, v.x, v.y);
      v.t = TextureCoordinate(s, SmoothNodeValue(s, p, q));
    }
  for (int c = 0; c <= s.LastColumn; ++c)
    for (int r = 0; r <= s.LastRow; ++r) {
      if (s.IsHidden(c, r)) continue;
      // The corners go round the quadrilateral, so the four centre fans tile it exactly.
      const RasterVertex corners[4] = {nodes[c][r], nodes[c + 1][r], nodes[c + 1][r + 1], nodes[c][r + 1]};
      RasterVertex centre{0, 0, 0};
      for (const RasterVertex& v : corners) centre.x += v.x / 4, centre.y += v.y / 4, centre.t += v.t / 4;
      for (int k = 0; k < 4; ++k) DrawPaletteTriangle(image, centre, corners[k], corners[(k + 1) % 4], s.PaletteTable);
    }
}

}  // namespace pelvanor::views2d
