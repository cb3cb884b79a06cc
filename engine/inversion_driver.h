#pragma once
// The inversion driver: runs an inversion task (TaskMode 1, methods 0 "Smoothness constrained",
// 1 "Occam", 2 "Marquardt", 3 "Blocks", 4 "Focused") of ActiveField from the task items to the
// final model. Set-up of the groups, scales, weights, transform, reference model and smoothing
// links; then iterations, each a smoothing-factor search with its status lines
// ("Iteration N", "Smoothing factor optimization ...", "Done 100%, Iter N, RMS R") and a result file
// ("resp64.bin" written as "resp64.bi1" and renamed, then "[[mdupdate]"); a stop request
// ("stop.tmp") ends the run after the current search; the end writes "stopped" (on a stop),
// "inversion done" and the final result, then, when `DerivedOutputRequest` is not -1, the extra
// results of the final model (derived_outputs.h), and deletes "stop.tmp".
//
// Joint inversion (JointActive) inverts both fields together: every per-field step runs for
// ActiveField and then with the fields exchanged, the update equations of both are solved as one
// system with the cross-gradient or correlation coupling (joint_coupling.h), and the misfit is the
// sum of both fields'. The layered term (LayeredTermOn, single-field runs) enters the operator,
// the misfit and its Jacobian every iteration (layered_term.h).
//
// The fast transformation (methods 10, 11) is dispatched elsewhere by the main loop.

#include "engine/task_runners.h"

namespace engine {

// RunInversion: the runner of the main loop's inversion slot (the loop writes
// "[[endcalculation]" afterwards). Returns false, with nothing published, only when the
// sensitivity matrix does not fit in memory ("[[status]memory allocation: not enough memory for
// this task" is then the last status line). Main thread only; the matrix products run on the pool. Throws std::invalid_argument when
// the held matrix does not fit the groups or points.
bool RunInversion(EngineContext& context);

// The total number of progress steps of an inversion with the given iteration limit:
// 10 + 1 + 2 + (limit - 1) x (5 + 1) with line search, else 10 + 1 + 2 + (limit - 1); at least 1.
int InversionTotalSteps(int iterationLimit, bool useLineSearch);

}  // namespace engine
