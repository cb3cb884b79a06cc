/*
 * Checks FastAtan and FastLog against std::atan and std::log for random magnitudes between 1e-300
 * and 1e300 of both signs, then for arguments close to one, and then for zero, the infinities, NaN
 * and negative input.
 */
#include "engine/fast_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace engine {
namespace {

// Against the C library over the whole range of magnitudes (fixed seed).
TEST(FastMath, MatchesLibraryToAFewUnitsInTheLastPlace) {
  // The fixed seed makes a failing value repeat on every run.
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<double> exponent(-300, 300);
  for (int i = 0; i < 20000; ++i) {
    const double x = std::pow(10.0, exponent(random)) * (i % 2 ? -1 : 1);
    EXPECT_NEAR(FastAtan(x), std::atan(x), 4e-16 * std::fabs(std::atan(x))) << x;
    const double a = std::fabs(x);
    // The absolute 1e-300 keeps the bound above zero where log(a) is zero.
    EXPECT_NEAR(FastLog(a), std::log(a), 4e-16 * std::fabs(std::log(a)) + 1e-300) << a;
  }
  // For arguments such as 1 ± 1e-12 the logarithm is about ±1e-12, so the relative bound tests
  // accuracy right at one.
  for (double x : {1.0, 1.0 + 1e-12, 1.0 - 1e-12, 1.4142135623730951, 1e-15, 0.5})
    EXPECT_NEAR(FastLog(x), std::log(x), 1e-28 + 4e-16 * std::fabs(std::log(x)));
}

TEST(FastMath, SpecialValues) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(FastLog(0.0), -inf);
  EXPECT_EQ(FastLog(inf), inf);
  EXPECT_TRUE(std::isnan(FastLog(-1.0)));
  EXPECT_TRUE(std::isnan(FastLog(nan)));
  EXPECT_EQ(FastLog(1.0), 0.0);
  EXPECT_EQ(FastAtan(0.0), 0.0);
  EXPECT_DOUBLE_EQ(FastAtan(inf), std::atan(inf));
  EXPECT_DOUBLE_EQ(FastAtan(-inf), -std::atan(inf));
  EXPECT_TRUE(std::isnan(FastAtan(nan)));
}

}  // namespace
}  // namespace engine
