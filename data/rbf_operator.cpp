/*
 * Builds and solves the R ln R radial-basis system over chosen centres and gives its horizontal
 * gradient. FitRbf fills the kernel matrix from pairwise metric distances, keeps it in the fit and
 * solves it with the caller's LDLState. RefitRbf reuses that factor for new right-hand sides while
 * the solver still refers to this fit's matrix.
 */
#include "data/rbf_operator.h"

#include <cmath>
#include <utility>

#include "data/smoothing_operator.h"

namespace pelvanor::data {

double RbfMetric::Distance(double dx, double dy, double dz) const {
  const double x = Ax * dx, y = Ay * dy, z = Az * dz;
  return std::sqrt(Scale * (x * x + y * y + z * z + Shape * Shape));
}

bool FitRbf(const RbfPoints& points, std::vector<std::size_t> centres, const arofdoubleM& rhs, const RbfMetric& metric,
            LDLState& solver, RbfFit& fit) {
  const std::size_t c = centres.size();
  ararofdoubleM a(c, arofdoubleM(c));
  for (std::size_t i = 0; i < c; ++i) {
    const std::size_t p = centres[i];
    for (std::size_t j = 0; j < c; ++j) {
      const std::size_t q = centres[j];
      a[i][j] = RbfKernel(
          metric.Distance(points.X[p] - points.X[q], points.Y[p] - points.Y[q], points.Z[p] - points.Z[q]));
    }
  }
  fit.Centres = std::move(centres);
  fit.Matrix = std::move(a);
  fit.Weights.clear();
  // The matrix is moved into the fit before solving, so the solver works on fit.Matrix itself;
  // RefitRbf's address check depends on this.
  return SolveLDL(solver, fit.Matrix, rhs, fit.Weights);
}

bool RefitRbf(const LDLState& solver, const arofdoubleM& rhs, RbfFit& fit) {
  // When the solver's factor belongs to another matrix, this returns false and leaves the weights
  // untouched.
  return solver.FactoredMatrix == &fit.Matrix && ResolveLDL(solver, rhs, fit.Weights);
}

void RbfGradient(const RbfPoints& points, const RbfFit& fit, const RbfMetric& metric, std::size_t p, double& gx,
                 double& gy) {
  gx = gy = 0;
  // Since d phi / dR = ln R + 1 and dR / d dx = S ax^2 dx / R, each centre adds w (ln R + 1) S
  // ax^2 dx / R.
  const double sx = metric.Scale * metric.Ax * metric.Ax, sy = metric.Scale * metric.Ay * metric.Ay;
  for (std::size_t k = 0; k < fit.Centres.size(); ++k) {
    const std::size_t q = fit.Centres[k];
    const double dx = points.X[p] - points.X[q], dy = points.Y[p] - points.Y[q];
    const double r = metric.Distance(dx, dy, points.Z[p] - points.Z[q]);
    if (r <= 0) continue;  // the kernel's slope vanishes at R = 0 with its distance
    const double f = fit.Weights[k] * (std::log(r) + 1) / r;
    gx += f * sx * dx;
    gy += f * sy * dy;
  }
}

}  // namespace pelvanor::data
