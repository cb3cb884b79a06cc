#pragma once
// The iterative solver of the inversion's update equations: an unpreconditioned bi-conjugate
// gradient stabilised iteration (BiCGSTAB) that sees the system matrix only through its products,
// so a stored matrix and one applied on the fly are interchangeable. It returns the best iterate it
// recorded (the smallest relative residual), not necessarily the last one.

#include <functional>

#include "engine/aligned_array.h"

namespace engine {

// The system matrix as an operator: out := A(in). in and out have the system's length; out may be
// resized by the operator. in is never the same array as out.
using UpdateOperator = std::function<void(const arofsinglem& in, arofsinglem& out)>;

// Why a solve ended.
enum class SolverEnd {
  ZeroRightHandSide,  // b = 0: nothing to solve
  IterationLimit,     // the limit was reached
  Converged,          // the residual test held (from the eleventh iteration on)
  Breakdown,          // t.t, rho or omega was exactly 0
};

// What a solve did, for tests and benchmarks.
struct SolverReport {
  int iterations = 0;            // iterations started
  int operatorApplications = 0;  // products with A
  SolverEnd end = SolverEnd::IterationLimit;
};

// Several systems solved in lock-step share their products: out[j] := A_{systems[j]}(in[j]) for
// the systems still running, given by their numbers (0-based, in ascending order). in[j] is never
// an array of out. out[j] may be resized by the operator.
using BlockUpdateOperator = std::function<void(const std::vector<int>& systems, const std::vector<const arofsinglem*>& in,
                                               const std::vector<arofsinglem*>& out)>;

// SolveUpdateEquations: x := an estimate of the solution of A x = b (x gets b's length; b is not
// changed). Runs at most `limit` iterations. The first ten always run unless the iteration breaks
// down (t.t, rho or omega exactly 0); from the eleventh on it stops when |r|^2 / |b|^2 <= tolerance
// or |r|^2 / n < 1e-12, and that converged iterate is not recorded. Every other iterate whose
// relative residual is smaller than all before it is recorded, and the last one recorded is
// returned; zeros when none was (b = 0, which returns at once without applying A, or a breakdown
// in the first iteration). NaN residuals are never recorded, so a NaN-poisoned run returns the last
// finite best iterate. Vectors are single precision and use the engine's vector kernels; the
// scalars are doubles, passed to the kernels as single. Not thread-safe for one operator.
SolverReport SolveUpdateEquations(const UpdateOperator& A, const arofsinglem& b, arofsinglem& x, int limit,
                                  double tolerance);

// Solves the systems A_j x_j = b[j] together: each runs SolveUpdateEquations' iteration on its
// own numbers, and each application of the operator serves every system that is still running. A
// system that converges, breaks down or reaches the limit drops out. Every x[j] and report is the
// same bit for bit as a solve of system j on its own with the operator of that system alone.
std::vector<SolverReport> SolveUpdateEquationsTogether(const BlockUpdateOperator& A,
                                                       const std::vector<const arofsinglem*>& b,
                                                       const std::vector<arofsinglem*>& x, int limit, double tolerance);

}  // namespace engine
