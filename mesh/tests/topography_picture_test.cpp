/*
 * Tests RenderTopographyMap, which colours every pixel of a picture from heights interpolated over
 * a node mesh through a red–white–blue palette. It also tests HeightPointsShown, which chooses
 * between topography points and stations.
 */
#include "mesh/topography_picture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pelvanor::mesh {
namespace {

// A 4 x 3 node mesh over x 0..300, y 0..200 (skewed a little inside) and its picture size.
ararofcomplexM Mesh() {
  ararofcomplexM n(4, arofcomplexM(3));
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) n[i][j] = {100.0 * i, 100.0 * j};
  // The two inner nodes are moved, so the mesh cells are not rectangles.
  n[1][1] = {120, 90};
  n[2][1] = {190, 110};
  return n;
}

TEST(TopographyPicture, FlatSurfaceIsWhite) {
  const ararofcomplexM n = Mesh();
  const ararofdoubleM flat(4, arofdoubleM(3, -25.0));
  const TopographyPicture pic = RenderTopographyMap(n, flat, 60, 40);
  ASSERT_EQ(pic.pixels.size(), 60u * 40u);
  // With equal heights everywhere, every pixel is white.
  for (TColor c : pic.pixels) EXPECT_EQ(c, MakeTColor(255, 255, 255));
}

TEST(TopographyPicture, PlanarSurfaceGivesThePaletteColourOfTheInterpolatedValue) {
  const ararofcomplexM n = Mesh();
  // depth = 0.1 x - 0.05 y + 3 at every node: a plane, so any triangle interpolation is exact.
  const auto depth = [](double x, double y) { return 0.1 * x - 0.05 * y + 3; };
  ararofdoubleM h(4, arofdoubleM(3));
  double vmin = 1e300, vmax = -1e300;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) {
      h[i][j] = depth(n[i][j].re, n[i][j].im);
      vmin = std::min(vmin, h[i][j]), vmax = std::max(vmax, h[i][j]);
    }
  const int w = 90, hh = 60;
  const TopographyPicture pic = RenderTopographyMap(n, h, w, hh);
  // The palette by hand: red -> white over entries 0..128, white -> blue over 128..256.
  const auto expected = [](int k) {
    if (k <= 128) {
      const int g = static_cast<int>(std::nearbyint(255.0 * k / 128));
      return MakeTColor(255, g, g);
    }
    const int r = static_cast<int>(std::nearbyint(255.0 * (256 - k) / 128));
    return MakeTColor(r, r, 255);
  };
  int checked = 0;
  for (int y = 0; y < hh; ++y)
    for (int x = 0; x < w; ++x) {
      // Pixel centres are mapped to world coordinates with y flipped, so row 0 is the top of the
      // 0..200 range.
      const double px = (x + 0.5) * 300.0 / w, py = 200.0 - (y + 0.5) * 200.0 / hh;
      // Node values run from −7 at (0, 200) to 33 at (300, 0). The largest value maps to t = 0
      // (red) and the smallest to t = 1 (blue). For example, value 20 gives t = 0.325, scaled =
      // 83.2, entry 83 and colour (255, 165, 165).
      const double t = (vmax - depth(px, py)) / (vmax - vmin);
      const double scaled = 256 * t;
      if (std::abs(scaled - std::nearbyint(scaled)) < 1e-6) continue;  // on a texel boundary
      // At t = 1, scaled is 256, so the entry is clamped to the last one, 255.
      const int k = std::min(255, static_cast<int>(std::floor(scaled)));
      ASSERT_EQ(pic.At(x, y), expected(k)) << x << "," << y;
      ++checked;
    }
  // At least 90% of the pixels must be checked after the boundary skips.
  EXPECT_GT(checked, w * hh * 9 / 10);
}

TEST(TopographyPicture, HeightPointsShownFallBackToStations) {
  MeshState s;
  MeshStation a, b;
  a.wx = 1, a.wy = 2, a.z = -3;
  b.z = MissingValue;
  s.MeshStations = {a, b};
  s.TopoPoints = {{5, 6, 0, 0, 0}};
  // With one topography point the result is station a alone; station b has no height and is left
  // out.
  ASSERT_EQ(HeightPointsShown(s).size(), 1u);
  EXPECT_EQ(HeightPointsShown(s)[0].re, 1);
  s.TopoPoints.push_back({7, 8, 0, 0, 0});
  // With two topography points the result holds two points.
  EXPECT_EQ(HeightPointsShown(s).size(), 2u);
}

}  // namespace
}  // namespace pelvanor::mesh
