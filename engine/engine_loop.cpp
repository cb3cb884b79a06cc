/*
 * Runs the engine's control flow. RunEngineLoop polls the exchange folder and passes each task
 * file to RunTaskFile. RunTaskFile reads the task, sends forward tasks and inversion or
 * transformation tasks to the runner callbacks, and always ends with the end-calculation line. A
 * runner that is missing makes a status message instead of a result.
 */
#include "engine/engine_loop.h"

#include <chrono>
#include <new>
#include <string>
#include <system_error>
#include <thread>

#include "engine/result_output.h"
#include "engine/task_reading.h"
#include "engine/vector_kernels.h"
#include "exchange/task_file.h"

namespace engine {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(100);
// Pause between the last result file and "[[endcalculation]", so the main program finds the file.
constexpr auto kResultSettleTime = std::chrono::milliseconds(100);

// When no runner is given, a status line reports it and false is returned, so no result is written
// and no pause follows.
bool RunOrReport(TaskRunner runner, const char* unavailableText, EngineContext& context) {
  if (runner == nullptr) {
    context.status.Status(unavailableText);
    return false;
  }
  return runner(context);
}

void RunForwardTask(EngineContext& context, const TaskRunners& runners) {
  if (!RunOrReport(runners.ComputeForwardResponse, "Forward calculation is not available in this engine", context))
    return;
  std::string error;
  // A forward result that cannot be written gives a status line and skips the pause.
  if (!PublishForwardResult(context.state, error)) {
    context.status.Status("Error writing result file");
    return;
  }
  std::this_thread::sleep_for(kResultSettleTime);
}

void RunInversionTask(EngineContext& context, const TaskRunners& runners) {
  // Methods 10 and 11 choose the transformation runner; every other method chooses the inversion
  // runner.
  const bool transformation = context.state.Method == 10 || context.state.Method == 11;
  const bool ran = transformation
                       ? RunOrReport(runners.RunTransformation, "Fast transformation is not available in this engine", context)
                       : RunOrReport(runners.RunInversion, "Inversion is not available in this engine", context);
  // The pause follows only when the runner returned true.
  if (ran) std::this_thread::sleep_for(kResultSettleTime);
}

// Reads the task and runs it.
void RunTask(const std::filesystem::path& path, EngineContext& context, const TaskRunners& runners) {
  std::string error;
  if (!ReadTaskFile(path, context.state, error)) {
    context.status.Status(std::string(kTaskErrorStatus) + ": " + error);
  } else if (context.state.TaskMode == exchange::kTaskModeForward) {
    RunForwardTask(context, runners);
  } else {
    RunInversionTask(context, runners);
  }
}

// The error_code overloads make missing or unreadable paths give false instead of throwing.
bool Exists(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

bool IsFile(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(path, ignored);
}

}  // namespace

bool ReportAvxSupport(StatusLines& status) {
  status.Status("AVX");
  const bool avx = VectorKernelsUseAvx2();
  status.Status(avx ? "AVXyes" : "noAVX");
  return avx;
}

void RunTaskFile(const std::filesystem::path& path, EngineContext& context, const TaskRunners& runners) {
  try {
    RunTask(path, context, runners);
  } catch (const std::bad_alloc&) {
    AnswerNotEnoughMemory(context);
  }
  context.status.EndCalculation();
}

void RunEngineLoop(EngineContext& context, const TaskRunners& runners) {
  const std::filesystem::path task = context.state.ExchangeFolder / exchange::kTaskFileName;
  const std::filesystem::path term = context.state.ExchangeFolder / kTermFileName;
  for (;;) {
    std::this_thread::yield();
    if (IsFile(task)) {
      RunTaskFile(task, context, runners);
      // A task file that could not be deleted must not be answered again at full speed.
      if (IsFile(task)) std::this_thread::sleep_for(kPollInterval);
      continue;
    }
    // The end request is checked only when no task is waiting, so a waiting task runs before the
    // loop returns.
    std::this_thread::sleep_for(kPollInterval);
    if (Exists(term)) {
      std::error_code ignored;
      std::filesystem::remove(term, ignored);
      return;
    }
    // An idle engine writes nothing, so only a look at the pipe tells that its reader is gone.
    if (context.status.ReaderGone()) return;
  }
}

std::filesystem::path ExecutableFolder() {
  std::error_code error;
  // The link /proc/self/exe exists only on Linux; where reading it fails, the result is an empty
  // path.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path{} : exe.parent_path();
}

}  // namespace engine
