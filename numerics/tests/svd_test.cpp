/*
 * Checks the SVD helpers against Eigen as the reference. DecomposeSVD must rebuild each matrix
 * with orthonormal V and non-negative singular values, and it must reject shapes it cannot
 * decompose. SolveSVD must give the minimum-norm least-squares solution, even when x and b are the
 * same vector, and SubstituteSVD must skip zero singular values.
 */
#include "numerics/svd.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "test_matrices.h"

namespace pelvanor {
namespace {

using namespace pelvanor::testing;

TEST(Svd, DecompositionMatchesEigenOnRandomMatrices) {
  struct Case {
    int rows, cols;
    unsigned seed;
  };
  const Case cases[] = {{8, 5, 1}, {30, 30, 2}, {60, 17, 3}, {5, 1, 4}, {40, 40, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rows << "x" << c.cols);
    // Seed 5 gives a 40 by 40 matrix of rank 12.
    const Eigen::MatrixXd reference = c.seed == 5 ? RankDeficient(c.rows, c.cols, 12, c.seed)
                                                  : RandomMatrix(c.rows, c.cols, c.seed);
    ararofdoubleM a = FromEigen(reference);
    arofdoubleM w;
    ararofdoubleM v;
    ASSERT_TRUE(DecomposeSVD(a, w, v));
    ASSERT_EQ(w.size(), static_cast<size_t>(c.cols));
    // DecomposeSVD overwrites a with U, so its contents are read back as u.
    const Eigen::MatrixXd u = ToEigen(a), vm = ToEigen(v);
    const Eigen::VectorXd wv = ToEigen(w);
    EXPECT_LT((u * wv.asDiagonal() * vm.transpose() - reference).norm(), 1e-12 * reference.norm());
    EXPECT_LT((vm.transpose() * vm - Eigen::MatrixXd::Identity(c.cols, c.cols)).norm(), 1e-12);
    EXPECT_GE(wv.minCoeff(), 0.0);
    // The singular values come back in no set order, so they are sorted descending to match
    // Eigen's order.
    arofdoubleM sorted = w;
    std::sort(sorted.rbegin(), sorted.rend());
    const Eigen::VectorXd expected = Eigen::JacobiSVD<Eigen::MatrixXd>(reference).singularValues();
    EXPECT_LT((ToEigen(sorted) - expected).norm(), 1e-12 * expected(0));
  }
}

TEST(Svd, NegativeDiagonalGivesItsMagnitudeAndNegatedColumn) {
  ararofdoubleM a{{2, 0, 0}, {0, -3, 0}, {0, 0, 1}};
  arofdoubleM w;
  ararofdoubleM v;
  ASSERT_TRUE(DecomposeSVD(a, w, v));
  const auto k = std::find_if(w.begin(), w.end(), [](double s) { return std::fabs(s - 3.0) < 1e-14; }) - w.begin();
  ASSERT_LT(k, 3);
  // A = U diag(w) V^T with U's column and V's column of opposite signs along y.
  EXPECT_NEAR(a[1][k] * v[1][k], -1.0, 1e-14);
}

TEST(Svd, RejectsShapesItCannotDecompose) {
  ararofdoubleM wide{{1, 2, 3}, {4, 5, 6}}, ragged{{1, 2}, {3}};
  arofdoubleM w{9};
  ararofdoubleM v;
  // Both calls must fail with w and the input left as they were: the wide one has more columns
  // than rows, and the ragged one has unequal rows.
  EXPECT_FALSE(DecomposeSVD(wide, w, v));
  EXPECT_FALSE(DecomposeSVD(ragged, w, v));
  EXPECT_EQ(w, arofdoubleM{9});
  EXPECT_EQ(wide[0][0], 1);
}

TEST(Svd, SolveGivesMinimumNormLeastSquaresOnRankDeficientSystems) {
  arofdoubleM x;
  // Both rows ask x0 + 2 x1 to equal 1 and 3, so least squares settles on 2. The shortest such x
  // is t (1, 2) with 5t = 2, giving (0.4, 0.8).
  ASSERT_TRUE(SolveSVD({{1, 2}, {1, 2}}, {1, 3}, x, 1e-8));
  EXPECT_NEAR(x[0], 0.4, 1e-14);
  EXPECT_NEAR(x[1], 0.8, 1e-14);

  for (unsigned seed : {11u, 12u, 13u}) {
    // Seed 11 gives a full-rank system, and the other seeds give rank 15 of 25.
    const int n = 25, rank = seed == 11 ? n : 15;
    const Eigen::MatrixXd m = rank == n ? DiagonallyDominant(n, seed) : RankDeficient(n, n, rank, seed);
    const Eigen::VectorXd b = RandomVector(n, seed + 7);
    const ararofdoubleM a = FromEigen(m);
    ASSERT_TRUE(SolveSVD(a, FromEigen(b), x, 1e-8));
    const Eigen::VectorXd expected = m.completeOrthogonalDecomposition().solve(b);
    EXPECT_LT((ToEigen(x) - expected).norm(), 1e-9 * expected.norm()) << "seed " << seed;
    EXPECT_EQ(a, FromEigen(m));  // the input is not changed
  }
}

TEST(Svd, SolutionMayOverwriteTheRightHandSide) {
  const Eigen::MatrixXd m = DiagonallyDominant(6, 14);
  const Eigen::VectorXd b = RandomVector(6, 15);
  arofdoubleM x = FromEigen(b);
  // x is passed both as the right-hand side and as the result.
  ASSERT_TRUE(SolveSVD(FromEigen(m), x, x, 1e-30));
  EXPECT_LT((ToEigen(x) - m.partialPivLu().solve(b)).norm(), 1e-12);
}

TEST(Svd, SubstituteSkipsZeroSingularValues) {
  const ararofdoubleM u{{1, 0}, {0, 1}}, v{{1, 0}, {0, 1}};
  arofdoubleM x;
  // With identity U and V, x0 is 4 / 2 = 2. The zero singular value contributes nothing, so x1 is
  // 0 rather than 5 / 0.
  ASSERT_TRUE(SubstituteSVD(u, {2, 0}, v, x, {4, 5}));
  EXPECT_EQ(x, (arofdoubleM{2, 0}));
}

}  // namespace
}  // namespace pelvanor
