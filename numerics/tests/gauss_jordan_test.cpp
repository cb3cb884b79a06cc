/*
 * Checks SolveGaussJordan on random, identity, zero-diagonal and singular systems, comparing
 * against Eigen or hand-computed answers. A successful call leaves the solution in both `x` and
 * the right-hand side and overwrites the matrix with its inverse. On a singular system it returns
 * false and fills `x` with zeros past what was already there.
 */
#include "numerics/gauss_jordan.h"

#include <gtest/gtest.h>

#include "test_matrices.h"

namespace pelvanor {
namespace {

using namespace pelvanor::testing;

TEST(GaussJordan, InverseAndSolutionMatchEigen) {
  for (unsigned seed : {21u, 22u, 23u}) {
    // Sizes 4, 13 and 22 for seeds 21, 22 and 23, so one small system and two larger ones are
    // inverted.
    const int n = 4 + 9 * static_cast<int>(seed - 21);
    const Eigen::MatrixXd m = RandomMatrix(n, n, seed);  // general, pivoting needed
    const Eigen::VectorXd b = RandomVector(n, seed + 100);
    ararofdoubleM a = FromEigen(m);
    arofdoubleM rhs = FromEigen(b), x;
    // The tolerances are relative to the norms of the expected solution and inverse, so they hold
    // whatever the matrix's scale.
    ASSERT_TRUE(SolveGaussJordan(a, rhs, x));
    const Eigen::VectorXd expected = m.partialPivLu().solve(b);
    EXPECT_LT((ToEigen(x) - expected).norm(), 1e-10 * expected.norm()) << seed;
    EXPECT_LT((ToEigen(rhs) - expected).norm(), 1e-10 * expected.norm()) << seed;
    EXPECT_LT((ToEigen(a) - m.inverse()).norm(), 1e-10 * m.inverse().norm()) << seed;
  }
}

TEST(GaussJordan, IdentityAndZeroDiagonal) {
  ararofdoubleM identity{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const ararofdoubleM unchanged = identity;
  arofdoubleM b{1, 2, 3}, x;
  ASSERT_TRUE(SolveGaussJordan(identity, b, x));
  EXPECT_EQ(identity, unchanged);
  EXPECT_EQ(x, (arofdoubleM{1, 2, 3}));

  // Both diagonal entries are zero, so the rows must be swapped. With b = {4, 9}, 3·x0 = 9 and
  // 2·x1 = 4 give x = {3, 2}, and the inverse is {{0, 1/3}, {1/2, 0}}.
  ararofdoubleM swap{{0, 2}, {3, 0}};
  b = {4, 9};
  ASSERT_TRUE(SolveGaussJordan(swap, b, x));
  EXPECT_NEAR(x[0], 3, 1e-15);
  EXPECT_NEAR(x[1], 2, 1e-15);
  EXPECT_NEAR(swap[0][1], 1.0 / 3, 1e-15);
  EXPECT_NEAR(swap[1][0], 0.5, 1e-15);
}

TEST(GaussJordan, SingularStopsAtTheZeroPivot) {
  ararofdoubleM a{{1, 0, 2}, {3, 0, 4}, {5, 0, 6}};  // zero column
  arofdoubleM b{1, 1, 1}, x{7};
  // The middle column is zero, so no pivot exists there. The call reports failure, and `x` ends as
  // {7, 0, 0}.
  EXPECT_FALSE(SolveGaussJordan(a, b, x));
  EXPECT_EQ(x, (arofdoubleM{7, 0, 0}));

  const Eigen::MatrixXd rankTwo = RankDeficient(3, 3, 2, 31);
  a = FromEigen(rankTwo);
  b = {1, 2, 3};
  arofdoubleM y;
  SolveGaussJordan(a, b, y);  // exact zero pivots are not guaranteed in floating point; no crash
  EXPECT_EQ(y.size(), 3u);
}

}  // namespace
}  // namespace pelvanor
