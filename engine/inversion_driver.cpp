#include "engine/inversion_driver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <thread>

#include "engine/cell_groups.h"
#include "engine/derived_outputs.h"
#include "engine/group_products.h"
#include "engine/group_scaling.h"
#include "engine/joint_coupling.h"
#include "engine/layered_term.h"
#include "engine/misfit.h"
#include "engine/reference_model.h"
#include "engine/result_output.h"
#include "engine/robust_weights.h"
#include "engine/sensitivity_matrix.h"
#include "engine/smoothing_links.h"
#include "engine/smoothing_operator.h"
#include "engine/smoothing_search.h"
#include "engine/stop_request.h"
#include "engine/vector_kernels.h"

namespace engine {
namespace {

constexpr int kMarquardtMethod = 2;
constexpr int kBlocksMethod = 3;
constexpr double kNoSmallest = 1e30;
constexpr double kNoLargest = -1e30;

void Yield() { std::this_thread::yield(); }

// Runs step for ActiveField and, in a joint inversion, again with the fields exchanged.
template <class Step>
void ForEachField(EngineState& state, Step step) {
  step();
  if (!state.JointActive) return;
  SwapInt(state.ActiveField, state.OtherField);
  step();
  SwapInt(state.ActiveField, state.OtherField);
}

void Publish(EngineContext& context) {
  std::string error;
  if (!PublishModelUpdate(context.state, context.status, error)) context.status.Status("Error writing result file");
  Yield();
}

// The response of the other field's unchanged model, so that a joint task's result carries it.
bool OtherFieldResponse(EngineContext& context) {
  EngineState& state = context.state;
  SwapInt(state.ActiveField, state.OtherField);
  const bool ok = ComputeResponse(context, state.InfiniteBorders);
  SwapInt(state.ActiveField, state.OtherField);
  return ok;
}

// SideGroupFlags: groups with a cell on the model's sides or bottom, unless the group grid has as
// many layers as the mesh has cell layers.
void MarkSideGroups(EngineState& state) {
  InversionState& inv = state.Inversion;
  inv.SideGroupFlags.assign(static_cast<std::size_t>(inv.GroupCount), 0);
  const auto& ids = state.CellGroupIds;
  if (ids.empty() || ids[0].empty() || state.MeshNodes.empty() || state.MeshNodes[0].empty()) return;
  const std::size_t nx = ids.size(), ny = ids[0].size(), nz = ids[0][0].size();
  if (nz + 1 == state.MeshNodes[0][0].size()) return;
  for (std::size_t ix = 0; ix < nx; ++ix)
    for (std::size_t iy = 0; iy < ny; ++iy)
      for (std::size_t iz = 0; iz < nz; ++iz) {
        const bool side = ix == 0 || iy == 0 || ix == nx - 1 || iy == ny - 1 || iz == nz - 1;
        const int g = ids[ix][iy][iz];
        if (side && g >= 0) inv.SideGroupFlags[static_cast<std::size_t>(g)] = 1;
      }
}

// Widens [small, large] by the (chain factor x DataScale)^2 |sum of the group's rows|^2 of
// ActiveField's even-numbered groups that are not on the edge (positive values only for small).
// The norms are taken on the pool, one group per item.
void AccumulateSmoothingRange(const EngineState& state, WorkerPool& pool, double& small, double& large) {
  const InversionState& inv = state.Inversion;
  const int f = state.ActiveField;
  const kernel& rows = state.SensitivityMatrix[f];
  const std::size_t points = state.FieldPoints[f].size();
  const int evenGroups = (inv.GroupCount + 1) / 2;
  // NaN for the groups left out: it widens neither end.
  std::vector<double> energy(static_cast<std::size_t>(evenGroups), std::numeric_limits<double>::quiet_NaN());
  pool.RunJob(WorkerJob::JobProjectResidual, evenGroups, [&](const JobChunk& c) {
    arofsinglem sum;
    for (int item = c.first; item <= c.last; ++item) {
      const auto g = static_cast<std::size_t>(item) * 2;
      if (!inv.EdgeGroupFlags.empty() && inv.EdgeGroupFlags[g] != 0) continue;
      const auto& groupRows = inv.GroupRows[g];
      float normSq = 0.0f;
      if (groupRows.size() == 1) {
        normSq = NormSqKernel16(points, rows[static_cast<std::size_t>(groupRows[0])].data());
      } else {
        sum.assign(points, 0.0f);
        for (std::int32_t r : groupRows) VecAdd(sum, rows[static_cast<std::size_t>(r)]);
        normSq = NormSqKernel16(points, sum.data());
      }
      const double chain = static_cast<double>(inv.GroupChainFactor[f][g]) * inv.DataScale[f];
      energy[static_cast<std::size_t>(item)] = chain * chain * normSq;
    }
  });
  for (double e : energy) {
    if (e > 0 && e < small) small = e;
    if (e > large) large = e;
  }
}

// The range [lo, hi] of the smoothing factor from the matrix: over the groups of ActiveField and,
// joint, of the other field, [smallest x 0.1, largest x 10] (each at least 1e-12), or [0.1, 10]
// when no group gives a value.
void SmoothingRangeFromMatrix(EngineState& state, WorkerPool& pool, double& lo, double& hi) {
  double small = kNoSmallest, large = kNoLargest;
  ForEachField(state, [&] { AccumulateSmoothingRange(state, pool, small, large); });
  if (small >= 1e29 || large == kNoLargest) {
    lo = 0.1;
    hi = 10.0;
  } else {
    lo = std::max(small, 1e-12) * 0.1;
    hi = std::max(large, 1e-12) * 10.0;
  }
}

void Progress(EngineContext& context) {
  context.state.InversionRun.ProgressSteps += 1;
  WriteInversionStep(context);
  Yield();
}

// The bounded transform of ActiveField (LimitBased) on +-m x ModelScale, m the larger bound.
void SetUpFieldTransform(EngineState& state) {
  if (!state.LimitBased) return;
  const int f = state.ActiveField;
  InversionState& inv = state.Inversion;
  const double m = std::max(std::fabs(state.ParamLower[f]), std::fabs(state.ParamUpper[f]));
  SetupParamTransform(inv.FieldTransform[f], -m * inv.ModelScale[f], m * inv.ModelScale[f], state.LogNormOn,
                      state.LinLogThreshold[f]);
}

// The reference and previous vectors of ActiveField from its group vector, and step factors 1.
void SetUpFieldVectors(EngineState& state) {
  const int f = state.ActiveField;
  InversionState& inv = state.Inversion;
  inv.ReferenceVector[f] = inv.GroupVector[f];
  state.InversionRun.PreviousVector[f] = inv.GroupVector[f];
  BuildReferenceModel(state, inv.ReferenceVector[f]);
  inv.LimitStepFactor[f].assign(static_cast<std::size_t>(inv.GroupCount), 1.0f);
}

// Set-up steps up to the iteration loop. False when the matrix does not fit in memory (of either
// field in a joint inversion).
bool SetUp(EngineContext& context) {
  EngineState& state = context.state;
  InversionState& inv = state.Inversion;
  InversionRunState& run = state.InversionRun;
  const int f = state.ActiveField;
  run = InversionRunState{};
  run.RangeIterations = state.LogNormOn || state.LimitBased ? 3 : 1;
  run.PrimaryField = f;
  run.IterationLimit = state.IterationLimit;
  inv.RobustWeightsReady = false;
  inv.SmoothingTermOn = state.Method != kMarquardtMethod && state.Method != kBlocksMethod;

  if (!ComputeResponse(context, state.InfiniteBorders)) return false;
  if (state.JointActive && !OtherFieldResponse(context)) return false;

  run.TotalSteps = InversionTotalSteps(state.IterationLimit, state.UseLineSearch);
  context.status.Step(0, 0);
  Yield();

  BuildGroupMembers(state);
  BuildGroupRows(state);
  ComputeScaleFactors(state, context.pool);
  ComputeGroupWeights(state, context.pool);
  run.CountMatrixPasses(3);
  SetUpFieldTransform(state);
  AverageGroupsClamped(state);
  ComputeChainFactors(state);
  PrepareOtherFieldStart(state);
  ModelToGroupVector(state);
  SetUpFieldVectors(state);
  if (state.JointActive) {
    if (!state.CCCriterion) BuildForwardNeighbours(state);
    SwapInt(state.ActiveField, state.OtherField);
    ComputeScaleFactors(state, context.pool);
    SetUpFieldTransform(state);
    ComputeGroupWeights(state, context.pool);
    AverageGroupsClamped(state);
    ComputeChainFactors(state);
    ModelToGroupVector(state);
    SetUpFieldVectors(state);
    SwapInt(state.ActiveField, state.OtherField);
  }

  MarkSideGroups(state);
  BuildSmoothingLinks(state);
  Progress(context);
  run.IterationNumber = 0;
  Progress(context);
  return true;
}

// The misfit of the current model as the iteration reports it.
double CurrentMisfit(const EngineState& state) {
  const bool penalty = state.Method != 0 && state.Inversion.SmoothingTermOn;
  return ComputeMisfit(state, penalty);
}

// Puts the iteration's start model back (after a failed search) with its response.
void RestoreIterationStart(EngineContext& context) {
  EngineState& state = context.state;
  ForEachField(state, [&] {
    const int f = state.ActiveField;
    state.ModelValues[f] = state.InversionRun.IterationStartModel[f];
    state.Inversion.GroupVector[f] = state.Inversion.IterationStartVector[f];
    ComputeResponse(context, state.InfiniteBorders);
  });
}

// The joint coupling and the layered term of the current group vectors (iteration steps 8 and 9).
void BuildCouplingAndLayeredTerms(EngineState& state) {
  InversionState& inv = state.Inversion;
  const arofsinglem& x = inv.GroupVector[state.ActiveField];
  if (state.JointActive) {
    const arofsinglem& other = inv.GroupVector[state.OtherField];
    ComputeCouplingResidual(state, inv.CouplingResidual, x, other);
    BuildCouplingJacobian(state, x, other);
    ScaleCouplingJacobian(state);
    CouplingGradient(state, inv.CouplingResidual, inv.CouplingGradientVector);
  }
  if (state.LayeredTermOn) {
    LayeredResidual(state, inv.LayeredResidualVector, x);
    BuildLayeredJacobian(state, x);
    LayeredGradient(state, inv.LayeredResidualVector, inv.LayeredGradientVector);
  }
}

// Runs the iterations; returns when the limit, a stop request or a failed search ends them.
void Iterate(EngineContext& context) {
  EngineState& state = context.state;
  InversionState& inv = state.Inversion;
  InversionRunState& run = state.InversionRun;
  double lo = 0.1, hi = 10.0;
  for (;;) {
    run.IterationNumber += 1;
    ForEachField(state, [&] {
      ComputeChainFactors(state);
      ModelToGroupVector(state);
      ComputeWeightedResidual(state);
    });
    if (run.IterationNumber > 1)
      ForEachField(state, [&] { BuildReferenceModel(state, inv.ReferenceVector[state.ActiveField]); });
    run.Misfit = 0;
    ForEachField(state, [&] { run.Misfit += CurrentMisfit(state); });
    context.status.Status("Iteration " + std::to_string(run.IterationNumber));
    Yield();
    if (run.IterationNumber <= run.RangeIterations) SmoothingRangeFromMatrix(state, context.pool, lo, hi);

    ForEachField(state, [&] {
      const int f = state.ActiveField;
      run.IterationStartModel[f] = state.ModelValues[f];
      inv.IterationStartVector[f] = inv.GroupVector[f];
      inv.RobustWeightsReady = false;
      if (state.RobustOn) {
        ComputeRobustWeights(state);
        inv.RobustWeightsReady = true;
      }
      BuildSmoothingOperator(state, context.pool);
      ComputeGradient(state, context.pool);
      run.CountMatrixPasses(1);
    });
    BuildCouplingAndLayeredTerms(state);
    // The set-up of a large model takes long: a stop request placed meanwhile ends the run here,
    // with the iteration's start model.
    if (StopRequested(state)) {
      run.StopSeen = true;
      return;
    }

    double lnBest = std::log(lo);
    const int candidates = run.IterationNumber == 1 ? kFirstSearchCount : kNextSearchCount;
    const std::optional<double> best = OptimizeSmoothingFactor(context, std::log(lo), std::log(hi), lnBest, candidates);
    run.StopSeen = run.StopSeen || StopRequested(state);
    if (run.StopSeen) return;
    if (!best) {
      RestoreIterationStart(context);
      return;
    }
    run.Misfit = *best;
    context.status.Status("Done 100%, Iter " + std::to_string(run.IterationNumber) + ", RMS " +
                          FormatStatusNumber(run.Misfit, 1, true));
    Yield();
    const double s = std::exp(lnBest);
    lo = state.UseLineSearch ? s * 0.1 : s;
    hi = state.UseLineSearch ? s * 10.0 : s;
    ForEachField(state, [&] { run.PreviousVector[state.ActiveField] = inv.IterationStartVector[state.ActiveField]; });
    Publish(context);
    if (state.StopAtLimit && run.IterationNumber >= run.IterationLimit) return;
  }
}

}  // namespace

int InversionTotalSteps(int iterationLimit, bool useLineSearch) {
  const int later = std::max(iterationLimit - 1, 0);
  return std::max(10 + 1 + 2 + later * (useLineSearch ? 6 : 1), 1);
}

bool RunInversion(EngineContext& context) {
  if (!SetUp(context)) return false;
  Iterate(context);
  EngineState& state = context.state;
  if (state.InversionRun.StopSeen) context.status.Status("stopped");
  context.status.Step(0, 0);
  Yield();
  context.status.Status("inversion done");
  Yield();
  Publish(context);
  if (state.DerivedOutputRequest != -1) PublishDerivedOutputs(context, [&] { Publish(context); });
  ClearStopRequest(state);
  Yield();
  return true;
}

}  // namespace engine
