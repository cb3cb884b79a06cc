#pragma once
// The engine process: start, start-up probe, running one task while following its status lines,
// and the end request.

#include "app/status_pipe.h"
#include "platform/child_process.h"

#include <functional>
#include <optional>
#include <string>

// What the engine's status lines do in the main window. Every member may be empty.
struct EngineCallbacks {
  std::function<void()> ProcessEvents;                     // let the window handle pending events
  std::function<void(int)> SetGauge;                       // progress gauge (status panel 5), 0..100
  std::function<void(const std::string&)> SetStatusText;   // status text (status panel 7)
  std::function<void()> ReadResultFile;                    // a new "resp64.bin" is ready
};

// Time limits of the engine control, in milliseconds.
struct EngineTimeouts {
  int PollMs = 50;             // longest wait on the pipe before the window handles its events
  int ProbeMs = 10000;         // longest wait for the start-up verdict of a silent engine
  int ExitWaitMs = 5000;       // longest wait for the engine to end after its output has ended
  int HandshakeTries = 50;     // end-request rounds of 100 ms when starting (a busy engine is then ended)
};

// EngineControl runs the engine file `pelvanor64` of the program folder as a child process,
// hidden, without arguments, in the program folder, with its standard output and standard error
// on one pipe. It talks to the engine through the control files "term.bin" (end when idle) and the
// task file "calc64.bi1"/"calc64.bin", and reads its status lines. Waits never block the window:
// between pipe reads the ProcessEvents callback runs. GUI thread only; not re-entrant (a task
// started while one runs is refused).
class EngineControl {
public:
  EngineControl(std::string programFolder, EngineCallbacks callbacks, EngineTimeouts timeouts = {});

  const std::string& ProgramFolder() const { return folder_; }
  // Full path of the engine file.
  std::string EnginePath() const;
  // Full path of a file in the program folder.
  std::string FolderFile(const std::string& name) const;

  // Ends an idle engine (writes "term.bin" until it stays for 100 ms, bounded; an engine of this
  // object that still runs after that is terminated), removes "term.bin" and "calc64.bin", then
  // starts a new engine. Returns whether it started; StartFailure() says why not.
  bool StartEngine();
  // Reads the engine's first status lines after the first start. Returns -1 when the output ended
  // (or the time limit passed) without a verdict, 0 when a status mentioned "avx" without a verdict,
  // 1 for "avxyes", 2 for "avxno"/"noavx". The engine keeps running.
  int ProbeEngineAvx();
  // Hands the written task "calc64.bi1" to the engine (renamed to "calc64.bin"; an engine is
  // started first when none runs) and follows its status lines until "[[endcalculation]" or the end
  // of its output. Returns false when the task could not be handed over (no engine of ours, the
  // rename failed) or a task already runs; TaskFailure() then tells whether the engine answered.
  bool RunEngineTask();
  // Why the last task handed over got no answer: "The engine stopped (exit code 3)" when the
  // engine's output ended before the task did (the next task starts a new engine), "The engine
  // refused the task" after its task-error status; empty when the task ended normally.
  const std::string& TaskFailure() const { return taskFailure_; }
  // Closes the pipe; the engine runs on and is reaped when it ends.
  void CloseEngineHandles();
  // Writes the empty "term.bin": an idle engine ends when it next looks for work.
  bool RequestEngineEnd() const;

  // True when an engine of ours runs, or any process of the current user runs the engine file.
  bool IsEngineRunning();
  bool EngineFileExists() const;
  bool TaskRunning() const { return taskRunning_; }
  // Process id of the engine started last (-1 when none).
  int EnginePid() const { return engine_.Pid(); }
  // Why the last start failed (empty when it started).
  const std::string& StartFailure() const { return startFailure_; }
  // How the engine ended ("exit code 1"), once it has ended.
  std::string EndDescription() const { return engine_.EndDescription(); }
  // The first line the engine wrote since its start (without the line break).
  std::string FirstOutputLine() const;
  // While the result of an update line is read: the inversion iteration whose model it is, from
  // the engine's "Done ..., Iter N" status line before it; nothing for the results that end an
  // inversion (its final model, derived values) or a transform.
  std::optional<int> ResultIteration() const { return resultIteration_; }
  // The progress gauge position as last set from a step line.
  int GaugePosition() const { return gauge_; }
  void SetGaugePosition(int position) { gauge_ = position; }

private:
  enum class ReadOutcome { Lines, Idle, End };
  // One read of the pipe: complete lines into block (Lines), nothing yet (Idle), or output ended.
  ReadOutcome ReadBlock(std::string& block);
  void ApplyActions(const PipeBlock& block);
  void EndHandshake();
  void ProcessEvents() const;

  std::string folder_;
  EngineCallbacks callbacks_;
  EngineTimeouts timeouts_;
  ChildProcess engine_;
  StatusLineAssembler assembler_;
  std::string startOutput_;
  std::string startFailure_;
  std::string taskFailure_;
  int gauge_ = 0;
  bool taskRunning_ = false;
  std::optional<int> resultIteration_;
};
