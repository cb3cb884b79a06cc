#pragma once
// Where the computations plug into the engine's main loop. The loop reads a task into the state
// and hands it to one of these runners:
//  - forward task (TaskMode 0): ComputeForwardResponse, after which the loop publishes the result
//    file itself;
//  - inversion task (TaskMode 1) with Method 10 or 11: RunTransformation;
//  - any other inversion task: RunInversion.
// Inversions and transformations publish their own result files (PublishModelUpdate) and status
// lines. The loop writes "[[endcalculation]" after every runner. A slot left empty answers the task
// with a status line saying the computation is not available, and no result file.

#include "engine/engine_state.h"
#include "engine/status_lines.h"
#include "engine/worker_pool.h"

namespace engine {

// What a runner works with; all references outlive the task.
struct EngineContext {
  EngineState& state;
  WorkerPool& pool;
  StatusLines& status;
};

// Runs one task on the context. Returns true when the task ran; false when it could not run, in
// which case the runner has written a status line saying why and nothing is published. Runs on the
// main thread; a std::bad_alloc it throws ends the task, not the engine (RunTaskFile answers it
// with AnswerNotEnoughMemory).
using TaskRunner = bool (*)(EngineContext& context);

struct TaskRunners {
  // Computes FieldPoints[ActiveField][i].response for every point, building the sensitivity matrix
  // first when MatrixState asks for it or none is held.
  TaskRunner ComputeForwardResponse = nullptr;
  // Runs an inversion to its end.
  TaskRunner RunInversion = nullptr;
  // Runs the fast transformation (Method 10 or 11), starting with the active field's response.
  TaskRunner RunTransformation = nullptr;
};

// The runners built into this engine (defined in task_runners.cpp).
const TaskRunners& BuiltInTaskRunners();

// The engine's answer wherever a task runs out of memory: releases what holds memory between tasks
// (the sensitivity matrices and the inversion state; the tasks that follow build them again) and
// writes "[[status]memory allocation: not enough memory for this task". Main thread only.
void AnswerNotEnoughMemory(EngineContext& context);

}  // namespace engine
