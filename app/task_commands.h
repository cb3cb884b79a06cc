#pragma once
// The three task commands of the main window: "Forward problem", "Start inversion" (which becomes
// its own stop button while it runs) and "Fast transform". They prepare the program folder, write
// the task, run it and restore the buttons; the window supplies the pieces through hooks. Qt-free;
// GUI thread only; not re-entrant except for the stop request.

#include <filesystem>
#include <functional>
#include <string>

#include "app/task_exchange_state.h"

struct TaskCommandHooks {
  std::function<bool()> HasMesh;           // a mesh has been built
  std::function<bool()> HasObservedData;
  std::function<bool()> IsProcessRunning;  // an engine process runs
  // Writes the task file "calc64.bi1" of the program folder for mode 0 or 1 (method: the
  // inversion method to write, -1 = the setting); false when it could not be written.
  std::function<bool(int mode, int method)> WriteTask;
  std::function<bool()> RunEngineTask;     // hands the task over and follows the status lines
  // After a task handed over: why it got no answer (the engine stopped or refused it), empty when
  // the engine answered.
  std::function<std::string()> TaskFailure;
  std::function<void()> ReadResultFile;
  std::function<void()> UpdateMisfit;
  std::function<void()> ProcessEvents;
  // Enables or disables the forward, fast-transform and inversion buttons.
  std::function<void(bool forward, bool transform, bool inversion)> EnableButtons;
  std::function<void(bool running)> ShowInversionRunning;  // the inversion button's image
  // Status panel 5: 0 when a task starts, then its progress lines; kGaugeDone once it has ended.
  std::function<void(int)> SetGauge;
  std::function<void(const std::string&)> SetStatusText;   // status panel 7
  std::function<std::string()> StatusText;
  std::function<void()> ClearRmsChart;
  std::function<void()> PlaySound;  // "SYSTEMSTART"
  std::function<double()> Now;      // seconds, steady
};

// The gauge of a task that has ended: full, until the next task starts (0 after a failed one).
inline constexpr int kGaugeDone = 100;

inline constexpr const char* kNotEnoughMemory = "Not enough memory to run task";
// Status texts of a command pressed before what it needs is there.
inline constexpr const char* kNeedsMesh = "No mesh: open a project or build one";
inline constexpr const char* kNeedsObservedData = "No data: open a project or data file";

// "Inversion took 2 minutes,5 seconds": hours and minutes only when not 0, whole days dropped.
std::string InversionTookText(double seconds);

class TaskCommands {
public:
  TaskCommands(std::filesystem::path programFolder, TaskExchangeState& run, TaskCommandHooks hooks);

  // "Forward problem". Returns false when it did nothing (no mesh, said in the status text) or the
  // task failed to start.
  bool ForwardProblem();
  // "Start inversion"; while an inversion runs, the stop request ("stop.tmp").
  bool StartInversion();
  // "Fast transform" (left button): the probability transform of the checked variant.
  bool FastTransform();
  // The stop request ("stop.tmp"): a running inversion ends after its current iteration; the fast
  // transform runs to its end.
  bool RequestStop();

  // True when observed data (if needsObservedData) and a mesh (if needsMesh) are there; otherwise
  // says what is missing in the status text (kNeedsObservedData before kNeedsMesh).
  bool Ready(bool needsObservedData, bool needsMesh);

  bool InversionRunning() const { return inversionRunning_; }
  // The variant of "Fast transform": "Compact probability inversion" checked (else "Probability
  // inversion").
  bool CompactProbability = false;
  // Why the last task could not be run or got no answer (empty when it ran).
  const std::string& LastError() const { return lastError_; }

private:
  void RemoveFiles(std::initializer_list<const char*> names) const;
  void PrepareEngine();
  bool WriteAndRun(int mode, int method);
  void ReportMemory(bool clearOtherwise);

  std::filesystem::path folder_;
  TaskExchangeState& run_;
  TaskCommandHooks hooks_;
  bool inversionRunning_ = false;
  std::string lastError_;
};
