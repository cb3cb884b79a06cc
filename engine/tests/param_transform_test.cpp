#include "engine/param_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace engine {
namespace {

struct TransformCase {
  std::string name;
  double lower, upper;
  bool logMode;
  double threshold;
};

// Linear, symmetric-logarithm and natural-logarithm ranges, as the inversion and the fast
// transformation set them up.
const TransformCase kCases[] = {
    {"linear symmetric", -10.0, 10.0, false, 0.0},
    {"linear small", 0.001, 0.5, false, 0.0},
    {"symmetric log t=1", -5.0, 20.0, true, 1.0},
    {"symmetric log t=0.01", -0.3, 0.3, true, 0.01},
    {"natural log", 1e-3, 10.0, true, 0.0},
};

TEST(ParamTransformTest, SymmetricLinearRangeConstants) {
  ParamTransform T;
  SetupParamTransform(T, -10.0, 10.0, false, 0.0);
  // 12 / (2 artanh 0.48), by numpy.
  EXPECT_NEAR(T.TransformScale, 11.472620224136751, 1e-12);
  EXPECT_NEAR(T.TransformOffset, 0.0, 1e-12);
  EXPECT_NEAR(ParamToUnbounded(0.0, T), 0.0, 1e-12);
  EXPECT_NEAR(UnboundedToParam(0.0, T), 0.0, 1e-12);
  // The bound maps to artanh(0.8) A and back (numpy: 12.603961561458918).
  EXPECT_NEAR(ParamToUnbounded(10.0, T), 12.603961561458918, 1e-12);
  EXPECT_NEAR(UnboundedToParam(ParamToUnbounded(10.0, T), T), 10.0, 1e-12);
  // Beyond 1.25 times the half-range the argument is clipped to 0.9999 (numpy: artanh(0.9999) A).
  EXPECT_NEAR(ParamToUnbounded(12.5, T), 56.809188969680676, 1e-9);
  EXPECT_NEAR(ParamToUnbounded(1e9, T), 56.809188969680676, 1e-9);
  EXPECT_NEAR(ParamToUnbounded(-1e9, T), -56.809188969680676, 1e-9);
  // Derivative at the middle of a linear range: (U - L) / (2 a A).
  EXPECT_NEAR(ParamTransformDerivative(0.0, T), 20.0 / (1.6 * T.TransformScale), 1e-12);
}

TEST(ParamTransformTest, SignedLogarithmAndItsCappedInverse) {
  EXPECT_DOUBLE_EQ(SignedLog(9.0, 1.0), 1.0);
  EXPECT_DOUBLE_EQ(SignedLog(-9.0, 1.0), -1.0);
  EXPECT_DOUBLE_EQ(SignedLog(0.0, 1.0), 0.0);
  EXPECT_DOUBLE_EQ(SignedLogInverse(11.0, 1.0), 1e10 - 1.0);
  EXPECT_DOUBLE_EQ(SignedLogInverse(-11.0, 2.0), -(1e10 - 1.0) * 2.0);
  EXPECT_NEAR(SignedLogInverse(SignedLog(-123.4, 0.5), 0.5), -123.4, 1e-10);
}

TEST(ParamTransformTest, RoundTripOverTheWholeBoundedRange) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ParamTransform T;
    SetupParamTransform(T, c.lower, c.upper, c.logMode, c.threshold);
    for (int i = 0; i <= 200; ++i) {
      const double x = c.lower + (c.upper - c.lower) * i / 200.0;
      EXPECT_NEAR(UnboundedToParam(ParamToUnbounded(x, T), T), x, 1e-9 * std::max(1.0, std::fabs(x))) << "x " << x;
    }
  }
}

TEST(ParamTransformTest, DerivativeMatchesCentralDifferences) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ParamTransform T;
    SetupParamTransform(T, c.lower, c.upper, c.logMode, c.threshold);
    // Sample points off 0, where the symmetric logarithm has a kink in its second derivative.
    for (int i = 0; i < 40; ++i) {
      const double x = c.lower + (c.upper - c.lower) * (i + 0.37) / 40.0;
      const double u = ParamToUnbounded(x, T);
      const double h = 1e-5 * std::max(1.0, std::fabs(u));
      const double numeric = (UnboundedToParam(u + h, T) - UnboundedToParam(u - h, T)) / (2.0 * h);
      // 2.302585 stands for ln 10 in the logarithmic slopes: about 4e-8 relative.
      EXPECT_NEAR(ParamTransformDerivative(x, T), numeric, 1e-6 * std::fabs(numeric) + 1e-12) << "x " << x;
    }
  }
}

TEST(ParamTransformTest, AnyUnboundedValueStaysInsideTheReachableRange) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ParamTransform T;
    SetupParamTransform(T, c.lower, c.upper, c.logMode, c.threshold);
    const double mid = 0.5 * (T.LowerMapped + T.UpperMapped), half = 0.5 * (T.UpperMapped - T.LowerMapped);
    for (double u : {-1e12, -1e3, -50.0, 0.0, 50.0, 1e3, 1e12}) {
      const double e = ParamLogMap(UnboundedToParam(u, T), T);
      EXPECT_TRUE(std::isfinite(e));
      EXPECT_LE(std::fabs(e - mid), 1.25 * half * (1.0 + 1e-12)) << "u " << u;
    }
  }
}

TEST(ParamTransformTest, EqualBoundsGiveFiniteMaps) {
  // A zero bound range (both bounds 0) would divide by U - L = 0.
  ParamTransform T;
  SetupParamTransform(T, 0.0, 0.0, false, 0.0);
  EXPECT_TRUE(std::isfinite(T.TransformScale));
  EXPECT_TRUE(std::isfinite(T.TransformOffset));
  EXPECT_NEAR(UnboundedToParam(ParamToUnbounded(0.0, T), T), 0.0, 1e-12);
  EXPECT_TRUE(std::isfinite(ParamTransformDerivative(0.0, T)));
}

}  // namespace
}  // namespace engine
