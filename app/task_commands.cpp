/*
 * Runs the main window's task commands on the GUI thread through TaskCommandHooks, where any hook
 * left empty is skipped by Call. Each command checks what it needs with Ready and clears the
 * sensitivity caches when no engine process runs. It deletes the old result or task files from the
 * program folder and disables the buttons. It then writes and runs the task through WriteAndRun
 * and restores the buttons, gauge and status text. inversionRunning_ turns StartInversion and
 * FastTransform into a stop request while an inversion runs, and makes ForwardProblem refuse.
 * lastError_ carries the failure reason from WriteAndRun to the status text.
 */
#include "app/task_commands.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <system_error>

#include "app/inversion_settings.h"
#include "exchange/control_files.h"
#include "exchange/result_file.h"
#include "exchange/task_file.h"
#include "numerics/file_replace.h"

namespace {

std::string Lower(std::string s) {
  // The cast to unsigned char keeps std::tolower defined for bytes above 127.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

template <class F, class... A>
void Call(const std::function<F>& f, A&&... args) {
  // The return value of the hook is discarded.
  if (f) f(std::forward<A>(args)...);
}

}  // namespace

std::string InversionTookText(double seconds) {
  // Negative times count as 0, and whole days are dropped. 3725.9 s becomes 3725, giving h 1, m 2,
  // s 5 and the text "Inversion took 1 hours,2 minutes,5 seconds"; the seconds always appear, even
  // as 0.
  const long total = static_cast<long>(std::floor(std::max(0.0, seconds))) % 86400;
  const long h = total / 3600, m = total / 60 % 60, s = total % 60;
  std::string text = "Inversion took ";
  if (h != 0) text += std::to_string(h) + " hours,";
  if (m != 0) text += std::to_string(m) + " minutes,";
  return text + std::to_string(s) + " seconds";
}

TaskCommands::TaskCommands(std::filesystem::path programFolder, TaskExchangeState& run, TaskCommandHooks hooks)
    : folder_(std::move(programFolder)), run_(run), hooks_(std::move(hooks)) {}

void TaskCommands::RemoveFiles(std::initializer_list<const char*> names) const {
  for (const char* name : names) {
    std::error_code ignored;
    // Errors are ignored, so files that are already absent are no failure.
    std::filesystem::remove(folder_ / name, ignored);
  }
}

bool TaskCommands::RequestStop() {
  std::string error;
  // Only success or failure is returned; the error text is dropped.
  return pelvanor::PlaceEmptyFile((folder_ / exchange::kStopFileName).string(), error);
}

void TaskCommands::PrepareEngine() {
  // Without an IsProcessRunning hook the caches are kept.
  if (hooks_.IsProcessRunning && !hooks_.IsProcessRunning()) ClearSensitivityCaches(run_);
}

bool TaskCommands::WriteAndRun(int mode, int method) {
  lastError_.clear();
  // A missing WriteTask or RunEngineTask hook counts as a failure with its own message.
  if (!hooks_.WriteTask || !hooks_.WriteTask(mode, method)) {
    lastError_ = "the task file could not be written";
    return false;
  }
  // Only a StartInversion run (method -1) clears the RMS chart.
  if (mode == exchange::kTaskModeInversion && method < 0) Call(hooks_.ClearRmsChart);
  Call(hooks_.SetGauge, 0);  // the gauge follows this task's progress lines from the start
  if (!hooks_.RunEngineTask || !hooks_.RunEngineTask()) {
    lastError_ = "the engine could not be started";
    return false;
  }
  // Without a TaskFailure hook a started task counts as answered.
  if (hooks_.TaskFailure) lastError_ = hooks_.TaskFailure();
  return lastError_.empty();
}

void TaskCommands::ReportMemory(bool clearOtherwise) {
  const std::string status = hooks_.StatusText ? hooks_.StatusText() : std::string();
  // The match ignores case, so "Bad ALLOC" also shows the memory message.
  if (Lower(status).find("alloc") != std::string::npos)
    Call(hooks_.SetStatusText, std::string(kNotEnoughMemory));
  else if (clearOtherwise)
    Call(hooks_.SetStatusText, std::string());
}

bool TaskCommands::Ready(bool needsObservedData, bool needsMesh) {
  const char* missing = nullptr;
  // Observed data is checked first, so only one missing item is reported.
  if (needsObservedData && !(hooks_.HasObservedData && hooks_.HasObservedData())) missing = kNeedsObservedData;
  else if (needsMesh && !(hooks_.HasMesh && hooks_.HasMesh())) missing = kNeedsMesh;
  if (missing) Call(hooks_.SetStatusText, std::string(missing));
  return !missing;
}

bool TaskCommands::ForwardProblem() {
  // While an inversion runs, the forward problem is refused with no status text.
  if (inversionRunning_ || !Ready(false, true)) return false;
  PrepareEngine();
  RemoveFiles({exchange::kResultFileName, exchange::kResultTempFileName, exchange::kTaskFileName,
               exchange::kTaskTempFileName});
  Call(hooks_.EnableButtons, false, false, false);
  const bool ran = WriteAndRun(exchange::kTaskModeForward, -1);
  if (ran) run_.HasCalculatedData = true;
  Call(hooks_.EnableButtons, true, true, true);
  // The result file is read only after a successful run, and after the buttons are enabled again.
  if (ran) Call(hooks_.ReadResultFile);
  Call(hooks_.SetGauge, ran ? kGaugeDone : 0);
  ReportMemory(true);
  // The failure text is set last, after ReportMemory, so it replaces any cleared or memory text.
  if (!ran) Call(hooks_.SetStatusText, lastError_);
  Call(hooks_.UpdateMisfit);
  return ran;
}

bool TaskCommands::StartInversion() {
  // This check comes before the stop branch, so even a stop request needs data and a mesh.
  if (!Ready(true, true)) return false;
  if (inversionRunning_) return RequestStop();
  PrepareEngine();
  RemoveFiles({exchange::kResultFileName, exchange::kResultTempFileName, exchange::kTaskFileName,
               exchange::kTaskTempFileName});
  Call(hooks_.EnableButtons, false, false, true);
  inversionRunning_ = true;
  Call(hooks_.ShowInversionRunning, true);
  Call(hooks_.ProcessEvents);
  // Without a Now hook both readings are 0, and the time shown is 0 seconds.
  const double start = hooks_.Now ? hooks_.Now() : 0.0;
  const bool ran = WriteAndRun(exchange::kTaskModeInversion, -1);
  inversionRunning_ = false;
  Call(hooks_.ShowInversionRunning, false);
  // The stop file is removed after every run, so a request placed during this run does not stay
  // for the next task.
  RemoveFiles({exchange::kStopFileName});
  Call(hooks_.EnableButtons, true, true, true);
  Call(hooks_.SetGauge, ran ? kGaugeDone : 0);
  const std::string status = hooks_.StatusText ? hooks_.StatusText() : std::string();
  if (!ran)
    Call(hooks_.SetStatusText, lastError_);
  else if (Lower(status).find("alloc") != std::string::npos)
    Call(hooks_.SetStatusText, std::string(kNotEnoughMemory));
  else
    Call(hooks_.SetStatusText, InversionTookText((hooks_.Now ? hooks_.Now() : 0.0) - start));
  Call(hooks_.PlaySound);
  return ran;
}

bool TaskCommands::FastTransform() {
  if (!Ready(true, true)) return false;
  if (inversionRunning_) return RequestStop();
  PrepareEngine();
  RemoveFiles({exchange::kResultFileName, exchange::kResultTempFileName});
  Call(hooks_.EnableButtons, false, false, false);
  Call(hooks_.ProcessEvents);
  // Only the result files are removed beforehand, and inversionRunning_ is not set, so no stop
  // request can be made during this run.
  const bool ran = WriteAndRun(exchange::kTaskModeInversion,
                               CompactProbability ? kMethodCompactProbability : kMethodProbability);
  Call(hooks_.EnableButtons, true, true, true);
  RemoveFiles({exchange::kStopFileName});
  Call(hooks_.SetGauge, ran ? kGaugeDone : 0);
  Call(hooks_.SetStatusText, ran ? std::string() : lastError_);
  return ran;
}
