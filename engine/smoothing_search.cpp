#include "engine/smoothing_search.h"

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/model_update.h"
#include "engine/stop_request.h"

namespace engine {
namespace {

constexpr double kNoMisfit = 1e19;

void Yield() { std::this_thread::yield(); }

// The final update of the chosen factor, with its step line unless a stop was seen.
double FinalUpdate(EngineContext& context, double lnBest) {
  InversionRunState& run = context.state.InversionRun;
  const double result = InversionStep(context, std::exp(lnBest));
  if (StopRequested(context.state)) {
    run.StopSeen = true;
    return result;
  }
  run.ProgressSteps += 1;
  WriteInversionStep(context);
  Yield();
  return result;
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
    return FinalUpdate(context, lnBest);
  }
  const double spacing = (lnHigh - lnLow) / (n - 1);
  std::vector<double> lnValue(static_cast<std::size_t>(n)), lnMisfit(static_cast<std::size_t>(n));
  for (int k = n - 1; k >= 0; --k) {
    const double percent = static_cast<double>(n - 1 - k) / (n - 1) * 100.0;
    context.status.Status("Smoothing factor optimization " + FormatStatusNumber(percent, 0, true) + "%  Iter " +
                          std::to_string(run.IterationNumber) + " RMS " + FormatStatusNumber(run.Misfit, 1, true));
    Yield();
    lnValue[k] = lnLow + k * spacing;
    lnMisfit[k] = std::log(InversionStep(context, std::exp(lnValue[k])));
    if (StopRequested(state)) {
      run.StopSeen = true;
      return std::exp(lnMisfit[k]);
    }
    run.ProgressSteps += 1;
    WriteInversionStep(context);
    Yield();
    const double previous = k == n - 1 ? kNoMisfit : lnMisfit[k + 1];
    if (run.IterationNumber > run.RangeIterations && lnMisfit[k] > previous) {
      for (int i = k - 1; i >= 0; --i) {
        lnMisfit[i] = lnMisfit[k] + 1;
        lnValue[i] = lnLow + i * spacing;
        run.ProgressSteps += 1;
      }
      break;
    }
  }
  double best = kNoMisfit;
  bool found = false;
  for (int k = n - 1; k >= 0; --k)
    if (lnMisfit[k] < best) {
      best = lnMisfit[k];
      lnBest = lnValue[k];
      found = true;
    }
  if (!found) {
    context.status.Status("Smoothing factor search failed: no trial model had a finite misfit");
    return std::nullopt;
  }
  return FinalUpdate(context, lnBest);
}

}  // namespace engine
