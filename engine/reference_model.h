#pragma once
// The reference model of the inversion's smoothing term for ActiveField, by ReferenceKind.

#include "engine/engine_state.h"

namespace engine {

// BuildReferenceModel: out := the reference model in group units:
//   0: GroupCount copies of the group value of a zero model (the transformed zero);
//   1: GroupCount copies of the mean of the group vector's entries (of the transformed values);
//   2: ReferenceVector (the start model the driver placed there; out unchanged when it is that array);
//   3: a copy of InversionRun.PreviousVector;
//   any other kind: out unchanged.
// Main thread only.
void BuildReferenceModel(const EngineState& state, arofsinglem& out);

}  // namespace engine
