/*
 * Runs BiCGSTAB on one or more systems in lock-step. Each Bicgstab object holds one system's
 * vectors and is stepped from outside through StartIteration, AfterFirstProduct and
 * AfterSecondProduct. Between those steps the caller applies the operator to FirstInput into
 * FirstProduct, and to the returned s into SecondProduct. SolveUpdateEquationsTogether gathers
 * those inputs from every running system, so each round costs two operator calls in total. The
 * single-system solve wraps its operator as a block of one.
 */
#include "engine/bicgstab_solver.h"

#include "engine/vector_kernels.h"

namespace engine {
namespace {

constexpr double kNoBest = 1e30;
constexpr int kIterationsBeforeConvergence = 10;
constexpr double kResidualPerUnknownFloor = 1e-12;

double Dot(const arofsinglem& a, const arofsinglem& b) { return static_cast<double>(VecDot(a, b)); }

// The iteration of one system, taken apart at its two products with A so that several systems can
// share them.
class Bicgstab {
 public:
  // rHat_ is bound to b itself, so b must outlive the object. r and p start as b because the
  // starting guess is zero, and a zero b ends the solve before any iteration.
  Bicgstab(const arofsinglem& b, int limit, double tolerance)
      : rHat_(b), r_(b), xk_(b.size(), 0.0f), v_(b.size(), 0.0f), t_(b.size(), 0.0f), p_(b),
        best_(b.size(), 0.0f), bb_(static_cast<double>(VecNormSq(b))), limit_(limit), tolerance_(tolerance) {
    if (bb_ == 0.0) Finish(SolverEnd::ZeroRightHandSide);
  }

  bool Running() const { return running_; }
  const SolverReport& Report() const { return report_; }
  const arofsinglem& Best() const { return best_; }

  // Starts an iteration: false when the limit is reached (the solve then ends); else the vector
  // A must be applied to (into FirstProduct()).
  bool StartIteration() {
    if (report_.iterations >= limit_) {
      Finish(SolverEnd::IterationLimit);
      return false;
    }
    ++report_.iterations;
    return true;
  }
  const arofsinglem& FirstInput() const { return p_; }
  arofsinglem& FirstProduct() { return v_; }

  // After v = A(p): forms s (in place of r), the input of the second product (into SecondProduct()).
  const arofsinglem& AfterFirstProduct() {
    // Product only resizes the output to the system length and counts the application; the
    // operator itself has already run.
    Product(v_);
    rho_ = Dot(rHat_, r_);
    alpha_ = rho_ / Dot(rHat_, v_);
    VecAxpy(r_, v_, static_cast<float>(-alpha_));  // r now holds s
    return r_;
  }
  arofsinglem& SecondProduct() { return t_; }

  // After t = A(s): ends the iteration, and the solve when it breaks down or converges.
  void AfterSecondProduct() {
    Product(t_);
    const double tt = static_cast<double>(VecNormSq(t_));
    if (tt == 0.0) return Finish(SolverEnd::Breakdown);
    const double omega = Dot(t_, r_) / tt;
    VecAxpy(xk_, p_, static_cast<float>(alpha_));
    VecAxpy(xk_, r_, static_cast<float>(omega));
    VecAxpy(r_, t_, static_cast<float>(-omega));
    // x and r are updated before this test, but a breakdown returns before best_ is touched, so
    // the recorded best stays the earlier one.
    if (rho_ == 0.0 || omega == 0.0) return Finish(SolverEnd::Breakdown);
    const double beta = (Dot(rHat_, r_) / rho_) * (alpha_ / omega);
    VecAxpy(p_, v_, static_cast<float>(-omega));
    VecScale(p_, static_cast<float>(beta));
    VecAdd(p_, r_);
    const double rr = static_cast<double>(VecNormSq(r_));
    const double relative = rr / bb_;
    // Iteration counts start at 1, so the first possible stop is the eleventh iteration; a
    // converged iterate returns here without being copied to best_.
    if ((relative <= tolerance_ || rr / static_cast<double>(r_.size()) < kResidualPerUnknownFloor) &&
        report_.iterations > kIterationsBeforeConvergence)
      return Finish(SolverEnd::Converged);
    // A NaN relative residual fails this comparison and is never recorded.
    if (relative < bestRelative_) {
      bestRelative_ = relative;
      best_ = xk_;
    }
  }

 private:
  void Product(arofsinglem& out) {
    out.resize(r_.size());
    ++report_.operatorApplications;
  }
  void Finish(SolverEnd end) {
    report_.end = end;
    running_ = false;
  }

  const arofsinglem& rHat_;
  arofsinglem r_, xk_, v_, t_, p_, best_;
  double bb_;
  double bestRelative_ = kNoBest;
  double rho_ = 0.0, alpha_ = 0.0;
  int limit_;
  double tolerance_;
  bool running_ = true;
  SolverReport report_;
};

}  // namespace

std::vector<SolverReport> SolveUpdateEquationsTogether(const BlockUpdateOperator& A,
                                                       const std::vector<const arofsinglem*>& b,
                                                       const std::vector<arofsinglem*>& x, int limit,
                                                       double tolerance) {
  std::vector<Bicgstab> systems;
  systems.reserve(b.size());
  for (const arofsinglem* rhs : b) systems.emplace_back(*rhs, limit, tolerance);
  for (;;) {
    std::vector<int> running;
    for (std::size_t j = 0; j < systems.size(); ++j)
      if (systems[j].Running() && systems[j].StartIteration()) running.push_back(static_cast<int>(j));
    if (running.empty()) break;
    std::vector<const arofsinglem*> in;
    std::vector<arofsinglem*> out;
    for (int j : running) {
      in.push_back(&systems[j].FirstInput());
      out.push_back(&systems[j].FirstProduct());
    }
    A(running, in, out);
    in.clear();
    out.clear();
    for (int j : running) {
      in.push_back(&systems[j].AfterFirstProduct());
      out.push_back(&systems[j].SecondProduct());
    }
    A(running, in, out);
    for (int j : running) systems[j].AfterSecondProduct();
  }
  std::vector<SolverReport> reports;
  for (std::size_t j = 0; j < systems.size(); ++j) {
    *x[j] = systems[j].Best();
    reports.push_back(systems[j].Report());
  }
  return reports;
}

SolverReport SolveUpdateEquations(const UpdateOperator& A, const arofsinglem& b, arofsinglem& x, int limit,
                                  double tolerance) {
  // Only one system exists, so the system numbers are ignored and the operator takes in[0] and
  // out[0].
  const BlockUpdateOperator block = [&A](const std::vector<int>&, const std::vector<const arofsinglem*>& in,
                                         const std::vector<arofsinglem*>& out) { A(*in[0], *out[0]); };
  return SolveUpdateEquationsTogether(block, {&b}, {&x}, limit, tolerance)[0];
}

}  // namespace engine
