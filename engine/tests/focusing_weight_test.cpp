/*
 * Checks how the focusing weight turns two neighbouring values into a weight: FocusDifference
 * gives their difference under the model norm the state selects, and FocusingWeight must be 1 for
 * equal values, fall as the contrast grows, and stay finite in 0..1 even when the squared
 * threshold is zero or negative.
 */
#include "engine/focusing_weight.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/tests/regularisation_fixture.h"

namespace engine {
namespace {

using namespace testing_support;

TEST(FocusingWeightTest, DifferenceFollowsTheModelNorm) {
  EngineState s = RegularisationState(4, 0, false);
  // The state from RegularisationState starts with LogNormOn set, so 1.0 - 0.25 gives 0.75.
  EXPECT_DOUBLE_EQ(FocusDifference(s, 0.25, 1.0), 0.75) << "LogNormOn: plain difference";
  s.LogNormOn = false;
  EXPECT_DOUBLE_EQ(FocusDifference(s, -9.0, 99.0), 3.0) << "signed logarithms, threshold 1";
  s.LimitBased = true;
  SetupParamTransform(s.Inversion.FieldTransform[0], -10.0, 10.0, false, 1.0);
  s.Inversion.ModelScale[0] = 2.0;
  const ParamTransform& T = s.Inversion.FieldTransform[0];
  // The inputs are passed through ParamToUnbounded first, so the expected 2.0 checks the
  // difference of the bounded model values -9 and 9 under ModelScale 2, not of their unbounded
  // images.
  EXPECT_NEAR(FocusDifference(s, ParamToUnbounded(-9.0, T), ParamToUnbounded(9.0, T)), 2.0, 1e-12)
      << "the model values of the bounded transform";
}

TEST(FocusingWeightTest, WeightIsOneForEqualValuesAndFallsWithContrast) {
  const EngineState s = RegularisationState(4, 0, false);
  EXPECT_DOUBLE_EQ(FocusingWeight(s, 0.3, 0.3), 1.0);
  // The expected value is 0.5 raised to 0.75 for the default threshold of this state.
  EXPECT_DOUBLE_EQ(FocusingWeight(s, 0.0, 0.5), std::pow(0.5, 0.75));
  EXPECT_LT(FocusingWeight(s, 0.0, 5.0), FocusingWeight(s, 0.0, 1.0));
}

TEST(FocusingWeightTest, ZeroOrNegativeThresholdGivesFiniteWeights) {
  for (double b2 : {0.0, -0.5}) {
    EngineState s = RegularisationState(4, 0, false);
    s.FocusThresholdSq = {b2, b2};
    // A b of 0 and a tiny b both probe the division near zero that a zero threshold would expose.
    for (double b : {0.0, 1e-12, 0.7}) {
      const double w = FocusingWeight(s, 0.0, b);
      EXPECT_TRUE(std::isfinite(w)) << "b2 " << b2 << " b " << b;
      EXPECT_GE(w, 0.0);
      EXPECT_LE(w, 1.0);
    }
  }
}

}  // namespace
}  // namespace engine
