/*
 * Checks the scaling step of the group inversion on a small grid where each cell is its own group,
 * with a random matrix and random observed values. ComputeScaleFactors sets DataScale and
 * ModelScale per field. ComputeGroupWeights uses both scales for the group weights and
 * sensitivities. ComputeChainFactors and ComputeWeightedResidual read the scales and weights
 * already held in Inversion, so tests either run the calls in that order or set those inputs by
 * hand. Expected values are recomputed in double from the matrix itself.
 */
#include "engine/group_scaling.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/cell_groups.h"
#include "engine/tests/inversion_fixture.h"
#include "engine/vector_kernels.h"

namespace engine {
namespace {

using namespace testing_support;

// A 3 x 2 x 2 model, one group per cell, with a random matrix and `points` points.
EngineState ScalingState(int points, unsigned seed = 13) {
  // 3 x 2 x 2 cells give 12 groups and a mesh of 6 x 5 x 4 nodes, so 60 matrix rows.
  EngineState s = GridState(CellPerGroup(3, 2, 2));
  RandomMatrixAndPoints(s, points, seed);
  BuildGroupMembers(s);
  BuildGroupRows(s);
  return s;
}

// Sum over points of (sum over grouped rows of G(r, p))^2, in double.
double UnitResponseNormSq(const EngineState& s) {
  double total = 0.0;
  // The inner sum over all grouped rows is the response at point p of a model with the value 1 in
  // every group.
  for (std::size_t p = 0; p < s.FieldPoints[0].size(); ++p) {
    double g = 0.0;
    for (const auto& rows : s.Inversion.GroupRows)
      for (int r : rows) g += s.SensitivityMatrix[0][r][p];
    total += g * g;
  }
  return total;
}

TEST(GroupScalingTest, ScaledDataHaveRmsOneHalf) {
  EngineState s = ScalingState(23);
  // The missing point is left out of the sums below but is still counted in the divisor 23.
  s.FieldPoints[0][4].value = MissingValue;
  s.FieldPoints[0][4].weight = 0.0;
  ComputeScaleFactors(s, TestPool());
  double sum = 0.0, nd2 = 0.0;
  for (const datapoint& p : s.FieldPoints[0])
    if (p.value != MissingValue) {
      sum += std::pow(p.value * s.Inversion.DataScale[0], 2);
      nd2 += p.value * p.value;
    }
  EXPECT_NEAR(std::sqrt(sum / 23.0), 0.5, 1e-12) << "all N points count, the missing one too";
  // ModelScale is checked as 0.5 times the root of the unit-model response norm over the sum of
  // squares of the present data.
  EXPECT_NEAR(s.Inversion.ModelScale[0], 0.5 * std::sqrt(UnitResponseNormSq(s) / nd2), 1e-5 * s.Inversion.ModelScale[0]);
  EXPECT_EQ(s.LinLogThreshold[0], 1.0);
}

TEST(GroupScalingTest, DataScaleGrowsWithTheMissingPoints) {
  for (int n : {4, 16}) {
    EngineState s = ScalingState(n);
    // With one value 1 among n points the RMS is sqrt(1 / n), so a scale of 0.5 * sqrt(n) brings
    // it to 0.5: 1 for n = 4 and 2 for n = 16.
    for (auto& p : s.FieldPoints[0]) p.value = MissingValue;
    s.FieldPoints[0][0].value = 1.0;
    ComputeScaleFactors(s, TestPool());
    EXPECT_DOUBLE_EQ(s.Inversion.DataScale[0], 0.5 * std::sqrt(n));
  }
}

TEST(GroupScalingTest, ConstantPartOfTheFieldIsRemoved) {
  EngineState s = ScalingState(2);
  s.FieldPoints[0][0].value = 50003.0;
  s.FieldPoints[0][1].value = 49996.0;
  // With these two settings the expected scale is that of 3 and -4, whose mean square is (9 + 16)
  // / 2 = 12.5.
  s.TaskSettings[2] = 50000.0;
  s.TaskSettings[9] = 1.0;
  ComputeScaleFactors(s, TestPool());
  EXPECT_DOUBLE_EQ(s.Inversion.DataScale[0], 0.5 / std::sqrt(25.0 / 2.0)) << "anomalies 3 and -4";
  s.ActiveField = 1;
  RandomMatrixAndPoints(s, 2, 3);
  s.FieldPoints[1][0].value = 13.0;
  s.FieldPoints[1][1].value = 6.0;
  // The expected scale is again that of 13 - 10 = 3 and 6 - 10 = -4.
  s.TaskSettings[8] = 10.0;
  ComputeScaleFactors(s, TestPool());
  EXPECT_DOUBLE_EQ(s.Inversion.DataScale[1], 0.5 / std::sqrt(25.0 / 2.0));
}

TEST(GroupScalingTest, DegenerateScalesBecomeOne) {
  EngineState noData = ScalingState(5);
  // All-zero data would give a data scale of 0.5 / 0, so both scales are expected to fall back to
  // 1.
  for (auto& p : noData.FieldPoints[0]) p.value = 0.0;
  ComputeScaleFactors(noData, TestPool());
  EXPECT_EQ(noData.Inversion.DataScale[0], 1.0);
  EXPECT_EQ(noData.Inversion.ModelScale[0], 1.0);

  // A matrix whose grouped rows are all zero would give ModelScale 0.5 / |nd / 0| = 0 and later
  // divisions by it.
  EngineState blind = ScalingState(5);
  for (auto& row : blind.SensitivityMatrix[0]) FillSingles(row, 0.0f);
  ComputeScaleFactors(blind, TestPool());
  EXPECT_EQ(blind.Inversion.ModelScale[0], 1.0);
  EXPECT_TRUE(std::isfinite(blind.Inversion.DataScale[0]));
  blind.NormedWeights = true;
  ComputeGroupWeights(blind, TestPool());
  for (float w : blind.Inversion.GroupWeight[0]) EXPECT_EQ(w, 1.0f);
}

TEST(GroupScalingTest, GroupWeightsByResolutionMode) {
  EngineState s = ScalingState(9);
  ComputeScaleFactors(s, TestPool());
  // Group sensitivities are in scaled units: the squared row norm times (DataScale /
  // ModelScale)^2.
  const double ratio = std::pow(s.Inversion.DataScale[0] / s.Inversion.ModelScale[0], 2);
  // Raw sensitivities in double: |row of the group|^2 x ratio.
  const auto groups = static_cast<std::size_t>(s.Inversion.GroupCount);
  std::vector<double> raw(groups);
  for (std::size_t g = 0; g < groups; ++g) {
    double sum = 0.0;
    // Only the first row listed for the group is summed.
    for (float v : s.SensitivityMatrix[0][s.Inversion.GroupRows[g][0]]) sum += static_cast<double>(v) * v;
    raw[g] = ratio * sum;
  }

  // Mode 3 alone leaves the weights at 1, but the sensitivities still carry the ratio.
  s.ResolutionMode = 3;
  ComputeGroupWeights(s, TestPool());
  for (std::size_t g = 0; g < groups; ++g) {
    EXPECT_EQ(s.Inversion.GroupWeight[0][g], 1.0f) << "no effect without NormedWeights";
    EXPECT_NEAR(s.Inversion.GroupSensitivity[0][g], raw[g], 1e-5 * raw[g]);
  }

  // Node layers at depths 0, 10, 20, 30: a top cell's middle is at 5 m, a bottom cell's at 15 m.
  s.NormedWeights = true;
  for (int mode : {0, 1, 2, 3, 4}) {
    s.ResolutionMode = mode;
    ComputeGroupWeights(s, TestPool());
    const double power[] = {0.0, 0.5, 0.8, 1.0, 1.2};
    for (std::size_t g = 0; g < groups; ++g) {
      // Groups are numbered (ix * 2 + iy) * 2 + iz, so an even number is a top cell.
      const double mid = g % 2 == 0 ? 5.0 : 15.0;
      // Mode 0 ignores depth. For example, mode 3 on a top cell gives atanh(0.762 * 5 / 30) =
      // atanh(0.127), about 0.128.
      const double depth = mode == 0 ? 1.0 : std::pow(std::atanh(0.762 * mid / 30.0), power[mode]);
      // The weight grows with depth and falls with the cube root of the raw sensitivity.
      const double weight = std::sqrt(depth) / std::cbrt(raw[g]);
      EXPECT_NEAR(s.Inversion.GroupWeight[0][g], weight, 1e-5 * weight) << "mode " << mode << " group " << g;
      // The stored sensitivity is the raw one times the squared weight.
      EXPECT_NEAR(s.Inversion.GroupSensitivity[0][g], weight * weight * raw[g], 1e-4 * weight * weight * raw[g]);
    }
  }
}

TEST(GroupScalingTest, ZeroSensitivityGroupKeepsAFiniteWeight) {
  EngineState s = ScalingState(9);
  // Group 2's row is zeroed, and its weight is expected to fall back to 1 rather than come from a
  // division by a zero cube root.
  FillSingles(s.SensitivityMatrix[0][s.Inversion.GroupRows[2][0]], 0.0f);
  s.NormedWeights = true;
  ComputeScaleFactors(s, TestPool());
  ComputeGroupWeights(s, TestPool());
  EXPECT_EQ(s.Inversion.GroupWeight[0][2], 1.0f);
  EXPECT_EQ(s.Inversion.GroupSensitivity[0][2], 0.0f);
  for (float w : s.Inversion.GroupWeight[0]) EXPECT_TRUE(std::isfinite(w));
}

TEST(GroupScalingTest, ChainFactorsByTransform) {
  EngineState s = ScalingState(4);
  s.Inversion.ModelScale[0] = 2.0;
  s.Inversion.DataScale[0] = 3.0;
  s.LinLogThreshold[0] = 1.0;
  s.Inversion.GroupWeight[0].assign(static_cast<std::size_t>(s.Inversion.GroupCount), 0.5f);
  s.ModelValues[0][0][0][0] = 0.0;
  s.ModelValues[0][1][0][0] = -0.2;
  s.FieldPoints[0][1].weight = 0.25;
  const int cellA = 0, cellB = (1 * 2 + 0) * 2 + 0;  // groups of cells (0,0,0) and (1,0,0)

  ComputeChainFactors(s);
  // Point weight 0.25 times DataScale 3 gives 0.75.
  EXPECT_FLOAT_EQ(s.Inversion.PointWeight[0][1], 0.75f);
  // With the linear transform the factor is the group weight 0.5 over ModelScale 2.
  EXPECT_FLOAT_EQ(s.Inversion.GroupChainFactor[0][cellA], 0.5f / 2.0f);

  s.LogNormOn = true;
  ComputeChainFactors(s);
  // With LogNormOn, cell A (value 0, threshold 1) gets ln 10 / 2 x 0.5, and cell B (value -0.2)
  // gets (0.4 + 1.0) times that.
  EXPECT_FLOAT_EQ(s.Inversion.GroupChainFactor[0][cellA], static_cast<float>(2.302585 / 2.0 * 0.5));
  EXPECT_FLOAT_EQ(s.Inversion.GroupChainFactor[0][cellB], static_cast<float>((0.4 + 1.0) * 2.302585 / 2.0 * 0.5));

  s.LimitBased = true;
  // With LimitBased set, cell B's factor becomes this transform's derivative at -0.4, still over
  // ModelScale and times the group weight.
  SetupParamTransform(s.Inversion.FieldTransform[0], -1.0, 1.0, false, 1.0);
  ComputeChainFactors(s);
  EXPECT_FLOAT_EQ(s.Inversion.GroupChainFactor[0][cellB],
                  static_cast<float>(ParamTransformDerivative(-0.4, s.Inversion.FieldTransform[0]) / 2.0 * 0.5));
}

TEST(GroupScalingTest, WeightedResidual) {
  EngineState s = ScalingState(3);
  s.Inversion.DataScale[0] = 0.5;
  s.FieldPoints[0] = {datapoint{0, 0, 4.0, 1.0, 0, 0, 2.0, 0}, datapoint{0, 0, MissingValue, 7.0, 0, 0, 0.0, 0},
                      datapoint{0, 0, -1.0, 1.0, 0, 0, 1.0, 0}};
  // The expected values fit (4 - 1) x 2 x 0.5 = 3 and (-1 - 1) x 1 x 0.5 = -1, and the missing
  // point gives 0.
  ComputeWeightedResidual(s);
  ASSERT_EQ(s.Inversion.WeightedResidual[0].size(), 3u);
  EXPECT_FLOAT_EQ(s.Inversion.WeightedResidual[0][0], 3.0f);
  EXPECT_FLOAT_EQ(s.Inversion.WeightedResidual[0][1], 0.0f);
  EXPECT_FLOAT_EQ(s.Inversion.WeightedResidual[0][2], -1.0f);
}

}  // namespace
}  // namespace engine
