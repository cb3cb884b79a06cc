#pragma once
// The engine's main loop: polls its exchange folder for task files ("calc64.bin") and the end
// request ("term.bin"), runs tasks one at a time and answers with result files and status lines.

#include <filesystem>

#include "engine/task_runners.h"
#include "exchange/control_files.h"

namespace engine {

inline constexpr const char* kTermFileName = exchange::kTermFileName;
inline constexpr const char* kStopFileName = exchange::kStopFileName;
inline constexpr const char* kTaskErrorStatus = exchange::kTaskErrorStatus;

// Writes "[[status]AVX" and then "[[status]AVXyes" when the AVX2 vector path runs, else
// "[[status]noAVX". Returns whether the AVX2 path runs.
bool ReportAvxSupport(StatusLines& status);

// Handles the task file at path: reads it into the state (deleting it), dispatches it to the
// runners and ends with "[[endcalculation]". A rejected task gets "[[status]Error in task file: "
// followed by the reason, and "[[endcalculation]", and the state stays as it was; a task file too
// large for the engine's memory is rejected so, the reason naming the item being read. A task that
// runs out of memory later (std::bad_alloc from a runner) gets "[[status]memory allocation: not
// enough memory for this task" and "[[endcalculation]", and the sensitivity matrices and the
// inversion state held are released (AnswerNotEnoughMemory). The engine keeps running either way.
void RunTaskFile(const std::filesystem::path& path, EngineContext& context, const TaskRunners& runners);

// DoRun after start-up: loops until "term.bin" appears in state.ExchangeFolder while the engine is
// idle, then deletes it and returns. Each pass yields, runs a waiting task, or else sleeps 100 ms
// and looks for the end request. It also returns, leaving "term.bin" alone, when the reader of the
// status lines is gone (the pipe's read end closed).
void RunEngineLoop(EngineContext& context, const TaskRunners& runners);

// The folder of the running executable (from /proc/self/exe); empty when it cannot be found.
std::filesystem::path ExecutableFolder();

}  // namespace engine
