// The update solver against a dense direct solve (Eigen) on small well-posed systems, and its
// documented edge cases.

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <random>
#include <set>
#include <string>

#include "engine/bicgstab_solver.h"

namespace engine {
namespace {

// A dense matrix as an operator, counting its products.
struct DenseOperator {
  Eigen::MatrixXd matrix;
  int* products;
  void operator()(const arofsinglem& in, arofsinglem& out) const {
    ++*products;
    Eigen::VectorXd x(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) x[static_cast<Eigen::Index>(i)] = in[i];
    const Eigen::VectorXd y = matrix * x;
    out.resize(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = static_cast<float>(y[static_cast<Eigen::Index>(i)]);
  }
};

arofsinglem ToSingles(const Eigen::VectorXd& v) {
  arofsinglem out(static_cast<std::size_t>(v.size()));
  for (Eigen::Index i = 0; i < v.size(); ++i) out[static_cast<std::size_t>(i)] = static_cast<float>(v[i]);
  return out;
}

// Systems of the kinds the inversion solves: damped normal matrices J^T J + lambda I (symmetric
// positive definite) and a non-symmetric diagonally dominant matrix.
Eigen::MatrixXd DampedNormal(int n, int rows, double lambda, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  Eigen::MatrixXd J(rows, n);
  for (Eigen::Index i = 0; i < J.size(); ++i) J.data()[i] = u(rng);
  return J.transpose() * J + lambda * Eigen::MatrixXd::Identity(n, n);
}

Eigen::MatrixXd DiagonallyDominant(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  Eigen::MatrixXd A(n, n);
  for (Eigen::Index i = 0; i < A.size(); ++i) A.data()[i] = u(rng);
  A += 2.0 * n * Eigen::MatrixXd::Identity(n, n);
  return A;
}

struct SystemCase {
  const char* name;
  Eigen::MatrixXd matrix;
};

TEST(BicgstabSolver, MatchesDenseDirectSolveOnWellPosedSystems) {
  const SystemCase cases[] = {
      {"2x2 normal", DampedNormal(2, 5, 0.5, 1)},
      {"3x3 normal", DampedNormal(3, 8, 0.2, 2)},
      {"12x12 normal", DampedNormal(12, 30, 1.0, 3)},
      {"40x40 normal", DampedNormal(40, 60, 5.0, 4)},
      {"6x6 non-symmetric", DiagonallyDominant(6, 5)},
      {"25x25 non-symmetric", DiagonallyDominant(25, 6)},
  };
  for (const SystemCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto n = c.matrix.rows();
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> u(-1, 1);
    Eigen::VectorXd b(n);
    for (Eigen::Index i = 0; i < n; ++i) b[i] = u(rng);
    const Eigen::VectorXd reference = c.matrix.partialPivLu().solve(b);

    int products = 0;
    arofsinglem x;
    const SolverReport report = SolveUpdateEquations(DenseOperator{c.matrix, &products}, ToSingles(b), x, 30, 1e-8);
    ASSERT_EQ(x.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(report.operatorApplications, products);
    EXPECT_EQ(products, 2 * report.iterations);
    for (Eigen::Index i = 0; i < n; ++i)
      EXPECT_NEAR(x[static_cast<std::size_t>(i)], reference[i], 2e-4 * (1 + reference.cwiseAbs().maxCoeff()));
  }
}

TEST(BicgstabSolver, ZeroRightHandSideReturnsZerosWithoutApplyingTheOperator) {
  int products = 0;
  arofsinglem x{5, 5, 5};
  const SolverReport report = SolveUpdateEquations(DenseOperator{DampedNormal(3, 5, 1, 7), &products}, arofsinglem(3, 0.0f), x, 30, 1e-8);
  EXPECT_EQ(products, 0);
  EXPECT_EQ(report.end, SolverEnd::ZeroRightHandSide);
  EXPECT_EQ(x, arofsinglem(3, 0.0f));
}

// With A = I the first update reaches s = 0, so t.t = 0 breaks down before anything is recorded.
TEST(BicgstabSolver, BreakdownInTheFirstIterationReturnsZeros) {
  int products = 0;
  arofsinglem x;
  const SolverReport report =
      SolveUpdateEquations(DenseOperator{Eigen::MatrixXd::Identity(4, 4), &products}, {1, 2, 3, 4}, x, 30, 1e-8);
  EXPECT_EQ(report.iterations, 1);
  EXPECT_EQ(report.end, SolverEnd::Breakdown);
  EXPECT_EQ(products, 2);
  EXPECT_EQ(x, arofsinglem(4, 0.0f));
}

// Well-conditioned systems converge long before the eleventh iteration, but the loop runs on until
// then unless it breaks down, and returns the best iterate recorded before the converged one.
TEST(BicgstabSolver, ConvergenceIsHonouredFromTheEleventhIteration) {
  int converged = 0;
  for (unsigned seed = 1; seed <= 20; ++seed) {
    int products = 0;
    const Eigen::MatrixXd A = DampedNormal(30, 40, 2.0, seed);
    const Eigen::VectorXd b = Eigen::VectorXd::LinSpaced(30, -1, 1);
    arofsinglem x;
    const SolverReport report = SolveUpdateEquations(DenseOperator{A, &products}, ToSingles(b), x, 30, 1e-8);
    ASSERT_NE(report.end, SolverEnd::IterationLimit) << seed;
    if (report.end == SolverEnd::Converged) {
      ++converged;
      EXPECT_GE(report.iterations, 11) << seed;
    }
    const Eigen::VectorXd reference = A.partialPivLu().solve(b);
    for (int i = 0; i < 30; ++i) EXPECT_NEAR(x[static_cast<std::size_t>(i)], reference[i], 1e-3) << seed;
  }
  EXPECT_GT(converged, 0);
}

TEST(BicgstabSolver, IterationLimitBoundsTheProducts) {
  int products = 0;
  arofsinglem x;
  const SolverReport report =
      SolveUpdateEquations(DenseOperator{DampedNormal(40, 20, 1e-3, 9), &products}, ToSingles(Eigen::VectorXd::Ones(40)),
                           x, 3, 1e-30);
  EXPECT_EQ(report.iterations, 3);
  EXPECT_EQ(report.end, SolverEnd::IterationLimit);
  EXPECT_EQ(products, 6);
  for (float v : x) EXPECT_TRUE(std::isfinite(v));
}

// A singular operator that gives NaN scalars leaves only finite, earlier recorded iterates.
TEST(BicgstabSolver, NaNScalarsNeverReplaceTheBestIterate) {
  int products = 0;
  arofsinglem x;
  SolveUpdateEquations(DenseOperator{Eigen::MatrixXd::Zero(3, 3), &products}, {1, 0, 0}, x, 30, 1e-8);
  EXPECT_EQ(x, arofsinglem(3, 0.0f));
}

// Systems solved together end as each one alone, bit for bit, whatever ends them (convergence,
// the limit, a zero right-hand side, a breakdown); a system that has ended is not given to the
// operator again.
TEST(BicgstabSolver, SystemsSolvedTogetherEndAsEachAlone) {
  const int n = 12;
  const SystemCase cases[] = {
      {"converging normal", DampedNormal(n, 30, 2.0, 11)},
      {"ill-conditioned normal", DampedNormal(n, 4, 1e-9, 12)},
      {"non-symmetric", DiagonallyDominant(n, 13)},
      {"zero right-hand side", DampedNormal(n, 20, 1.0, 14)},
      {"identity (breakdown)", Eigen::MatrixXd::Identity(n, n)},
      {"another converging normal", DampedNormal(n, 25, 0.5, 15)},
  };
  const std::size_t count = std::size(cases);
  std::vector<arofsinglem> b(count), together(count);
  std::vector<const arofsinglem*> bPointers;
  std::vector<arofsinglem*> xPointers;
  for (std::size_t j = 0; j < count; ++j) {
    b[j] = ToSingles(Eigen::VectorXd::LinSpaced(n, -1.0 - static_cast<double>(j), 2.0));
    if (std::string(cases[j].name) == "zero right-hand side") b[j].assign(n, 0.0f);
    bPointers.push_back(&b[j]);
    xPointers.push_back(&together[j]);
  }
  // Products per system as the operator sees them: an ended system given again would count more.
  std::vector<int> applications(count, 0);
  const BlockUpdateOperator block = [&](const std::vector<int>& systems, const std::vector<const arofsinglem*>& in,
                                        const std::vector<arofsinglem*>& out) {
    for (std::size_t i = 0; i < systems.size(); ++i) {
      const auto j = static_cast<std::size_t>(systems[i]);
      DenseOperator{cases[j].matrix, &applications[j]}(*in[i], *out[i]);
    }
  };
  const std::vector<SolverReport> reports = SolveUpdateEquationsTogether(block, bPointers, xPointers, 30, 1e-8);
  std::set<SolverEnd> ends;
  for (std::size_t j = 0; j < count; ++j) {
    SCOPED_TRACE(cases[j].name);
    int products = 0;
    arofsinglem alone;
    const SolverReport report = SolveUpdateEquations(DenseOperator{cases[j].matrix, &products}, b[j], alone, 30, 1e-8);
    EXPECT_EQ(together[j], alone);
    EXPECT_EQ(reports[j].iterations, report.iterations);
    EXPECT_EQ(reports[j].end, report.end);
    EXPECT_EQ(reports[j].operatorApplications, products);
    EXPECT_EQ(applications[j], products);
    ends.insert(report.end);
  }
  EXPECT_EQ(ends.size(), 4u) << "the table covers every way a solve ends";
}

}  // namespace
}  // namespace engine
