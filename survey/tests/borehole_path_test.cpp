/*
 * Checks the 3D geometry of a borehole. LogPath gives the top and bottom of the shown samples
 * along a path tilted by AngleXZ and AngleYZ, and CurvePath sets curve values aside from that
 * path. SharedLimits pools display limits over a list, and ColumnPicturePixels renders a lithology
 * column as a square grid of pixels. Log puts the surface at z 5 with samples from depth 10 to
 * 110, so the vertical path runs from z 15 to z 115.
 */
#include "survey/borehole_path.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pelvanor::survey {
namespace {

carotagedata Log(double angleXZ, double angleYZ) {
  carotagedata log;
  log.X = 200, log.Y = 300, log.SurfaceZ = 5;
  log.AngleXZ = angleXZ, log.AngleYZ = angleYZ;
  log.ShownSamples = {{10, 1}, {60, 3}, {110, 2}};
  return log;
}

TEST(BoreholePath, TiltedPathByClosedForm) {
  const BoreholePath vertical = LogPath(Log(0, 0));
  EXPECT_EQ(vertical.Top, (float3d{200, 300, 15}));
  EXPECT_EQ(vertical.Bottom, (float3d{200, 300, 115}));

  const BoreholePath tilted = LogPath(Log(30, 0));
  // With 30 degrees in XZ, x moves by 100 sin 30 = 50 and the vertical extent is 100 cos 30.
  EXPECT_NEAR(tilted.Bottom.x, 150, 1e-9);  // 100 m at 30 degrees: 50 m towards -x
  EXPECT_NEAR(tilted.Bottom.z - tilted.Top.z, 86.60254037844386, 1e-9);
  const BoreholePath both = LogPath(Log(30, 45));
  // Adding 45 degrees in YZ moves y by 100 sin 45 and scales the vertical extent by cos 45.
  EXPECT_NEAR(both.Bottom.y, 300 - 100 * std::sqrt(0.5), 1e-9);
  EXPECT_NEAR(both.Bottom.z - both.Top.z, 100 * std::sqrt(3.0) / 2 * std::sqrt(0.5), 1e-9);
}

TEST(BoreholePath, CurveValuesAtTheLimitsLieHalfAWidthAside) {
  const carotagedata log = Log(30, 0);
  // With width 40 and limits {1, 3}, value 1 lies 20 to one side of the path, value 3 lies 20 to
  // the other side, and value 2 lies on the path. Each sample gives one point.
  const aroffloat3dM points = CurvePath(log, {1, 3}, 40);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_NEAR(points[0].x, 200 - 20, 1e-9);          // lo
  EXPECT_NEAR(points[1].x, 200 - 25 + 20, 1e-9);     // hi, halfway down the path
  EXPECT_NEAR(points[1].z, 15 + 43.30127018922193, 1e-9);
  EXPECT_NEAR(points[2].x, 150, 1e-9);               // the middle value on the path
  // With equal limits every point lies on the tilted path itself.
  for (const float3d& p : CurvePath(log, {2, 2}, 40)) EXPECT_NEAR(p.x - 200, -(p.z - 15) * std::tan(M_PI / 6), 1e-9);

  carotagedata flat = log;
  flat.ShownSamples = {{10, 1}};
  // A single sample gives no curve at all.
  EXPECT_TRUE(CurvePath(flat, {1, 3}, 40).empty());
}

TEST(BoreholePath, WholeListLimitsAndColumnPicture) {
  carotagedata a = Log(0, 0), b = Log(0, 0), c = Log(0, 0);
  a.ShownMin = 0, a.ShownMax = 1, b.ShownMin = -5, b.ShownMax = 9, c.ShownMin = 2, c.ShownMax = 3;
  // Log b lies far away, yet its -5..9 still sets the pooled range, so position plays no part
  // here.
  b.Position = -1e12;
  c.Norming = 2;
  const arcar list{a, b, c};
  EXPECT_EQ(SharedLimits(list, 0), (complexM{-5, 9}));
  // Log c, with Norming 2, keeps its own limits.
  EXPECT_EQ(SharedLimits(list, 2), (complexM{2, 3}));

  carotagedata litho;
  litho.Kind = 2;
  litho.ShownSamples = {{0, 0}, {10, 0}, {10, 0}, {40, 0}};
  litho.Colors = {11, 11, 22, 22};
  litho.Patterns = {0, 0, 2, 2};
  // Size 8 gives an 8 by 8 picture read row by row. Layer 0 spans 0..10 with colour 11; layer 1
  // spans 10..40 with colour 22 and pattern 2.
  const auto pixels = ColumnPicturePixels(litho, {0, 0}, 8, {});
  ASSERT_EQ(pixels.size(), 64u);
  EXPECT_EQ(pixels[0 * 8 + 3], 11);   // row 0: the first layer, solid
  EXPECT_EQ(pixels[1 * 8 + 3], 11);   // depth 6.9: still the first layer
  EXPECT_EQ(pixels[7 * 8 + 3], 0xFFFFFF);  // horizontal lines every 8 rows: white between
}

}  // namespace
}  // namespace pelvanor::survey
