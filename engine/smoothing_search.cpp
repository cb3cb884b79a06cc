#include "engine/smoothing_search.h"

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/model_update.h"
#include "engine/status_lines.h"
#include "engine/stop_request.h"

namespace engine {
namespace {

constexpr double kNoMisfit = 1e19;

void Yield() { std::this_thread::yield(); }

// What a trial's update leaves in the state (per updated field its model, responses, group
// vector, step factors and right-hand side; the update vector and the factor), and its misfit:
// the search keeps it for the best trial so far and puts it back as the final update.
struct UpdateOutcome {
  struct FieldOutcome {
    int field = 0;
    Array3<double> model;
    std::vector<double> responses;
    arofsinglem groupVector, stepFactors, rightHandSide;
  };
  std::vector<FieldOutcome> fields;
  arofsinglem updateVector;
  double factor = 0.0;
  double misfit = 0.0;
};

UpdateOutcome CaptureOutcome(const EngineState& state, double misfit) {
  UpdateOutcome outcome;
  for (const int field : {state.ActiveField, state.OtherField}) {
    if (field == state.OtherField && !state.JointActive) break;
    UpdateOutcome::FieldOutcome& kept = outcome.fields.emplace_back();
    kept.field = field;
    kept.model = state.ModelValues[field];
    for (const datapoint& p : state.FieldPoints[field]) kept.responses.push_back(p.response);
    kept.groupVector = state.Inversion.GroupVector[field];
    kept.stepFactors = state.Inversion.LimitStepFactor[field];
    kept.rightHandSide = state.InversionRun.RightHandSide[field];
  }
  outcome.updateVector = state.InversionRun.UpdateVector;
  outcome.factor = state.InversionRun.ActiveSmoothingFactor;
  outcome.misfit = misfit;
  return outcome;
}

void RestoreOutcome(EngineState& state, UpdateOutcome& outcome) {
  for (UpdateOutcome::FieldOutcome& kept : outcome.fields) {
    const int field = kept.field;
    state.ModelValues[field] = std::move(kept.model);
    tdata& points = state.FieldPoints[field];
    for (std::size_t p = 0; p < points.size(); ++p) points[p].response = kept.responses[p];
    state.Inversion.GroupVector[field] = std::move(kept.groupVector);
    state.Inversion.LimitStepFactor[field] = std::move(kept.stepFactors);
    state.InversionRun.RightHandSide[field] = std::move(kept.rightHandSide);
  }
  state.InversionRun.UpdateVector = std::move(outcome.updateVector);
  state.InversionRun.ActiveSmoothingFactor = outcome.factor;
}

// The end of the search after its final update (misfit `result`): the step line, unless a stop
// request is seen.
double FinishSearch(EngineContext& context, double result) {
  InversionRunState& run = context.state.InversionRun;
  if (StopRequested(context.state)) {
    run.StopSeen = true;
    return result;
  }
  run.ProgressSteps += 1;
  WriteInversionStep(context);
  Yield();
  return result;
}

void WriteSearchLine(EngineContext& context, int k, int n) {
  const InversionRunState& run = context.state.InversionRun;
  const double percent = static_cast<double>(n - 1 - k) / (n - 1) * 100.0;
  context.status.Status("Smoothing factor optimization " + FormatStatusNumber(percent, 0, true) + "%  Iter " +
                        std::to_string(run.IterationNumber) + " RMS " + FormatStatusNumber(run.Misfit, 1, true));
  Yield();
}

}  // namespace

void WriteInversionStep(EngineContext& context) {
  const InversionRunState& run = context.state.InversionRun;
  context.status.Step(run.ProgressSteps / run.TotalSteps * 100.0, 0);
}

std::optional<double> OptimizeSmoothingFactor(EngineContext& context, double lnLow, double lnHigh, double& lnBest,
                                              int n) {
  EngineState& state = context.state;
  InversionRunState& run = state.InversionRun;
  if (run.IterationNumber > 1 && !state.UseLineSearch) {
    lnBest = lnLow;
    return FinishSearch(context, InversionStep(context, std::exp(lnBest)));
  }
  // All candidates are solved together, from the largest factor down; they are then evaluated and
  // reported one by one in that order, as far as the early stop lets the search go.
  const double spacing = (lnHigh - lnLow) / (n - 1);
  std::vector<double> lnValue(static_cast<std::size_t>(n));
  std::vector<UpdateTrial> trials(static_cast<std::size_t>(n));
  for (int k = n - 1; k >= 0; --k) {
    lnValue[k] = lnLow + k * spacing;
    trials[static_cast<std::size_t>(n - 1 - k)].factor = std::exp(lnValue[k]);
  }
  WriteSearchLine(context, n - 1, n);
  if (!SolveUpdateTrials(context, trials)) return 1.0;

  std::optional<UpdateOutcome> best;
  double lnBestMisfit = kNoMisfit, lnPrevious = kNoMisfit;
  for (int k = n - 1; k >= 0; --k) {
    if (k != n - 1) WriteSearchLine(context, k, n);
    const double misfit = EvaluateUpdateTrial(context, trials[static_cast<std::size_t>(n - 1 - k)]);
    const double lnMisfit = std::log(misfit);
    if (StopRequested(state)) {
      run.StopSeen = true;
      return std::exp(lnMisfit);
    }
    run.ProgressSteps += 1;
    WriteInversionStep(context);
    Yield();
    // The smallest misfit wins; on ties the larger factor, tried first.
    if (lnMisfit < lnBestMisfit) {
      lnBestMisfit = lnMisfit;
      lnBest = lnValue[k];
      best = CaptureOutcome(state, misfit);
    }
    // Early stop: the skipped candidates count as progress and are not chosen.
    if (run.IterationNumber > run.RangeIterations && lnMisfit > lnPrevious) {
      run.ProgressSteps += k;
      break;
    }
    lnPrevious = lnMisfit;
  }
  if (!best) {
    context.status.Status("Smoothing factor search failed: no trial model had a finite misfit");
    return std::nullopt;
  }
  // The final update is the chosen trial's, already computed.
  RestoreOutcome(state, *best);
  return FinishSearch(context, best->misfit);
}

}  // namespace engine
