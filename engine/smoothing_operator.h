#pragma once
// The smoothing term of the inversion's objective for ActiveField over the links of
// smoothing_links.h, with y = GroupVector - ReferenceVector:
//  - NormType 0 groups all links of a group: (L y)_i = y_i (sum_l w_l u_l + e + s psi_i)
//    - sum_l w_l u_l y_n, a weighted graph Laplacian plus a diagonal, times R0(i) when the robust
//    weights are ready, divided by GroupWeight(i);
//  - NormType 1 and 2 treat each link kind k = 1..K separately: t = D_k y with
//    (D_k y)_i = y_i (sum_{kind k} w u + e/K + s psi_i/K) - sum_{kind k} w u y_n, times Rk(i) when
//    ready, and the term is sum_k D_k^T t, the gradient of 0.5 sum_k sum_i Rk(i) (D_k y)_i^2.
// e is TermEpsilon and s Sharpness. u and psi are 1 and 0 except for method 4 ("Focused"), where u
// is the focusing weight W(x_i, x_n) of the link and psi_i = W(r_i, x_i). Without the smoothing
// term (methods "Marquardt" and "Blocks") the gradient is 0 and the operator the identity. Sums
// run per link in double precision; results are stored in single precision. Main thread only; the
// work runs on the pool, per group, with the links' tables (smoothing_links.h): each group gathers
// what the links pointing at it contribute, in the order of a serial pass over the groups, so the
// results are the same bit for bit on every pool.

#include "engine/engine_state.h"
#include "engine/smoothing_links.h"
#include "engine/worker_pool.h"

namespace engine {

// Writes the focusing weight of ActiveField into every link (method 4: W(x_i, x_n) corrected to
// first order by the central difference of step 0.0001 in x_n; otherwise 1) and rebuilds
// SmoothingGradient of the field at the current GroupVector. Reads ReferenceVector, GroupWeight
// and, when RobustWeightsReady, RobustWeights of the field.
void BuildSmoothingOperator(EngineState& state, WorkerPool& pool);

// out := lambda x S(p) for a group vector p: the smoothing term as a linear operator, with the
// focusing weights stored by BuildSmoothingOperator and psi taken at IterationStartVector. With
// NormType 0 each entry is divided by GroupWeight, times LimitStepFactor when LimitBased (the
// driver must have sized it to GroupCount). p must hold GroupCount values. Uses the state's
// smoothing scratch (and rebuilds SmoothingTables when they do not fit the links).
void ApplySmoothingOperator(EngineState& state, WorkerPool& pool, const arofsinglem& p, double lambda,
                            arofsinglem& out);

// One vector of ApplySmoothingOperators: out := lambda x S(p), with stepFactors in place of the
// state's LimitStepFactor of the field (read only with NormType 0 when LimitBased). The arrays must
// outlive the call; out is another array than every p.
struct SmoothingProduct {
  const arofsinglem* p = nullptr;
  double lambda = 0.0;
  const arofsinglem* stepFactors = nullptr;
  arofsinglem* out = nullptr;
};

// ApplySmoothingOperator of several vectors in one pool job, each out the same bit for bit as a
// call on its vector alone.
void ApplySmoothingOperators(EngineState& state, WorkerPool& pool, const std::vector<SmoothingProduct>& products);

}  // namespace engine
