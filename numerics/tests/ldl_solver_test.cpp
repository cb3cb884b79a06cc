/*
 * Checks the LDLᵀ solver against Eigen, serially and with a worker pool. The factor is written
 * into the strict lower triangle of the caller's matrix, and the reciprocals of D go into the
 * state. ResolveLDL reuses that factor for new right-hand sides. The tests also cover wrong
 * shapes, unknowns with a zero diagonal, and recreating and freeing the pool. State flags show
 * whether the last solve used the pool.
 */
#include "numerics/ldl_solver.h"

#include <gtest/gtest.h>

#include "numerics/numerics_state.h"
#include "test_matrices.h"

namespace pelvanor {
namespace {

using namespace pelvanor::testing;

double RelativeError(const arofdoubleM& x, const Eigen::VectorXd& expected) {
  return (ToEigen(x) - expected).norm() / expected.norm();
}

TEST(LdlSolver, SerialMatchesEigenAndKeepsUpperTriangle) {
  LDLState state;
  CreateLDLPool(state, 1);
  const int n = 60;
  const Eigen::MatrixXd m = WellConditionedSpd(n, 41);
  const Eigen::VectorXd b = RandomVector(n, 42);
  ararofdoubleM a = FromEigen(m);
  arofdoubleM x;
  // A one-worker pool keeps the solve serial, which the pooled flag confirms.
  ASSERT_TRUE(SolveLDL(state, a, FromEigen(b), x));
  EXPECT_FALSE(state.LastSolvePooled);
  const Eigen::VectorXd expected = m.ldlt().solve(b);
  EXPECT_LT(RelativeError(x, expected), 1e-12);
  // Only the strict lower triangle is overwritten. The diagonal and everything above it keep the
  // input values.
  for (int i = 0; i < n; ++i)
    for (int j = i; j < n; ++j) ASSERT_EQ(a[i][j], m(i, j));
  // The factor is L: L D L^T rebuilds the matrix.
  Eigen::MatrixXd l = Eigen::MatrixXd::Identity(n, n);
  Eigen::VectorXd d(n);
  for (int i = 0; i < n; ++i) {
    // InversePivots holds 1/D, so D is rebuilt as its reciprocal, and L gets a unit diagonal below
    // which lie the stored entries.
    d(i) = 1.0 / state.InversePivots[i];
    for (int j = 0; j < i; ++j) l(i, j) = a[i][j];
  }
  EXPECT_LT((l * d.asDiagonal() * l.transpose() - m).norm(), 1e-12 * m.norm());
  // Another right-hand side with the same factor.
  const Eigen::VectorXd b2 = RandomVector(n, 43);
  // ResolveLDL needs no matrix. It uses the factor and pivots kept from the last SolveLDL.
  ASSERT_TRUE(ResolveLDL(state, FromEigen(b2), x));
  EXPECT_LT(RelativeError(x, m.ldlt().solve(b2)), 1e-12);
  // The solution may overwrite the right-hand side.
  arofdoubleM inPlace = FromEigen(b2);
  ASSERT_TRUE(ResolveLDL(state, inPlace, inPlace));
  EXPECT_LT(RelativeError(inPlace, m.ldlt().solve(b2)), 1e-12);
  // A second factorisation of the same matrix gives the same result.
  arofdoubleM again;
  // `a` now holds L below the diagonal, yet the answer is unchanged. So a refactorisation reads
  // only the diagonal and upper triangle.
  ASSERT_TRUE(SolveLDL(state, a, FromEigen(b), again));
  EXPECT_LT(RelativeError(again, expected), 1e-12);
}

TEST(LdlSolver, DropsUnknownsWithZeroDiagonal) {
  LDLState state;
  arofdoubleM x;
  ararofdoubleM one{{4}};
  ASSERT_TRUE(SolveLDL(state, one, {2}, x));
  EXPECT_EQ(x, arofdoubleM{0.5});
  ararofdoubleM zero{{0}};
  // A zero pivot does not fail the solve: that unknown is set to 0, as 0·x = 2 shows.
  ASSERT_TRUE(SolveLDL(state, zero, {2}, x));
  EXPECT_EQ(x, arofdoubleM{0});

  // Zero row and column k: x[k] = 0 and the rest solves the remaining system.
  const int n = 30, k = 11;
  Eigen::MatrixXd m = WellConditionedSpd(n, 44);
  // Zeroing both row and column k leaves the other equations independent of x[k], so they form a
  // smaller system on their own.
  m.row(k).setZero();
  m.col(k).setZero();
  const Eigen::VectorXd b = RandomVector(n, 45);
  ararofdoubleM a = FromEigen(m);
  ASSERT_TRUE(SolveLDL(state, a, FromEigen(b), x));
  EXPECT_EQ(x[k], 0.0);
  Eigen::MatrixXd reduced(n - 1, n - 1);
  Eigen::VectorXd rb(n - 1);
  // Builds that system by copying every row and column except k, keeping their order.
  for (int i = 0, ri = 0; i < n; ++i) {
    if (i == k) continue;
    rb(ri) = b(i);
    for (int j = 0, rj = 0; j < n; ++j)
      if (j != k) reduced(ri, rj++) = m(i, j);
    ++ri;
  }
  const Eigen::VectorXd expected = reduced.ldlt().solve(rb);
  for (int i = 0, ri = 0; i < n; ++i)
    if (i != k) {
      EXPECT_NEAR(x[i], expected(ri++), 1e-12);
    }
}

TEST(LdlSolver, RejectsSystemsOfWrongShape) {
  LDLState state;
  ararofdoubleM ragged{{1, 0}, {0}};
  arofdoubleM x{5};
  // A row shorter than the matrix's size is refused before any factoring.
  EXPECT_FALSE(SolveLDL(state, ragged, {1, 1}, x));
  ararofdoubleM square{{1, 0}, {0, 1}};
  EXPECT_FALSE(SolveLDL(state, square, {1}, x));
  // Both refused calls leave `x` as it was.
  EXPECT_EQ(x, arofdoubleM{5});
  // A fresh state has no factor, so a resolve is refused.
  EXPECT_FALSE(ResolveLDL(state, {1, 1}, x));
}

// The pooled factorisation of a large system, with more workers than this machine may have.
TEST(LdlSolver, PooledFactorisationMatchesSerialAndEigen) {
  struct Case {
    int n, workers;
  };
  const Case cases[] = {{500, 4}, {501, 2}, {1037, 3}, {1200, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.n << " rows, " << c.workers << " workers");
    const Eigen::MatrixXd m = WellConditionedSpd(c.n, 50 + c.n);
    const Eigen::VectorXd b = RandomVector(c.n, 51);
    LDLState pooled, serial;
    CreateLDLPool(pooled, c.workers);
    CreateLDLPool(serial, 1);
    ararofdoubleM a = FromEigen(m), a2 = a;
    arofdoubleM x, xs;
    ASSERT_TRUE(SolveLDL(pooled, a, FromEigen(b), x));
    ASSERT_TRUE(SolveLDL(serial, a2, FromEigen(b), xs));
    // With several workers, 500 rows stays serial and 501 rows or more is pooled.
    EXPECT_EQ(pooled.LastSolvePooled, c.n >= 501);
    if (c.n == 501) {
      EXPECT_EQ(pooled.LeadingRows, 31);  // B = 235 blocks of 2 rows, 470 jobs
    }
    // Pooled and serial results may differ by rounding, so they are compared with a tolerance
    // rather than for equality.
    EXPECT_LT(RelativeError(x, ToEigen(xs)), 1e-11);
    EXPECT_LT(RelativeError(x, m.ldlt().solve(b)), 1e-10);
  }
}

TEST(LdlSolver, PoolCanBeRecreatedAndFreedRepeatedly) {
  NumericsState numerics;
  LDLState& state = numerics.LDL;
  const Eigen::MatrixXd m = WellConditionedSpd(520, 60);
  const Eigen::VectorXd b = RandomVector(520, 61);
  for (int round = 0; round < 3; ++round) {
    // Each round makes a new pool of 2, 3 and then 4 workers on the same state without freeing it
    // first. At 520 rows the solve is pooled each time.
    CreateLDLPool(state, 2 + round);
    ararofdoubleM a = FromEigen(m);
    arofdoubleM x;
    ASSERT_TRUE(SolveLDL(state, a, FromEigen(b), x));
    ASSERT_TRUE(state.LastSolvePooled);
    EXPECT_LT(RelativeError(x, m.ldlt().solve(b)), 1e-10);
  }
  FreeLDLPool(state);
  // Freeing clears the workers pointer, so the pool is not used again.
  EXPECT_EQ(state.Workers, nullptr);
}

}  // namespace
}  // namespace pelvanor
