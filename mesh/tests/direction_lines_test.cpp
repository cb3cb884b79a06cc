/*
 * Tests for the direction lines drawn over the plan: DirectionHatch fills the given extents with
 * parallel segments at a typed angle, and DirectionCursorEnds returns the ends of lines through
 * the mouse along each basic direction.
 */
#include "mesh/direction_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace pelvanor::mesh {
namespace {

// Direction of a segment in degrees, folded into 0 .. 180.
double Angle(complexM a, complexM b) {
  const double deg = std::atan2(b.im - a.im, b.re - a.re) * 180 / std::numbers::pi;
  // atan2 gives -180 .. 180; adding 360 and folding modulo 180 maps both directions of a segment
  // to one value in 0 .. 180.
  return std::fmod(deg + 360, 180);
}

TEST(DirectionLines, HatchRunsAtTheAngleOfTheField) {
  for (double a : {0.0, 30.0, 90.0, 135.0}) {
    for (int axis : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "axis " << axis << " angle " << a);
      const auto lines = DirectionHatch(axis, std::to_string(a), 0, 200, 0, 100);
      // The segment count stays 301 for every angle and both axes with these extents.
      ASSERT_EQ(lines.size(), 301u);
      EXPECT_NEAR(std::fmod(Angle(lines[150].first, lines[150].second), 180), std::fmod(a, 180), 1e-6);
    }
  }
  EXPECT_TRUE(DirectionHatch(0, "x", 0, 1, 0, 1).empty());
}

TEST(DirectionLines, CursorLinesPassThroughTheMouseAlongEachDirection) {
  const complexM mouse{50, 20};
  const auto ends = DirectionCursorEnds(mouse, "30", "100", true, true);
  ASSERT_EQ(ends.size(), 4u);
  EXPECT_NEAR(Angle(ends[0], ends[1]), 30, 1e-6);   // the "X-axis" direction
  EXPECT_NEAR(Angle(ends[2], ends[3]), 100, 1e-6);  // the "Y-axis" direction
  // The mouse lies half-way between the two ends of each line.
  EXPECT_NEAR((ends[0].re + ends[1].re) / 2, mouse.re, 1e-6);
  EXPECT_NEAR((ends[2].im + ends[3].im) / 2, mouse.im, 1e-6);
  // The first flag turned off drops the first direction's line, leaving one pair of ends; an
  // unreadable angle gives no lines at all.
  EXPECT_EQ(DirectionCursorEnds(mouse, "30", "100", false, true).size(), 2u);
  EXPECT_TRUE(DirectionCursorEnds(mouse, "*", "100", true, true).empty());
}

}  // namespace
}  // namespace pelvanor::mesh
