#pragma once
// The smoothing-factor search of one inversion iteration (ActiveField): several candidate factors,
// each a full model update from the iteration's start model, keep the one with the smallest misfit.

#include <optional>

#include "engine/task_runners.h"

namespace engine {

// Candidates tried in the first iteration and in later ones.
inline constexpr int kFirstSearchCount = 10;
inline constexpr int kNextSearchCount = 5;

// Writes the step line of the inversion's progress, ProgressSteps / TotalSteps x 100.
void WriteInversionStep(EngineContext& context);

// OptimizeSmoothingFactor: tries n (>= 2) factors evenly spaced in ln between lnLow and lnHigh,
// from the largest down, each with its status line ("Smoothing factor optimization P%  Iter N
// RMS R") and a step line. After RangeIterations a candidate whose misfit rises ends the search
// (the skipped ones count as progress). The smallest misfit wins, the larger factor on ties; its
// update is computed again and left in place, and its misfit returned, with lnBest set.
// From the second iteration without UseLineSearch only the update with lnLow runs.
// On a stop request it sets StopSeen and returns at once (the model is then that of the last
// update). When no candidate gave a finite misfit (all NaN or infinite) it writes
// "[[status]Smoothing factor search failed: no trial model had a finite misfit", leaves lnBest
// unchanged and returns nothing; the model is then that of the last candidate.
std::optional<double> OptimizeSmoothingFactor(EngineContext& context, double lnLow, double lnHigh, double& lnBest, int n);

}  // namespace engine
