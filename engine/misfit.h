#pragma once
// The misfit that judges every trial model of the inversion, for ActiveField: the mean squared
// scaled data residual, optionally plus the regularisation penalty. The joint coupling and the
// layered penalty are not part of this engine (the driver reports them and runs without them).

#include "engine/engine_state.h"

namespace engine {

// ComputeMisfit: sum over all N points of ((observed - calculated) x DataScale x weight)^2 / (N + 1)
// (missing points carry weight 0 and add nothing). withPenalty adds SmoothingStart x P x 0.5, the
// task's smoothing factor times the roughness penalty of y = GroupVector - ReferenceVector over the
// smoothing links (e TermEpsilon, s Sharpness, u_l the focusing weight W(x_i, x_n) for method 4
// and 1 otherwise, psi_i = W(r_i, x_i) for method 4 and 0 otherwise, q the robust weights when
// ready and 1 otherwise):
//   NormType 0: a_i = y_i (sum w u + e + s psi_i) - sum w u y_n, P = |sum |a_i| q0_i| / GroupCount;
//   NormType 1, 2: per link kind k, t_i = y_i (sum_k w u + e/K + s psi_i/K) - sum_k w u y_n,
//                  P = sum_k sum_i (t_i qk_i)^2 / GroupCount.
// P is 0 without groups. NaN responses give a NaN misfit (the search treats it as failed).
// Reads DataScale, GroupVector, ReferenceVector, SmoothingLinks and RobustWeights. Main thread only.
double ComputeMisfit(const EngineState& state, bool withPenalty);

}  // namespace engine
