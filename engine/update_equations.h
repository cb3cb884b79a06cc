#pragma once
// The update equations of one inversion step for ActiveField, in the group unknowns:
//   A(u) = c o Ggr^T W^2 Ggr (c o u) + lambda S(u o GroupWeight o c),   b = the right-hand side,
// where the first term is the data part of the normal equations (group_products.h), S the
// smoothing operator (smoothing_operator.h) and c the per-group LimitStepFactor when LimitBased
// (1 otherwise). The joint coupling and the layered term are not part of this engine; the driver
// reports them and runs without them. Main thread only; the products run on the worker pool.

#include "engine/bicgstab_solver.h"
#include "engine/engine_state.h"
#include "engine/worker_pool.h"

namespace engine {

// BuildRightHandSide: writes InversionRun.RightHandSide[ActiveField], one value per group, from
// DataGradient g, SmoothingGradient G and (LimitBased) LimitStepFactor c:
//   methods 1 "Occam" and 4 "Focused": g c - 0.5 lambda G (G / c with NormType 0) when LimitBased,
//   else g - 0.5 lambda G; the other methods: g c when LimitBased, else g.
void BuildRightHandSide(EngineState& state, double lambda);

// v := A(u) for the smoothing factor lambda; u holds GroupCount values, v is resized to them.
// Counts two passes over the matrix in InversionRun.MatrixPasses. Throws std::invalid_argument
// when the matrix does not fit the groups or points (see group_products.h).
void ApplyUpdateOperator(EngineState& state, WorkerPool& pool, double lambda, const arofsinglem& u, arofsinglem& v);

// A as an operator for SolveUpdateEquations, bound to state, pool and lambda (all must outlive it).
UpdateOperator MakeUpdateOperator(EngineState& state, WorkerPool& pool, double lambda);

}  // namespace engine
