#pragma once
// Random test systems with fixed seeds and conversions to Eigen, the independent reference.

#include <Eigen/Dense>
#include <random>

#include "numerics/arrays.h"

namespace pelvanor::testing {

inline Eigen::MatrixXd ToEigen(const ararofdoubleM& a) {
  Eigen::MatrixXd m(a.size(), a.empty() ? 0 : a[0].size());
  for (Eigen::Index i = 0; i < m.rows(); ++i)
    for (Eigen::Index j = 0; j < m.cols(); ++j) m(i, j) = a[i][j];
  return m;
}

inline Eigen::VectorXd ToEigen(const arofdoubleM& v) { return Eigen::Map<const Eigen::VectorXd>(v.data(), v.size()); }

inline ararofdoubleM FromEigen(const Eigen::MatrixXd& m) {
  ararofdoubleM a(m.rows(), arofdoubleM(m.cols()));
  for (Eigen::Index i = 0; i < m.rows(); ++i)
    for (Eigen::Index j = 0; j < m.cols(); ++j) a[i][j] = m(i, j);
  return a;
}

inline arofdoubleM FromEigen(const Eigen::VectorXd& v) { return arofdoubleM(v.data(), v.data() + v.size()); }

// Entries uniform in [-1, 1].
inline Eigen::MatrixXd RandomMatrix(int rows, int cols, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Eigen::MatrixXd m(rows, cols);
  for (Eigen::Index i = 0; i < m.rows(); ++i)
    for (Eigen::Index j = 0; j < m.cols(); ++j) m(i, j) = u(random);
  return m;
}

inline Eigen::VectorXd RandomVector(int n, unsigned seed) { return RandomMatrix(n, 1, seed).col(0); }

// Random entries plus n on the diagonal: non-symmetric and well conditioned.
inline Eigen::MatrixXd DiagonallyDominant(int n, unsigned seed) {
  Eigen::MatrixXd m = RandomMatrix(n, n, seed);
  m.diagonal().array() += n;
  return m;
}

// Symmetric positive definite R R^T / n + I, eigenvalues between 1 and about 2.4.
inline Eigen::MatrixXd WellConditionedSpd(int n, unsigned seed) {
  const Eigen::MatrixXd r = RandomMatrix(n, n, seed);
  Eigen::MatrixXd m = r * r.transpose() / n;
  m.diagonal().array() += 1.0;
  return m;
}

// A rows x cols matrix of the given rank.
inline Eigen::MatrixXd RankDeficient(int rows, int cols, int rank, unsigned seed) {
  return RandomMatrix(rows, rank, seed) * RandomMatrix(rank, cols, seed + 1);
}

}  // namespace pelvanor::testing
