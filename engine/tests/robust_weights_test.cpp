/*
 * Checks ComputeRobustWeights on states built by RegularisationState, reading RobustWeights[0] as
 * one vector of per-group weights for each kind. With NormType 0 only vector 0 is filled, from
 * each group's link-weighted roughness. With NormType 2, vectors 1 to 6 (or 1 to 14 with diagonal
 * links) are filled and each has mean one. Further cases cover zero roughness, a method with no
 * smoothing term, and thresholds of zero or below.
 */
#include "engine/robust_weights.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/tests/regularisation_fixture.h"
#include "engine/vector_kernels.h"

namespace engine {
namespace {

using namespace testing_support;

// Reports each mismatching entry under the label what; an empty vector passes.
void ExpectAllEqual(const std::vector<double>& v, double value, const char* what) {
  for (double x : v) EXPECT_DOUBLE_EQ(x, value) << what;
}

TEST(RobustWeightsTest, GroupedNormWeightsFollowTheInverseRoughness) {
  EngineState s = RegularisationState(0, 0, false);
  ComputeRobustWeights(s);
  const InversionState& inv = s.Inversion;
  const auto& R = inv.RobustWeights[0];
  const double b2 = 0.25;
  // The roughness of every group from the links, then weights proportional to
  // 1 / sqrt(|roughness| + b2) with mean 1.
  const auto n = static_cast<std::size_t>(inv.GroupCount);
  std::vector<double> expected(n);
  double sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    double rough = 0.0;
    for (const SmoothingLink& l : inv.SmoothingLinks[i])
      rough += l.weight * ((inv.GroupVector[0][i] - inv.ReferenceVector[0][i]) -
                           (inv.GroupVector[0][l.group] - inv.ReferenceVector[0][l.group]));
    expected[i] = 1.0 / std::sqrt(std::fabs(rough) + b2);
    sum += expected[i];
  }
  // Rescaling by n / sum gives the weights mean one: raw weights 2 and 1 over two groups become
  // 4/3 and 2/3.
  for (std::size_t i = 0; i < n; ++i) EXPECT_NEAR(R[0][i], expected[i] * n / sum, 1e-6) << "group " << i;
  // With the grouped norm, every kind vector past the first is left at one.
  for (int k = 1; k < kRobustVectorCount; ++k) ExpectAllEqual(R[k], 1.0, "vector not computed");
}

TEST(RobustWeightsTest, PerKindWeightsHaveMeanOne) {
  for (bool diagonal : {false, true}) {
    EngineState s = RegularisationState(1, 2, diagonal);
    ComputeRobustWeights(s);
    const auto& R = s.Inversion.RobustWeights[0];
    const int kinds = diagonal ? 14 : 6;
    for (int k = 1; k <= kinds; ++k) {
      double sum = 0.0;
      for (double w : R[k]) {
        EXPECT_GT(w, 0.0);
        sum += w;
      }
      EXPECT_NEAR(sum / static_cast<double>(R[k].size()), 1.0, 1e-12) << "kind " << k;
    }
    ExpectAllEqual(R[0], 1.0, "R0 not computed");
    ExpectAllEqual(R[15], 1.0, "R15 not computed");
  }
}

// Group and reference vectors are each constant, so every contrast is 0.3 and every difference
// between linked groups is zero. The raw weights are then all equal, and rescaling them to mean
// one makes each exactly one.
TEST(RobustWeightsTest, ZeroRoughnessGivesOnes) {
  for (int normType : {0, 1, 2}) {
    EngineState s = RegularisationState(0, normType, true);
    InversionState& inv = s.Inversion;
    FillSingles(inv.GroupVector[0], 0.4f);
    FillSingles(inv.ReferenceVector[0], 0.1f);
    FillSingles(inv.IterationStartVector[0], 0.4f);
    ComputeRobustWeights(s);
    for (const auto& v : inv.RobustWeights[0])
      for (double w : v) EXPECT_NEAR(w, 1.0, 1e-12) << "NormType " << normType;
  }
}

// Method 2 has no smoothing term, so every vector still holds GroupCount entries but all of them
// are zero.
TEST(RobustWeightsTest, WithoutSmoothingTermAllWeightsAreZero) {
  EngineState s = RegularisationState(2, 0, false);
  ComputeRobustWeights(s);
  for (const auto& v : s.Inversion.RobustWeights[0]) {
    EXPECT_EQ(v.size(), static_cast<std::size_t>(s.Inversion.GroupCount));
    ExpectAllEqual(v, 0.0, "no smoothing term");
  }
}

TEST(RobustWeightsTest, ZeroOrNegativeThresholdGivesFiniteWeights) {
  // Group 0 equals its reference and all neighbours, so its roughness is exactly 0: 1 / (0 + b2)
  // would be infinite for b2 = 0, and b2 < 0 gives negative or infinite entries.
  for (double b2 : {0.0, -0.25}) {
    EngineState s = RegularisationState(0, 0, false);
    InversionState& inv = s.Inversion;
    FillSingles(inv.GroupVector[0], 0.0f);
    FillSingles(inv.ReferenceVector[0], 0.0f);
    // Setting one group off zero keeps the raw weights unequal, so the rescaling to mean one is
    // not trivial.
    inv.GroupVector[0][7] = 1.0f;
    s.FocusThresholdSq = {b2, b2};
    ComputeRobustWeights(s);
    for (double w : inv.RobustWeights[0][0]) {
      EXPECT_TRUE(std::isfinite(w)) << "b2 " << b2;
      EXPECT_GT(w, 0.0);
    }
  }
}

}  // namespace
}  // namespace engine
