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

constexpr double kMinStepDistance = 1e-7;

struct Bounds {
  double lo = 0.0;
  double hi = 0.0;
};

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
  const double u = ModelToGroupValue(state, f, start) +
                   static_cast<double>(state.InversionRun.UpdateVector[g]) * inv.GroupWeight[f][g] * step;
  return GroupValueToModel(state, f, u);
}

}  // namespace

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
    factor = static_cast<float>((2.0 * r + 1.0) * factor / 3.0);
    outside = true;
  }
  return outside;
}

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
  if (state.Method == 0 || !inv.SmoothingTermOn) return ComputeMisfit(state, false);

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

// The joint update: both fields' equations solved in one system with the coupling, each field's
// part of the solution tested against its bounds (LimitBased), then both models evaluated.
double JointInversionStep(EngineContext& context, double factor) {
  EngineState& state = context.state;
  InversionState& inv = state.Inversion;
  InversionRunState& run = state.InversionRun;
  const int f = state.ActiveField, o = state.OtherField;
  const auto groups = static_cast<std::size_t>(inv.GroupCount);
  run.ActiveSmoothingFactor = factor;
  for (const int field : {f, o}) {
    inv.GroupVector[field] = inv.IterationStartVector[field];
    inv.LimitStepFactor[field].assign(groups, 1.0f);
  }
  std::array<arofsinglem, 2> update;  // per field, indexed like the fields
  arofsinglem rhs, stepFactors, solution;
  for (int pass = 1;; ++pass) {
    BuildRightHandSide(state, factor);
    SwapInt(state.ActiveField, state.OtherField);
    BuildRightHandSide(state, factor);
    SwapInt(state.ActiveField, state.OtherField);
    rhs.assign(run.RightHandSide[f].begin(), run.RightHandSide[f].end());
    rhs.insert(rhs.end(), run.RightHandSide[o].begin(), run.RightHandSide[o].end());
    stepFactors.clear();
    if (state.LimitBased) {
      stepFactors.assign(inv.LimitStepFactor[f].begin(), inv.LimitStepFactor[f].end());
      stepFactors.insert(stepFactors.end(), inv.LimitStepFactor[o].begin(), inv.LimitStepFactor[o].end());
    }
    for (std::size_t i = 0; i < rhs.size(); ++i)
      rhs[i] -= static_cast<float>(inv.CouplingGradientVector[i] * (state.LimitBased ? stepFactors[i] : 1.0f) *
                                   state.CrossGradientWeight);
    SolveUpdateEquations(MakeJointUpdateOperator(state, context.pool, factor, stepFactors), rhs, solution,
                         kUpdateSolverIterations, kUpdateSolverTolerance);
    bool outside = false;
    for (const int part : {0, 1}) {
      const int field = part == 0 ? f : o;
      update[field].assign(solution.begin() + static_cast<std::ptrdiff_t>(part * groups),
                           solution.begin() + static_cast<std::ptrdiff_t>((part + 1) * groups));
      if (!state.LimitBased) continue;
      for (std::size_t g = 0; g < groups; ++g) update[field][g] *= inv.LimitStepFactor[field][g];
      if (pass >= kMaxBoundPasses) continue;
      if (part == 1) SwapInt(state.ActiveField, state.OtherField);
      run.UpdateVector = update[field];
      outside = CheckUpdateBounds(state) || outside;
      if (part == 1) SwapInt(state.ActiveField, state.OtherField);
    }
    if (StopRequested(state)) {
      run.StopSeen = true;
      return 1.0;
    }
    if (!(state.LimitBased && outside && pass < kMaxBoundPasses)) break;
  }
  run.UpdateVector = update[f];
  double misfit = EvaluateUpdatedModel(context, 1.0);
  SwapInt(state.ActiveField, state.OtherField);
  run.UpdateVector = update[o];
  misfit += EvaluateUpdatedModel(context, 1.0);
  SwapInt(state.ActiveField, state.OtherField);
  return misfit;
}

}  // namespace

double InversionStep(EngineContext& context, double factor) {
  if (context.state.JointActive) return JointInversionStep(context, factor);
  EngineState& state = context.state;
  const int f = state.ActiveField;
  InversionState& inv = state.Inversion;
  InversionRunState& run = state.InversionRun;
  const auto groups = static_cast<std::size_t>(inv.GroupCount);
  run.ActiveSmoothingFactor = factor;
  inv.GroupVector[f] = inv.IterationStartVector[f];
  inv.LimitStepFactor[f].assign(groups, 1.0f);
  for (int pass = 1;; ++pass) {
    BuildRightHandSide(state, factor);
    SolveUpdateEquations(MakeUpdateOperator(state, context.pool, factor), run.RightHandSide[f], run.UpdateVector,
                         kUpdateSolverIterations, kUpdateSolverTolerance);
    bool outside = false;
    if (state.LimitBased) {
      for (std::size_t g = 0; g < groups; ++g) run.UpdateVector[g] *= inv.LimitStepFactor[f][g];
      outside = CheckUpdateBounds(state);
    }
    if (StopRequested(state)) {
      run.StopSeen = true;
      return 1.0;
    }
    if (!(state.LimitBased && outside && pass < kMaxBoundPasses)) break;
  }
  return EvaluateUpdatedModel(context, 1.0);
}

}  // namespace engine
