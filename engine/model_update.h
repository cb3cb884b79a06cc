#pragma once
// One model update of the inversion for a given smoothing factor (ActiveField): the update
// equations solved from the iteration's start model, the bound test of the limit-based mode, and
// the updated model with its response and misfit.
//
// Group value map: a model value v of the field is ModelToGroupValue(v) in group units and back
// (cell_groups.h). The bounds of a group are [ParamLower, ParamUpper] of the field, narrowed by the
// limits of the group's first member cell when those are not (0, 0).

#include <array>
#include <vector>

#include "engine/task_runners.h"

namespace engine {

// Iterations and tolerance of every solve of the update equations.
inline constexpr int kUpdateSolverIterations = 30;
inline constexpr double kUpdateSolverTolerance = 1e-8;
// Solves per update in the limit-based mode, each after lowering the step factors of the groups
// that left their bounds.
inline constexpr int kMaxBoundPasses = 4;

// InversionStep: the update for smoothing factor `factor` from IterationStartVector (and
// IterationStartModel): sets ActiveSmoothingFactor, restarts LimitStepFactor at 1, solves the
// update equations (LimitBased: up to four times while CheckUpdateBounds finds groups out of
// bounds) and returns EvaluateUpdatedModel(1). Returns 1.0 without evaluating when a stop
// request is seen after a solve (StopSeen is then set). Leaves the updated model in ModelValues,
// its response in the points and its group values in GroupVector.
// With JointActive both fields are updated together: their right-hand sides, less the coupling
// gradient x CrossGradientWeight (x the step factors when LimitBased), are solved as one system
// with the joint operator; each field's part is bound-tested as above, and the result is the sum
// of both fields' misfits (the other field evaluated with the fields exchanged).
// It is SolveUpdateTrials and EvaluateUpdateTrial of one trial.
double InversionStep(EngineContext& context, double factor);

// One trial update of the smoothing-factor search: its factor and what its solve produced (per
// field its step factors, right-hand side and scaled update; the joint system's right-hand side,
// step factors and solution), kept apart from the state until the trial is evaluated.
struct UpdateTrial {
  double factor = 0.0;
  std::array<arofsinglem, 2> stepFactors;
  std::array<arofsinglem, 2> rightHandSide;
  std::array<arofsinglem, 2> update;
  arofsinglem jointRightHandSide, jointStepFactors, solution;
};

// Solves the update equations of every trial from the iteration's start, all in lock-step: each
// product with the matrix serves every trial still being solved, a trial that converged or broke
// down drops out, and in the limit-based mode the later bound passes solve only the trials that
// still have groups out of bounds, again together. Each trial ends with the numbers that
// InversionStep's solves would give it alone, bit for bit. Sets GroupVector to
// IterationStartVector; leaves no trial's vectors in the state. Returns false when a stop request
// was seen after a pass (StopSeen is then set; the trials are then unfinished).
bool SolveUpdateTrials(EngineContext& context, std::vector<UpdateTrial>& trials);

// The rest of InversionStep for a solved trial: puts its factor, step factors, right-hand sides
// and update in the state, evaluates the updated model (both fields when joint) and returns the
// misfit, leaving the state as InversionStep leaves it. The trial's vectors are moved out.
double EvaluateUpdateTrial(EngineContext& context, UpdateTrial& trial);

// CheckUpdateBounds (LimitBased only): restores ModelValues from IterationStartModel and tests the
// model value of every group after the step UpdateVector x GroupWeight. For every group beyond a
// bound, LimitStepFactor := (2 r + 1) / 3 x LimitStepFactor with r the fraction of the step (in
// group units) that reaches the bound. Returns true when at least one group was out of bounds.
bool CheckUpdateBounds(EngineState& state);

// EvaluateUpdatedModel: ModelValues := IterationStartModel with every group's cells set to the
// group's start value plus UpdateVector x GroupWeight x step (group units), clamped to the group's
// bounds (a NaN value becomes the lower bound); then the response (ComputeResponse with
// InfiniteBorders) and the misfit, with the penalty for methods other than 0 when the smoothing
// term is on (ReferenceVector is rebuilt for that evaluation and restored afterwards). Returns the
// misfit; NaN when the response could not be computed.
double EvaluateUpdatedModel(EngineContext& context, double step);

}  // namespace engine
