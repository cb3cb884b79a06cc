/*
 * Checks the piecewise-linear lookups (pairs held as complex numbers, or separate x and y arrays),
 * the two-point line formula, and the signed log scale with its inverse. It also checks the
 * element-wise ln and exp over arrays. Lookups clamp to the end values outside the nodes and give
 * MissingValue when there is nothing to read.
 */
#include "numerics/interpolation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "numerics/log_scale.h"

namespace pelvanor {
namespace {

TEST(Interpolation, AtAndBetweenNodesAndClampedOutside) {
  const arofcomplexM points{{0, 10}, {10, 20}, {20, 0}};
  const arofdoubleM xs{0, 10, 20}, ys{10, 20, 0, 999};
  struct Case {
    double x, expected;
  };
  // Between nodes the value is linear: 5 lies halfway from (0, 10) to (10, 20) and gives 15. Left
  // of the first node, -5 gives the first y, 10, and right of the last, 50 gives the last y, 0.
  const Case cases[] = {{-5, 10}, {0, 10}, {5, 15}, {10, 20}, {15, 10}, {20, 0}, {50, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_DOUBLE_EQ(InterpolatePairs(points, c.x), c.expected);
    EXPECT_DOUBLE_EQ(InterpolateXY(xs, ys, c.x), c.expected);  // ys beyond xs are not used
  }
  EXPECT_DOUBLE_EQ(InterpolatePairs({{3, 7}}, 100), 7);
  EXPECT_EQ(InterpolatePairs({}, 1), MissingValue);
  // Fewer ys than xs gives MissingValue rather than reading past the ys.
  EXPECT_EQ(InterpolateXY({1, 2}, {1}, 1.5), MissingValue);
}

TEST(Interpolation, LinearTwoPointForm) {
  // 2.5 is a quarter of the way from 2 to 4, so 10 + 0.25·10 = 12.5.
  EXPECT_DOUBLE_EQ(InterpolateLinear(2.5, 2, 4, 10, 20), 12.5);
  EXPECT_DOUBLE_EQ(InterpolateLinear(9, 3, 3, 10, 20), 10);  // x1 = x2 gives y1
  EXPECT_DOUBLE_EQ(InterpolateLinear(-1, 0, 1, 0, 2), -2);   // extrapolates
}

TEST(LogScale, SignedLogAndItsInverse) {
  // With scale 1, -9 maps to -1, and the inverse maps -1 back to -9. Zero maps to zero at any
  // scale.
  EXPECT_DOUBLE_EQ(ToSignedLog(-9, 1), -1);
  EXPECT_DOUBLE_EQ(FromSignedLog(-1, 1), -9);
  EXPECT_EQ(ToSignedLog(0, 5), 0);
  for (double x : {-1e6, -3.5, -1e-3, 0.0, 2e-4, 7.0, 4e8}) {
    SCOPED_TRACE(x);
    EXPECT_NEAR(FromSignedLog(ToSignedLog(x, 0.5), 0.5), x, 1e-12 * (1 + std::fabs(x)));
  }
}

TEST(LogScale, ElementWiseLnAndExpNeverRaise) {
  arofdoubleM ln, ex;
  // ln of 0 gives negative infinity and ln of -1 gives NaN. exp(1000) overflows to infinity. None
  // of these throws.
  LnArray({1, std::exp(2.0), 0, -1}, ln);
  ASSERT_EQ(ln.size(), 4u);
  EXPECT_DOUBLE_EQ(ln[1], 2.0);
  EXPECT_TRUE(std::isinf(ln[2]) && ln[2] < 0);
  EXPECT_TRUE(std::isnan(ln[3]));
  ExpArray({0, 1000}, ex);
  EXPECT_EQ(ex[0], 1.0);
  EXPECT_TRUE(std::isinf(ex[1]));
}

}  // namespace
}  // namespace pelvanor
