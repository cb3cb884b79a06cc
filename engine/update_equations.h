#pragma once
// The update equations of one inversion step for ActiveField, in the group unknowns:
//   A(u) = c o Ggr^T W^2 Ggr (c o u) + lambda S(u o GroupWeight o c),   b = the right-hand side,
// where the first term is the data part of the normal equations (group_products.h), S the
// smoothing operator (smoothing_operator.h) and c the per-group LimitStepFactor when LimitBased
// (1 otherwise), plus the layered term weight x D J^T J D u when LayeredTermOn (layered_term.h).
// The joint variant (JointActive) stacks both fields and adds the coupling (joint_coupling.h).
// Main thread only; the products run on the worker pool.

#include <array>
#include <vector>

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

// The joint operator: u and v hold 2 x GroupCount values, ActiveField's groups first. Each half
// goes through ApplyUpdateOperator with its own field (the fields are exchanged for the second
// and exchanged back), then v += CrossGradientWeight x C J^T J C u with the coupling Jacobian and
// C the diagonal of stepFactors (the joint step factors when LimitBased; empty for 1).
void ApplyJointUpdateOperator(EngineState& state, WorkerPool& pool, double lambda, const arofsinglem& stepFactors,
                              const arofsinglem& u, arofsinglem& v);

// The joint operator for SolveUpdateEquations; state, pool and stepFactors must outlive it.
UpdateOperator MakeJointUpdateOperator(EngineState& state, WorkerPool& pool, double lambda,
                                       const arofsinglem& stepFactors);

// One system of update equations among several solved together: its smoothing factor, its own
// per-field LimitStepFactor (null: the state's), and in a joint inversion its joint step factors
// for the coupling (null or empty: 1).
struct UpdateSystem {
  double lambda = 0.0;
  std::array<arofsinglem, 2>* stepFactors = nullptr;
  const arofsinglem* jointStepFactors = nullptr;
};

// vs[j] := A_j(us[j]) with the operator of systems[j], for all j in one pass pair over the matrix
// (PoolNormalProducts): each vs[j] is the same bit for bit as ApplyUpdateOperator (joint:
// ApplyJointUpdateOperator) with that system's factors. A system's step factors are exchanged
// with the state's LimitStepFactor while its regularisation terms run. Counts two passes of
// us.size() vectors.
void ApplyUpdateOperators(EngineState& state, WorkerPool& pool, const std::vector<const UpdateSystem*>& systems,
                          const std::vector<const arofsinglem*>& us, const std::vector<arofsinglem*>& vs);
void ApplyJointUpdateOperators(EngineState& state, WorkerPool& pool, const std::vector<const UpdateSystem*>& systems,
                               const std::vector<const arofsinglem*>& us, const std::vector<arofsinglem*>& vs);

// The operators of `systems` (joint or not, by JointActive) for SolveUpdateEquationsTogether,
// system j of the solver being systems[j]. state, pool and systems must outlive it.
BlockUpdateOperator MakeBlockUpdateOperator(EngineState& state, WorkerPool& pool,
                                            const std::vector<UpdateSystem>& systems);

}  // namespace engine
