#pragma once
// The user's request to stop an inversion: the empty file "stop.tmp" in the exchange folder.

#include "engine/engine_state.h"

namespace engine {

// StopRequested: true while "stop.tmp" exists in ExchangeFolder. Does not delete it, so every
// later test of the same inversion sees it too. Any thread.
bool StopRequested(const EngineState& state);

// Deletes "stop.tmp" when present (at the end of an inversion); a failure is ignored.
void ClearStopRequest(const EngineState& state);

}  // namespace engine
