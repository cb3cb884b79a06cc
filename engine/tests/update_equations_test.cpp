// The update equations against the same system assembled densely (Eigen) from the matrix, the
// weights and the step factors, and their solution against a direct solve.

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include "engine/cell_groups.h"
#include "engine/group_products.h"
#include "engine/group_scaling.h"
#include "engine/smoothing_links.h"
#include "engine/smoothing_operator.h"
#include "engine/tests/inversion_fixture.h"
#include "engine/update_equations.h"

namespace engine {
namespace {

using namespace testing_support;

class UpdateEquationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state_ = GridState(CellPerGroup(3, 3, 2), 0.0);
    state_.ActiveField = 1;
    RandomMatrixAndPoints(state_, 12, 77);
    BuildGroupMembers(state_);
    BuildGroupRows(state_);
    ComputeScaleFactors(state_, TestPool());
    state_.NormedWeights = true;  // non-trivial group weights
    ComputeGroupWeights(state_, TestPool());
    ComputeChainFactors(state_);
    n_ = state_.Inversion.GroupCount;
    state_.Inversion.LimitStepFactor[1] = RandomVector(static_cast<std::size_t>(n_), 5, 0.3, 1.0);
  }

  // J = diag(w) Ggr diag(c): the data part of A is c' J^T J c' with c' the step factors.
  Eigen::MatrixXd GroupJacobian() const {
    const InversionState& inv = state_.Inversion;
    const auto& points = state_.FieldPoints[1];
    Eigen::MatrixXd J = Eigen::MatrixXd::Zero(static_cast<Eigen::Index>(points.size()), n_);
    for (int g = 0; g < n_; ++g)
      for (std::int32_t r : inv.GroupRows[g])
        for (std::size_t p = 0; p < points.size(); ++p)
          J(static_cast<Eigen::Index>(p), g) += static_cast<double>(state_.SensitivityMatrix[1][r][p]) *
                                                inv.PointWeight[1][p] * inv.GroupChainFactor[1][g];
    return J;
  }

  // The dense A for lambda with the identity as smoothing operator (methods 2 and 3).
  Eigen::MatrixXd DenseMarquardt(double lambda) const {
    const InversionState& inv = state_.Inversion;
    Eigen::VectorXd c = Eigen::VectorXd::Ones(n_), w(n_);
    for (int g = 0; g < n_; ++g) {
      if (state_.LimitBased) c[g] = inv.LimitStepFactor[1][g];
      w[g] = inv.GroupWeight[1][g];
    }
    const Eigen::MatrixXd J = GroupJacobian();
    Eigen::MatrixXd A = c.asDiagonal() * (J.transpose() * J) * c.asDiagonal();
    A += lambda * Eigen::MatrixXd((w.array() * c.array()).matrix().asDiagonal());
    return A;
  }

  EngineState state_;
  WorkerPool pool_{3};
  int n_ = 0;
};

TEST_F(UpdateEquationsTest, MarquardtOperatorMatchesTheDenseDampedNormalMatrix) {
  state_.Method = 2;
  state_.Inversion.SmoothingTermOn = false;
  const arofsinglem u = RandomVector(static_cast<std::size_t>(n_), 11);
  Eigen::VectorXd ue(n_);
  for (int g = 0; g < n_; ++g) ue[g] = u[static_cast<std::size_t>(g)];
  for (bool limitBased : {false, true}) {
    SCOPED_TRACE(limitBased);
    state_.LimitBased = limitBased;
    const Eigen::VectorXd expected = DenseMarquardt(0.7) * ue;
    arofsinglem v;
    ApplyUpdateOperator(state_, pool_, 0.7, u, v);
    ASSERT_EQ(v.size(), static_cast<std::size_t>(n_));
    for (int g = 0; g < n_; ++g) EXPECT_NEAR(v[g], expected[g], 1e-4 * (1 + expected.cwiseAbs().maxCoeff()));
  }
}

// With the smoothing term the operator is still the data part plus lambda S(u o GroupWeight); for
// the plain smoothness method S is symmetric, so the whole operator is (checked by u^T A v).
TEST_F(UpdateEquationsTest, SmoothnessOperatorIsSymmetricWithUnitGroupWeights) {
  state_.Method = 0;
  state_.NormType = 1;
  state_.NormedWeights = false;
  ComputeGroupWeights(state_, TestPool());
  ComputeChainFactors(state_);
  state_.Inversion.SideGroupFlags.assign(static_cast<std::size_t>(n_), 0);
  BuildSmoothingLinks(state_);
  state_.Inversion.GroupVector[1].assign(static_cast<std::size_t>(n_), 0.0f);
  state_.Inversion.ReferenceVector[1] = state_.Inversion.GroupVector[1];
  state_.Inversion.IterationStartVector[1] = state_.Inversion.GroupVector[1];
  BuildSmoothingOperator(state_, TestPool());
  const arofsinglem a = RandomVector(static_cast<std::size_t>(n_), 21), b = RandomVector(static_cast<std::size_t>(n_), 22);
  arofsinglem Aa, Ab;
  ApplyUpdateOperator(state_, pool_, 2.5, a, Aa);
  ApplyUpdateOperator(state_, pool_, 2.5, b, Ab);
  double bAa = 0, aAb = 0;
  for (int g = 0; g < n_; ++g) {
    bAa += static_cast<double>(b[g]) * Aa[g];
    aAb += static_cast<double>(a[g]) * Ab[g];
  }
  EXPECT_NEAR(bAa, aAb, 1e-4 * std::fabs(bAa));
}

TEST_F(UpdateEquationsTest, RightHandSideByMethod) {
  InversionState& inv = state_.Inversion;
  inv.DataGradient[1] = RandomVector(static_cast<std::size_t>(n_), 31);
  inv.SmoothingGradient[1] = RandomVector(static_cast<std::size_t>(n_), 32);
  const double lambda = 0.4;
  for (int method : {0, 1, 2, 3, 4})
    for (bool limitBased : {false, true})
      for (int normType : {0, 1}) {
        SCOPED_TRACE(std::to_string(method) + (limitBased ? " limit " : " ") + std::to_string(normType));
        state_.Method = method;
        state_.LimitBased = limitBased;
        state_.NormType = normType;
        BuildRightHandSide(state_, lambda);
        const arofsinglem& b = state_.InversionRun.RightHandSide[1];
        ASSERT_EQ(b.size(), static_cast<std::size_t>(n_));
        for (int i = 0; i < n_; ++i) {
          const double g = inv.DataGradient[1][i], G = inv.SmoothingGradient[1][i];
          const double c = limitBased ? inv.LimitStepFactor[1][i] : 1.0;
          double expected = g * c;
          if (method == 1 || method == 4) expected -= 0.5 * lambda * (limitBased && normType == 0 ? G / c : G);
          EXPECT_NEAR(b[i], expected, 1e-6);
        }
      }
}

// The solved update of a Marquardt step agrees with a direct solve of the dense system.
TEST_F(UpdateEquationsTest, SolvedUpdateMatchesDirectSolve) {
  state_.Method = 2;
  state_.Inversion.SmoothingTermOn = false;
  state_.LimitBased = true;
  const arofsinglem b = RandomVector(static_cast<std::size_t>(n_), 41);
  Eigen::VectorXd be(n_);
  for (int g = 0; g < n_; ++g) be[g] = b[static_cast<std::size_t>(g)];
  const Eigen::MatrixXd A = DenseMarquardt(1.5);
  const Eigen::VectorXd expected = A.partialPivLu().solve(be);
  arofsinglem x;
  SolveUpdateEquations(MakeUpdateOperator(state_, pool_, 1.5), b, x, 30, 1e-8);
  for (int g = 0; g < n_; ++g) EXPECT_NEAR(x[g], expected[g], 2e-3 * (1 + expected.cwiseAbs().maxCoeff()));
}

}  // namespace
}  // namespace engine
