#include "views2d/overlay_geometry.h"

#include <cmath>
#include <gtest/gtest.h>

namespace pelvanor::views2d {
namespace {

TEST(OverlayGeometry, NormalsOfAStraightLineAreItsExactNormal) {
  // Direction (3, 4) in chart units; 2 units per pixel across, 0.5 along y.
  std::vector<double> xs, ys;
  for (int i = 0; i < 12; ++i) xs.push_back(10 + 3.0 * i), ys.push_back(-5 + 4.0 * i);
  const auto normals = SmoothedLineNormals(xs, ys, 2.0, 0.5);
  const double a = 3 * 0.5, b = 4 * 2.0, length = std::hypot(a, b);
  ASSERT_EQ(normals.size(), 12u);
  for (const auto& n : normals) {
    EXPECT_NEAR(n.A, b / length, 1e-15);
    EXPECT_NEAR(n.B, a / length, 1e-15);
  }
  // A repeated point takes the normal before it; a line of one point has none.
  const auto repeated = SmoothedLineNormals({0, 1, 1, 1}, {0, 0, 0, 0}, 1, 1);
  for (const auto& n : repeated) EXPECT_NEAR(std::hypot(n.A, n.B), 1, 1e-15);
  const auto single = SmoothedLineNormals({5}, {5}, 1, 1);
  EXPECT_EQ(single[0].A, 0);
  EXPECT_EQ(single[0].B, 0);
}

TEST(OverlayGeometry, OffsetsGoSidewaysByDeviationTimesScale) {
  const TOverlayOffset offset{10, 2, 0.5, 3};
  const TOverlayVertex v = offset.At(100, 200, 14, {0.6, -0.8});
  EXPECT_DOUBLE_EQ(v.X, 100 - 4 * 0.6 * 2 * 0.5);
  EXPECT_DOUBLE_EQ(v.Y, 200 + 0.8 * 4 * 2 * 3);
  EXPECT_EQ(v.Value, 14);
}

TEST(OverlayGeometry, SegmentsSplitAtTheOriginCrossing) {
  const double origin = 10;
  // From value 6 at x = 0 to value 16 at x = 10: the crossing lies 40 % along, at x = 4.
  const auto split = SegmentPolygons({0, 0, 0}, {0, -4, 6}, {10, 0, 0}, {10, 6, 16}, origin);
  ASSERT_EQ(split.size(), 2u);
  ASSERT_EQ(split[0].size(), 3u);
  EXPECT_DOUBLE_EQ(split[0][1].X, 4);
  EXPECT_DOUBLE_EQ(split[0][1].Y, 0);
  EXPECT_EQ(split[0][1].Value, origin);
  EXPECT_EQ(split[0][2].Value, origin);  // line vertices carry the origin
  EXPECT_DOUBLE_EQ(split[1][0].X, 4);
  EXPECT_EQ(split[1][1].Value, 16);

  const auto same = SegmentPolygons({0, 0, 0}, {0, 2, 12}, {10, 0, 0}, {10, 2, 14}, origin);
  ASSERT_EQ(same.size(), 1u);
  EXPECT_EQ(same[0].size(), 4u);
  // Equal ends cross only when they lie at the origin, and then at the previous line point.
  EXPECT_EQ(SegmentPolygons({0, 0, 0}, {0, 2, 12}, {10, 0, 0}, {10, 2, 12}, origin).size(), 1u);
  const auto flat = SegmentPolygons({0, 0, 0}, {0, 0, 10}, {10, 0, 0}, {10, 0, 10}, origin);
  ASSERT_EQ(flat.size(), 2u);
  EXPECT_EQ(flat[0][1].X, 0);
}

}  // namespace
}  // namespace pelvanor::views2d
