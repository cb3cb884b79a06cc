#pragma once
// Robust re-weighting of the regularisation term (option "Robust"): one weight per group and per
// separately treated link kind, large where the model's roughness is small, normalised to mean 1.

#include "engine/engine_state.h"

namespace engine {

// Fills RobustWeights[ActiveField] (16 vectors of GroupCount doubles). Without the smoothing term
// every entry is 0. Otherwise R0 (NormType 0) or R1..RK (per kind, NormType 1 and 2) get the
// roughness p of each group, computed with the plain link weights, and then
// m x sqrt(1 / (|p| + b2)) / T, with m the entries and T the sum of their square roots; a vector
// whose roughness is 0 everywhere, and every vector that is not computed, ends as all ones.
// b2 is FocusThresholdSq of the field (kMinFocusThresholdSq when not positive). Reads GroupVector,
// ReferenceVector and IterationStartVector of the field. Main thread only.
void ComputeRobustWeights(EngineState& state);

}  // namespace engine
