#pragma once
// The inversion driver: runs an inversion task (TaskMode 1, methods 0 "Smoothness constrained",
// 1 "Occam", 2 "Marquardt", 3 "Blocks", 4 "Focused") of ActiveField from the task items to the
// final model. Set-up of the groups, scales, weights, transform, reference model and smoothing
// links; then iterations, each a smoothing-factor search with its status lines
// ("Iteration N", "Smoothing factor optimization ...", "Done 100%, Iter N, RMS R") and a result file
// ("resp64.bin" written as "resp64.bi1" and renamed, then "[[mdupdate]"); a stop request
// ("stop.tmp") ends the run after the current search; the end writes "stopped" (on a stop),
// "inversion done" and the final result, and deletes "stop.tmp".
//
// Not part of this engine yet, each reported by a status line and left out rather than mis-run:
// joint inversion (only the active field is inverted; the other field's model is kept and its
// response computed once, so the result file keeps the joint layout), the layered term, and the
// derived outputs of the final model. The fast transformation (methods 10, 11) is dispatched
// elsewhere by the main loop.

#include "engine/task_runners.h"

namespace engine {

inline constexpr const char* kJointNotAvailableStatus =
    "Joint inversion is not available in this engine: only the active field is inverted";
inline constexpr const char* kLayeredNotAvailableStatus =
    "Layered term is not available in this engine: it is left out";
inline constexpr const char* kDerivedNotAvailableStatus =
    "Derived outputs are not available in this engine";

// RunInversion: the runner of the main loop's inversion slot (the loop writes
// "[[endcalculation]" afterwards). Returns false, with nothing published, only when the
// sensitivity matrix does not fit in memory ("[[status]memory allocation" is then the last status
// line). Main thread only; the matrix products run on the pool. Throws std::invalid_argument when
// the held matrix does not fit the groups or points.
bool RunInversion(EngineContext& context);

// The total number of progress steps of an inversion with the given iteration limit:
// 10 + 1 + 2 + (limit - 1) x (5 + 1) with line search, else 10 + 1 + 2 + (limit - 1); at least 1.
int InversionTotalSteps(int iterationLimit, bool useLineSearch);

}  // namespace engine
