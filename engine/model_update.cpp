/*
 * Solves and scores the model updates of an inversion iteration. SolveUpdateTrials solves several
 * trials (each with its own smoothing factor) together in passes. When LimitBased, each pass
 * lowers the step factors of groups whose update leaves its bounds, and those trials are solved
 * again, up to kMaxBoundPasses. EvaluateUpdateTrial then applies a trial's update, clamped to the
 * bounds, and returns its misfit. A trial's step factors and right-hand sides are swapped into the
 * state only around the calls that read them.
 */
#include "engine/model_update.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/cell_groups.h"
#include "engine/misfit.h"
#include "engine/reference_model.h"
#include "engine/sensitivity_matrix.h"
#include "engine/stop_request.h"
#include "engine/update_equations.h"
#include "engine/vector_kernels.h"

namespace engine {
namespace {

// Floor on the group-space distance of the full step, so a step that barely moves a group does not
// divide by zero.
constexpr double kMinStepDistance = 1e-7;

struct Bounds {
  double lo = 0.0;
  double hi = 0.0;
};

// The field's parameter range, narrowed by the cell's own limits when the cell lies inside
// ModelLimits and its limit is not 0 on both sides; (0, 0) leaves the field range as it is.
Bounds GroupBounds(const EngineState& state, const CellIndex& cell) {
  const int f = state.ActiveField;
  Bounds b{state.ParamLower[f], state.ParamUpper[f]};
  const auto& limits = state.ModelLimits[f];
  if (static_cast<std::size_t>(cell.ix) < limits.size() && static_cast<std::size_t>(cell.iy) < limits[cell.ix].size() &&
      static_cast<std::size_t>(cell.iz) < limits[cell.ix][cell.iy].size()) {
    const CellLimit& l = limits[cell.ix][cell.iy][cell.iz];
    if (l.min != 0.0 || l.max != 0.0) {
      b.lo = std::max(b.lo, l.min);
      b.hi = std::min(b.hi, l.max);
    }
  }
  return b;
}

// The model value of group g after `step` times its update, from the iteration's start model.
double SteppedValue(const EngineState& state, std::size_t g, double step) {
  const int f = state.ActiveField;
  const InversionState& inv = state.Inversion;
  const CellIndex& first = inv.GroupMembers[g][0];
  const double start = state.InversionRun.IterationStartModel[f][first.ix][first.iy][first.iz];
  // The step is taken in group space, from the first member's start value and scaled by the
  // group's weight, and then turned back into model units.
  const double u = ModelToGroupValue(state, f, start) +
                   static_cast<double>(state.InversionRun.UpdateVector[g]) * inv.GroupWeight[f][g] * step;
  return GroupValueToModel(state, f, u);
}

}  // namespace

// Resets ModelValues to the start model and tests the full step of UpdateVector per group. For
// each group it would leave, LimitStepFactor is multiplied by (2r + 1) / 3, where r is the share
// of the step that reaches the bound in group space. Returns whether any group left its bounds.
bool CheckUpdateBounds(EngineState& state) {
  const int f = state.ActiveField;
  InversionState& inv = state.Inversion;
  state.ModelValues[f] = state.InversionRun.IterationStartModel[f];
  bool outside = false;
  for (std::size_t g = 0; g < static_cast<std::size_t>(inv.GroupCount); ++g) {
    if (inv.GroupMembers[g].empty()) continue;
    const double v = SteppedValue(state, g, 1.0);
    const Bounds b = GroupBounds(state, inv.GroupMembers[g][0]);
    if (!(v < b.lo) && !(v > b.hi)) continue;
    const double bound = v < b.lo ? b.lo : b.hi;
    const double x0 = inv.GroupVector[f][g];
    const double r = std::fabs(ModelToGroupValue(state, f, bound) - x0) /
                     std::max(std::fabs(ModelToGroupValue(state, f, v) - x0), kMinStepDistance);
    float& factor = inv.LimitStepFactor[f][g];
    // Example: x0 = 2, a bound at 4 and a step reaching 7 give r = 2 / 5 = 0.4, so the factor
    // falls to 0.6 of itself; r near 0 still leaves a third.
    factor = static_cast<float>((2.0 * r + 1.0) * factor / 3.0);
    outside = true;
  }
  return outside;
}

// Writes each non-empty group's stepped value, clamped to its bounds, into every member cell of
// the start model. Returns the misfit of the computed response, or NaN when the response fails.
double EvaluateUpdatedModel(EngineContext& context, double step) {
  EngineState& state = context.state;
  const int f = state.ActiveField;
  InversionState& inv = state.Inversion;
  auto& model = state.ModelValues[f];
  model = state.InversionRun.IterationStartModel[f];
  for (std::size_t g = 0; g < static_cast<std::size_t>(inv.GroupCount); ++g) {
    if (inv.GroupMembers[g].empty()) continue;
    double v = SteppedValue(state, g, step);
    const Bounds b = GroupBounds(state, inv.GroupMembers[g][0]);
    if (!(v > b.lo)) v = b.lo;
    if (!(v < b.hi)) v = b.hi;
    for (const CellIndex& c : inv.GroupMembers[g]) model[c.ix][c.iy][c.iz] = v;
  }
  if (!ComputeResponse(context, state.InfiniteBorders)) return std::numeric_limits<double>::quiet_NaN();
  state.InversionRun.CountMatrixPasses(1);
  // Without a smoothing method or smoothing term, the score is the data misfit alone.
  if (state.Method == 0 || !inv.SmoothingTermOn) return ComputeMisfit(state, false);

  // The reference is rebuilt for the trial model and put back afterwards, so later trials see the
  // same reference. With ReferenceKind 3 it equals the group vector, which makes every y zero.
  const arofsinglem keptReference = inv.ReferenceVector[f];
  ModelToGroupVector(state);
  if (state.ReferenceKind == 3)
    inv.ReferenceVector[f] = inv.GroupVector[f];
  else
    BuildReferenceModel(state, inv.ReferenceVector[f]);
  const double misfit = ComputeMisfit(state, true);
  inv.ReferenceVector[f] = keptReference;
  return misfit;
}

namespace {

// The fields a trial updates: the active one and, joint, the other.
std::vector<int> UpdatedFields(const EngineState& state) {
  if (state.JointActive) return {state.ActiveField, state.OtherField};
  return {state.ActiveField};
}

// The vectors a trial's update equations and bound tests work on: its step factors and right-hand
// sides of the updated fields exchanged with the state's (calling it again exchanges them back).
void ExchangeTrialVectors(EngineState& state, UpdateTrial& trial) {
  for (const int field : UpdatedFields(state)) {
    std::swap(state.Inversion.LimitStepFactor[field], trial.stepFactors[field]);
    std::swap(state.InversionRun.RightHandSide[field], trial.rightHandSide[field]);
  }
}

// The right-hand side(s) of the trial's next pass: per field, and joint the stacked system's less
// the coupling gradient, with the step factors it is solved with.
void BuildTrialRightHandSide(EngineState& state, UpdateTrial& trial) {
  InversionState& inv = state.Inversion;
  const int f = state.ActiveField, o = state.OtherField;
  // BuildRightHandSide runs with the trial's step factors in the state; they are then exchanged
  // back.
  ExchangeTrialVectors(state, trial);
  BuildRightHandSide(state, trial.factor);
  if (state.JointActive) {
    SwapInt(state.ActiveField, state.OtherField);
    BuildRightHandSide(state, trial.factor);
    SwapInt(state.ActiveField, state.OtherField);
  }
  ExchangeTrialVectors(state, trial);
  if (!state.JointActive) return;
  arofsinglem& rhs = trial.jointRightHandSide;
  rhs.assign(trial.rightHandSide[f].begin(), trial.rightHandSide[f].end());
  rhs.insert(rhs.end(), trial.rightHandSide[o].begin(), trial.rightHandSide[o].end());
  arofsinglem& stepFactors = trial.jointStepFactors;
  stepFactors.clear();
  // Without LimitBased, the stacked step factors stay empty and the coupling gradient enters at
  // factor 1.
  if (state.LimitBased) {
    stepFactors.assign(trial.stepFactors[f].begin(), trial.stepFactors[f].end());
    stepFactors.insert(stepFactors.end(), trial.stepFactors[o].begin(), trial.stepFactors[o].end());
  }
  for (std::size_t i = 0; i < rhs.size(); ++i)
    rhs[i] -= static_cast<float>(inv.CouplingGradientVector[i] * (state.LimitBased ? stepFactors[i] : 1.0f) *
                                 state.CrossGradientWeight);
}

// CheckUpdateBounds of the field in work on the trial's update of it, with the trial's vectors in
// the state.
bool TrialOutOfBounds(EngineState& state, UpdateTrial& trial, int field) {
  ExchangeTrialVectors(state, trial);
  state.InversionRun.UpdateVector = trial.update[field];
  // CheckUpdateBounds lowers LimitStepFactor in place; because the trial's factors are swapped in
  // at that moment, the lowering lands in trial.stepFactors.
  const bool outside = CheckUpdateBounds(state);
  ExchangeTrialVectors(state, trial);
  return outside;
}

// After a pass's solve: the trial's update of each field (scaled by its step factors when
// LimitBased) and, when LimitBased, the bound test that lowers the step factors. True when some
// group left its bounds.
bool FinishPass(EngineState& state, UpdateTrial& trial, int pass) {
  const InversionState& inv = state.Inversion;
  const auto groups = static_cast<std::size_t>(inv.GroupCount);
  if (!state.JointActive) {
    const int f = state.ActiveField;
    trial.update[f] = trial.solution;
    if (!state.LimitBased) return false;
    for (std::size_t g = 0; g < groups; ++g) trial.update[f][g] *= trial.stepFactors[f][g];
    return TrialOutOfBounds(state, trial, f);
  }
  bool outside = false;
  for (const int part : {0, 1}) {
    const int field = part == 0 ? state.ActiveField : state.OtherField;
    arofsinglem& update = trial.update[field];
    update.assign(trial.solution.begin() + static_cast<std::ptrdiff_t>(part * groups),
                  trial.solution.begin() + static_cast<std::ptrdiff_t>((part + 1) * groups));
    if (!state.LimitBased) continue;
    for (std::size_t g = 0; g < groups; ++g) update[g] *= trial.stepFactors[field][g];
    // At or beyond the last bound pass, the scaled update is kept without a further test.
    if (pass >= kMaxBoundPasses) continue;
    if (part == 1) SwapInt(state.ActiveField, state.OtherField);
    // The call comes first so that the second field is tested even when the first already left its
    // bounds.
    outside = TrialOutOfBounds(state, trial, field) || outside;
    if (part == 1) SwapInt(state.ActiveField, state.OtherField);
  }
  return outside;
}

}  // namespace

// Every trial starts from the iteration start vectors with step factors of 1. A trial is solved
// again only when LimitBased, its update left its bounds and pass is below kMaxBoundPasses.
// Returns false, with StopSeen set, when a stop is requested after a pass.
bool SolveUpdateTrials(EngineContext& context, std::vector<UpdateTrial>& trials) {
  EngineState& state = context.state;
  InversionState& inv = state.Inversion;
  const auto groups = static_cast<std::size_t>(inv.GroupCount);
  for (const int field : UpdatedFields(state)) inv.GroupVector[field] = inv.IterationStartVector[field];
  for (UpdateTrial& trial : trials)
    for (const int field : UpdatedFields(state)) trial.stepFactors[field].assign(groups, 1.0f);
  std::vector<UpdateTrial*> solving;
  for (UpdateTrial& trial : trials) solving.push_back(&trial);
  for (int pass = 1; !solving.empty(); ++pass) {
    std::vector<UpdateSystem> systems;
    std::vector<const arofsinglem*> rhs;
    std::vector<arofsinglem*> solutions;
    for (UpdateTrial* trial : solving) {
      BuildTrialRightHandSide(state, *trial);
      systems.push_back({trial->factor, &trial->stepFactors, &trial->jointStepFactors});
      rhs.push_back(state.JointActive ? &trial->jointRightHandSide : &trial->rightHandSide[state.ActiveField]);
      solutions.push_back(&trial->solution);
    }
    SolveUpdateEquationsTogether(MakeBlockUpdateOperator(state, context.pool, systems), rhs, solutions,
                                 kUpdateSolverIterations, kUpdateSolverTolerance);
    std::vector<UpdateTrial*> outside;
    for (UpdateTrial* trial : solving)
      if (FinishPass(state, *trial, pass) && state.LimitBased && pass < kMaxBoundPasses) outside.push_back(trial);
    if (StopRequested(state)) {
      state.InversionRun.StopSeen = true;
      return false;
    }
    solving = std::move(outside);
  }
  return true;
}

// The exchange of the trial's vectors is not undone, so afterwards the state keeps the trial's
// step factors and right-hand sides. Its updates are moved out into UpdateVector, and in joint
// runs both fields' misfits are added.
double EvaluateUpdateTrial(EngineContext& context, UpdateTrial& trial) {
  EngineState& state = context.state;
  InversionRunState& run = state.InversionRun;
  run.ActiveSmoothingFactor = trial.factor;
  for (const int field : UpdatedFields(state)) state.Inversion.GroupVector[field] = state.Inversion.IterationStartVector[field];
  ExchangeTrialVectors(state, trial);
  run.UpdateVector = std::move(trial.update[state.ActiveField]);
  double misfit = EvaluateUpdatedModel(context, 1.0);
  if (!state.JointActive) return misfit;
  SwapInt(state.ActiveField, state.OtherField);
  run.UpdateVector = std::move(trial.update[state.ActiveField]);
  misfit += EvaluateUpdatedModel(context, 1.0);
  SwapInt(state.ActiveField, state.OtherField);
  return misfit;
}

double InversionStep(EngineContext& context, double factor) {
  std::vector<UpdateTrial> trials(1);
  trials[0].factor = factor;
  // A stop request gives the fixed result 1.0 in place of a misfit.
  if (!SolveUpdateTrials(context, trials)) return 1.0;
  return EvaluateUpdateTrial(context, trials[0]);
}

}  // namespace engine
