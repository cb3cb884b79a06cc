/*
 * Rasterises an XY node mesh with one height per node into a fixed-size picture.
 * RenderTopographyMap maps the node bounds from NodeBounds onto pixels with y flipped and turns
 * each height into a palette position t. It then splits every cell into two triangles, which
 * FillTriangle paints pixel by pixel with interpolated t. HeightPointsShown picks the points drawn
 * over the map.
 */
#include "mesh/topography_picture.h"

#include <algorithm>
#include <cmath>

namespace pelvanor::mesh {

namespace {

struct PixelVertex {
  // x and y in pixel units with y growing downward; t is the palette position from 0 to 1.
  double x, y, t;
};

// Fills the pixels whose centres lie in triangle abc (edges included) with the palette colour of
// the interpolated t.
void FillTriangle(TopographyPicture& pic, const std::vector<TColor>& palette, PixelVertex a, PixelVertex b,
                  PixelVertex c) {
  // Twice the signed area; dividing the weights by it makes them right for either vertex order,
  // and zero area (collinear or collapsed vertices) draws nothing.
  const double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  if (area == 0) return;
  const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
  const int x1 = std::min(pic.width - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
  const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
  const int y1 = std::min(pic.height - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
  // Weights down to -1e-9 still count, so pixel centres on a shared edge are not lost to rounding.
  const double eps = -1e-9;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const double wa = ((b.x - px) * (c.y - py) - (c.x - px) * (b.y - py)) / area;
      const double wb = ((c.x - px) * (a.y - py) - (a.x - px) * (c.y - py)) / area;
      const double wc = 1 - wa - wb;
      if (wa < eps || wb < eps || wc < eps) continue;
      // Example: t = 0.5 gives entry 128; t = 1 gives 256, clamped to 255.
      const double t = wa * a.t + wb * b.t + wc * c.t;
      // The small allowance keeps rounding of the weights from dropping an exact texel boundary.
      const int k = std::clamp(static_cast<int>(std::floor(256 * t + 1e-9)), 0, 255);
      pic.pixels[static_cast<std::size_t>(y) * pic.width + x] = palette[k];
    }
}

}  // namespace

std::vector<TColor> TopographyMapPalette() {
  arofintM entries;
  MakePalette(256, {MakeTColor(255, 0, 0), MakeTColor(255, 255, 255), MakeTColor(0, 0, 255)}, entries);
  return std::vector<TColor>(entries.begin(), entries.begin() + 256);
}

void NodeBounds(const ararofcomplexM& nodes, complexM& lowerLeft, complexM& upperRight) {
  // The first node sets both corners; with no nodes lowerLeft stays above upperRight and both
  // become 0.
  lowerLeft = {1e30, 1e30};
  upperRight = {-1e30, -1e30};
  for (const auto& row : nodes)
    for (const complexM& p : row) {
      lowerLeft = {std::min(lowerLeft.re, p.re), std::min(lowerLeft.im, p.im)};
      upperRight = {std::max(upperRight.re, p.re), std::max(upperRight.im, p.im)};
    }
  if (lowerLeft.re > upperRight.re) lowerLeft = upperRight = {0, 0};
}

TopographyPicture RenderTopographyMap(const ararofcomplexM& nodes, const ararofdoubleM& heights, int width,
                                      int height) {
  TopographyPicture pic;
  pic.width = std::max(0, width);
  pic.height = std::max(0, height);
  pic.pixels.assign(static_cast<std::size_t>(pic.width) * pic.height, MakeTColor(255, 255, 255));
  if (nodes.size() < 2 || nodes[0].size() < 2 || heights.size() != nodes.size() || pic.pixels.empty()) return pic;
  double vmin = 1e300, vmax = -1e300;
  for (const auto& row : heights)
    for (double v : row) vmin = std::min(vmin, v), vmax = std::max(vmax, v);
  complexM lo, hi;
  NodeBounds(nodes, lo, hi);
  // A zero extent gives scale 0, so all vertices collapse and FillTriangle draws nothing.
  const double sx = hi.re > lo.re ? pic.width / (hi.re - lo.re) : 0;
  const double sy = hi.im > lo.im ? pic.height / (hi.im - lo.im) : 0;
  const auto vertex = [&](std::size_t i, std::size_t j) {
    // Example: heights 0..100; v = 100 gives t = 0 (red) and v = 0 gives t = 1 (the blue end).
    const double t = vmax == vmin ? 0.5 : (vmax - heights[i][j]) / (vmax - vmin);
    // Subtracting from hi.im flips y so the largest y lands in pixel row 0.
    return PixelVertex{(nodes[i][j].re - lo.re) * sx, (hi.im - nodes[i][j].im) * sy, t};
  };
  const std::vector<TColor> palette = TopographyMapPalette();
  for (std::size_t i = 0; i + 1 < nodes.size(); ++i)
    for (std::size_t j = 0; j + 1 < nodes[i].size() && j + 1 < heights[i].size(); ++j) {
      const PixelVertex c0 = vertex(i, j), c1 = vertex(i + 1, j), c2 = vertex(i + 1, j + 1), c3 = vertex(i, j + 1);
      FillTriangle(pic, palette, c0, c1, c2);
      FillTriangle(pic, palette, c0, c2, c3);
    }
  return pic;
}

arofcomplexM HeightPointsShown(const MeshState& state) {
  arofcomplexM points;
  // A single topography point is not enough, so the stations with a height are shown instead.
  if (state.TopoPoints.size() > 1) {
    for (const float3d& p : state.TopoPoints) points.push_back({p.x, p.y});
  } else {
    for (const MeshStation& s : state.MeshStations)
      if (s.z != MissingValue) points.push_back({s.wx, s.wy});
  }
  return points;
}

}  // namespace pelvanor::mesh
