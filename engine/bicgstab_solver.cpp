#include "engine/bicgstab_solver.h"

#include "engine/vector_kernels.h"

namespace engine {
namespace {

constexpr double kNoBest = 1e30;
constexpr int kIterationsBeforeConvergence = 10;
constexpr double kResidualPerUnknownFloor = 1e-12;

double Dot(const arofsinglem& a, const arofsinglem& b) { return static_cast<double>(VecDot(a, b)); }

}  // namespace

SolverReport SolveUpdateEquations(const UpdateOperator& A, const arofsinglem& b, arofsinglem& x, int limit,
                                  double tolerance) {
  SolverReport report;
  const std::size_t n = b.size();
  arofsinglem r = b, xk(n, 0.0f), v(n, 0.0f), t(n, 0.0f), p = b;
  const arofsinglem& rHat = b;
  arofsinglem best(n, 0.0f);
  double bestRelative = kNoBest;
  const double bb = static_cast<double>(VecNormSq(b));
  if (bb == 0.0) {
    report.end = SolverEnd::ZeroRightHandSide;
    x = best;
    return report;
  }
  const auto apply = [&](const arofsinglem& in, arofsinglem& out) {
    A(in, out);
    out.resize(n);
    ++report.operatorApplications;
  };
  while (report.iterations < limit) {
    ++report.iterations;
    apply(p, v);
    const double rho = Dot(rHat, r);
    const double alpha = rho / Dot(rHat, v);
    VecAxpy(r, v, static_cast<float>(-alpha));  // r now holds s
    apply(r, t);
    const double tt = static_cast<double>(VecNormSq(t));
    if (tt == 0.0) {
      report.end = SolverEnd::Breakdown;
      break;
    }
    const double omega = Dot(t, r) / tt;
    VecAxpy(xk, p, static_cast<float>(alpha));
    VecAxpy(xk, r, static_cast<float>(omega));
    VecAxpy(r, t, static_cast<float>(-omega));
    if (rho == 0.0 || omega == 0.0) {
      report.end = SolverEnd::Breakdown;
      break;
    }
    const double beta = (Dot(rHat, r) / rho) * (alpha / omega);
    VecAxpy(p, v, static_cast<float>(-omega));
    VecScale(p, static_cast<float>(beta));
    VecAdd(p, r);
    const double rr = static_cast<double>(VecNormSq(r));
    const double relative = rr / bb;
    if ((relative <= tolerance || rr / static_cast<double>(n) < kResidualPerUnknownFloor) &&
        report.iterations > kIterationsBeforeConvergence) {
      report.end = SolverEnd::Converged;
      break;
    }
    if (relative < bestRelative) {
      bestRelative = relative;
      best = xk;
    }
  }
  x = best;
  return report;
}

}  // namespace engine
