#pragma once
// Iterative solvers for large dense systems by the stabilised biconjugate gradient method
// (BiCGSTAB, van der Vorst): a square system A x = b, and the least-squares normal equations
// A^T A x = A^T b of a rectangular A without forming A^T A. Each solve creates a pool of
// TMyThreaditer workers for the matrix-vector products and joins it before returning; with a
// worker count below 2 the products run in the calling thread. Both variants follow the same
// iteration and stop by the same rule, so results differ only in rounding:
//   stop when |r|^2 / |c|^2 < 1e-7 or |r|^2 / n < 1e-16 (c the right-hand side, n its length),
//   on a breakdown (a zero denominator), or at the iteration limit.
// The result is the iterate with the smallest relative residual seen, never an error. A system
// solved exactly by the first half step (such as I x = b) returns that solution.

#include <atomic>
#include <functional>
#include <string>

#include "numerics/arrays.h"

namespace pelvanor {

// The solvers' state: progress for a display, the worker count and the two callbacks. One solve
// at a time per state. The callbacks run in the solving thread.
struct BiCGStabState {
  // Percent (0..100) of the iteration limit used by the running solve; may be read from any
  // thread at any time.
  std::atomic<int> SolverProgress{0};
  // Workers per solve: min(20, processors) when 0 or less; 1 runs serially; 2 or more forces a
  // pool of that size.
  int WorkerCount = 0;
  // Called after every iteration with SolverProgress; a window may process its events here.
  std::function<void(int percent)> OnProgress;
  // The normal-equation form's question when its iteration limit is near; true (Yes) doubles
  // the limit. No callback counts as No.
  std::function<bool(const std::string& question)> AskContinue;
};

// Solves the N x N system a x = b from x = 0 in at most maxIter iterations; x gets N values
// (zero when b = 0). SolverProgress is left unchanged when b = 0. Returns false, with x
// unchanged, when a row of a is shorter than N or b holds fewer than N values.
bool SolveBiCGStab(BiCGStabState& state, const ararofdoubleM& a, const arofdoubleM& b, arofdoubleM& x, int maxIter);

// Least-squares solution of the N x M system a x = b (M = length of row 0) through
// A^T A x = A^T b; x gets M values (zero when A^T b = 0). SolverProgress is set to 0 first.
// After the iteration before the limit it asks "Desired accuracy level have not achieved "
// + FormatNumber(ratio, 0, 1) + " continue calculation? "; Yes doubles the limit (and the
// question comes again one iteration before the new limit). Returns false, with x unchanged,
// when a row is shorter than M or b holds fewer than N values.
bool SolveNormalBiCGStab(BiCGStabState& state, const ararofdoubleM& a, const arofdoubleM& b, arofdoubleM& x,
                         int maxIter);

}  // namespace pelvanor
