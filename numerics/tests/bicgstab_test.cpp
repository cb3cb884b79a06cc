/*
 * Tests the BiCGStab solvers against reference solutions from Eigen. It covers square systems and
 * least squares through the normal equations, with one worker and with a pool whose results must
 * agree. It also covers trivial and refused inputs, the progress and continue prompts, and the
 * rule that the best iterate seen is returned.
 */
#include "numerics/bicgstab.h"

#include <gtest/gtest.h>

#include "test_matrices.h"

namespace pelvanor {
namespace {

using namespace pelvanor::testing;

double RelativeResidual(const Eigen::MatrixXd& m, const arofdoubleM& x, const Eigen::VectorXd& b) {
  // Squared ratio of norms, so a limit of 1e-7 means a residual of about 3e-4 times |b|.
  return (m * ToEigen(x) - b).squaredNorm() / b.squaredNorm();
}

TEST(BiCGStab, SquareSystemMatchesEigenPooledAndSerial) {
  const int n = 200;
  const Eigen::MatrixXd m = DiagonallyDominant(n, 71);
  const Eigen::VectorXd b = RandomVector(n, 72);
  const Eigen::VectorXd expected = m.partialPivLu().solve(b);
  const ararofdoubleM a = FromEigen(m);
  arofdoubleM pooled, serial;
  for (int workers : {1, 3}) {
    BiCGStabState state;
    state.WorkerCount = workers;
    // One worker fills serial and three workers fill pooled; the two are compared after the loop.
    arofdoubleM& x = workers == 1 ? serial : pooled;
    ASSERT_TRUE(SolveBiCGStab(state, a, FromEigen(b), x, 100));
    EXPECT_LT(RelativeResidual(m, x, b), 1e-7);
    EXPECT_LT((ToEigen(x) - expected).norm(), 1e-3 * expected.norm());
  }
  // Pool and serial results may differ by rounding, so they are compared to a relative 1e-9
  // instead of exactly.
  EXPECT_LT((ToEigen(pooled) - ToEigen(serial)).norm(), 1e-9 * expected.norm());
}

TEST(BiCGStab, IdentityReturnsTheRightHandSide) {
  const ararofdoubleM identity{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int workers : {1, 2}) {
    BiCGStabState state;
    state.WorkerCount = workers;
    arofdoubleM x;
    ASSERT_TRUE(SolveBiCGStab(state, identity, {1, -2, 3}, x, 10));
    EXPECT_EQ(x, (arofdoubleM{1, -2, 3}));
    x = {4, 5, 6};
    ASSERT_TRUE(SolveNormalBiCGStab(state, identity, x, x, 10));  // the output may be b itself
    EXPECT_EQ(x, (arofdoubleM{4, 5, 6}));
  }
}

TEST(BiCGStab, ZeroRightHandSideAndZeroMatrixGiveZero) {
  BiCGStabState state;
  // SolverProgress is preset to 37 to show that the square solve with zero b leaves it alone,
  // while the normal-equation solve resets it to 0.
  state.SolverProgress = 37;
  arofdoubleM x{9};
  ASSERT_TRUE(SolveBiCGStab(state, {{1, 2}, {3, 4}}, {0, 0}, x, 10));
  EXPECT_EQ(x, (arofdoubleM{0, 0}));
  EXPECT_EQ(state.SolverProgress, 37);
  ASSERT_TRUE(SolveNormalBiCGStab(state, {{1, 2}, {3, 4}, {5, 6}}, {0, 0, 0}, x, 10));
  EXPECT_EQ(x, (arofdoubleM{0, 0}));
  EXPECT_EQ(state.SolverProgress, 0);
  // A zero matrix with nonzero b still succeeds, giving all zeros.
  ASSERT_TRUE(SolveBiCGStab(state, {{0, 0}, {0, 0}}, {1, 1}, x, 10));
  EXPECT_EQ(x, (arofdoubleM{0, 0}));
  // A ragged matrix, and a b shorter than the row count, are refused.
  EXPECT_FALSE(SolveBiCGStab(state, {{1, 2}, {3}}, {1, 1}, x, 10));
  EXPECT_FALSE(SolveNormalBiCGStab(state, {{1, 2}, {3, 4}}, {1}, x, 10));
}

TEST(BiCGStab, NormalEquationsGiveLeastSquaresOnFullAndDeficientRank) {
  struct Case {
    int rank;
    unsigned seed;
  };
  for (const Case c : {Case{30, 81}, Case{12, 82}}) {
    SCOPED_TRACE(c.rank);
    // Rank 30 uses a full random 90 x 30 matrix; rank 12 uses a deficient one, whose normal
    // equations are singular.
    const Eigen::MatrixXd m = c.rank == 30 ? RandomMatrix(90, 30, c.seed) : RankDeficient(90, 30, c.rank, c.seed);
    const Eigen::VectorXd b = RandomVector(90, c.seed + 1);
    // A complete orthogonal decomposition gives the minimum-norm least-squares solution as the
    // reference.
    const Eigen::VectorXd best = m.completeOrthogonalDecomposition().solve(b);
    for (int workers : {1, 4}) {
      BiCGStabState state;
      state.WorkerCount = workers;
      arofdoubleM x;
      ASSERT_TRUE(SolveNormalBiCGStab(state, FromEigen(m), FromEigen(b), x, 200));
      ASSERT_EQ(x.size(), 30u);
      // The gradient A^T (A x - b) nearly vanishes, relative to A^T b.
      const Eigen::VectorXd gradient = m.transpose() * (m * ToEigen(x) - b);
      EXPECT_LT(gradient.squaredNorm() / (m.transpose() * b).squaredNorm(), 1e-7);
      EXPECT_NEAR((m * ToEigen(x) - b).norm(), (m * best - b).norm(), 1e-6 * b.norm());
      // Started from zero, the iterates stay in the row space: the minimum-norm solution.
      EXPECT_LT((ToEigen(x) - best).norm(), 1e-3 * best.norm());
    }
  }
}

// Columns scaled over three decades: far from converged after a few iterations.
Eigen::MatrixXd Stiff(int rows, int cols, unsigned seed) {
  Eigen::MatrixXd m = RandomMatrix(rows, cols, seed);
  // Column j is scaled by 1000^(j / cols); for example, the last of 50 columns by 1000^0.98, about
  // 870.
  for (int j = 0; j < cols; ++j) m.col(j) *= std::pow(1000.0, static_cast<double>(j) / cols);
  return m;
}

TEST(BiCGStab, NormalFormAsksBeforeTheLimitAndYesDoublesIt) {
  const Eigen::MatrixXd m = Stiff(120, 50, 91);
  const Eigen::VectorXd b = RandomVector(120, 92);
  for (int workers : {1, 2}) {
    BiCGStabState state;
    state.WorkerCount = workers;
    std::vector<int> progress;
    std::vector<std::string> questions;
    state.OnProgress = [&](int percent) { progress.push_back(percent); };
    state.AskContinue = [&](const std::string& question) {
      questions.push_back(question);
      // Yes to the first question, no to the second.
      return questions.size() == 1;
    };
    arofdoubleM x;
    ASSERT_TRUE(SolveNormalBiCGStab(state, FromEigen(m), FromEigen(b), x, 3));
    ASSERT_EQ(questions.size(), 2u);  // after iterations 2 and 5
    // With limit 3, progress is iteration over limit: 33 and 67 after iterations 1 and 2. The
    // limit then doubles to 6, giving 50, 67 and 83 for iterations 3 to 5, and 100 once the second
    // answer stops the solve.
    EXPECT_EQ(progress, (std::vector<int>{33, 67, 50, 67, 83, 100}));
    EXPECT_EQ(questions[0].rfind("Desired accuracy level have not achieved ", 0), 0u);
    EXPECT_TRUE(questions[0].ends_with(" continue calculation? "));
    EXPECT_EQ(state.SolverProgress, 100);
  }
}

TEST(BiCGStab, ReturnsTheBestIterateSeen) {
  // A random non-symmetric system, whose residuals do not fall monotonically.
  const int n = 40;
  const Eigen::MatrixXd m = RandomMatrix(n, n, 101);
  const Eigen::VectorXd b = RandomVector(n, 102);
  const ararofdoubleM a = FromEigen(m);
  // The search starts from 1e30, so the zero start vector never wins.
  double previous = 1e30;
  // Each limit is a fresh solve from zero. The residual returned must not exceed the smallest one
  // seen with any smaller limit, within a relative 1e-6.
  for (int limit = 1; limit <= 25; ++limit) {
    BiCGStabState state;
    state.WorkerCount = 1;
    arofdoubleM x;
    ASSERT_TRUE(SolveBiCGStab(state, a, FromEigen(b), x, limit));
    const double ratio = RelativeResidual(m, x, b);
    // More iterations never return a worse iterate, although the residuals of this system rise
    // and fall.
    EXPECT_LE(ratio, previous * (1 + 1e-6)) << limit;
    previous = std::min(previous, ratio);
  }
}

}  // namespace
}  // namespace pelvanor
