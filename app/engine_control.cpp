/*
 * EngineControl owns the engine child process and drives it through control files in the program
 * folder and through its output pipe. StartEngine asks an idle engine to end through term.bin,
 * clears the control files and starts a fresh process. ProbeEngineAvx and RunEngineTask then read
 * the pipe in chunks and assemble complete status lines. For a task, those lines become gauge,
 * status and result callbacks. Every wait is a bounded poll that calls ProcessEvents between
 * reads, and taskRunning_ refuses a second task started from such an event.
 */
#include "app/engine_control.h"

#include "app/startup_messages.h"
#include "exchange/control_files.h"
#include "exchange/task_file.h"
#include "numerics/file_replace.h"
#include "platform/process_scan.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

// The most bytes asked of the pipe in one read.
constexpr size_t ChunkBytes = 1023;
// Only the first 2048 bytes of output are kept, for FirstOutputLine.
constexpr size_t StartOutputLimit = 2048;

bool Exists(const std::string& path) {
  std::error_code ec;
  // With the error_code overload, a path that cannot be examined counts as missing instead of
  // throwing.
  return std::filesystem::exists(path, ec);
}

void Remove(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

}  // namespace

EngineControl::EngineControl(std::string programFolder, EngineCallbacks callbacks, EngineTimeouts timeouts)
    : folder_(std::move(programFolder)), callbacks_(std::move(callbacks)), timeouts_(timeouts) {}

std::string EngineControl::EnginePath() const { return FolderFile(EngineFileName); }

std::string EngineControl::FolderFile(const std::string& name) const {
  return (std::filesystem::path(folder_) / name).string();
}

bool EngineControl::EngineFileExists() const { return Exists(EnginePath()); }

// Also counts engine processes not started by this object, found by the engine file's path.
bool EngineControl::IsEngineRunning() { return engine_.IsRunning() || IsProcessRunning(EnginePath()); }

void EngineControl::ProcessEvents() const {
  if (callbacks_.ProcessEvents) callbacks_.ProcessEvents();
}

bool EngineControl::RequestEngineEnd() const {
  std::string error;
  return pelvanor::PlaceEmptyFile(FolderFile(exchange::kTermFileName), error);
}

void EngineControl::EndHandshake() {
  const std::string term = FolderFile(exchange::kTermFileName);
  for (int attempt = 0; attempt < timeouts_.HandshakeTries; ++attempt) {
    if (!RequestEngineEnd()) break;  // no write access: nothing can be handed to an engine anyway
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (Exists(term)) break;  // no engine took it within 100 ms
  }
  // An engine of ours that did not take the request (busy with a task) must not share the folder
  // with the new one.
  engine_.Terminate(1000);
}

bool EngineControl::StartEngine() {
  EndHandshake();
  // A term.bin left behind would end the new engine at once, and an old task file would hand it a
  // stale task.
  Remove(FolderFile(exchange::kTermFileName));
  Remove(FolderFile(exchange::kTaskFileName));
  ProcessEvents();
  engine_.Close();
  // Discards any partial line left from the previous engine, so it is not joined to the new
  // engine's first line.
  assembler_.Flush();
  startOutput_.clear();
  startFailure_.clear();
  if (!engine_.Start(EnginePath(), {}, folder_)) {
    // The start error code is turned into text through strerror.
    startFailure_ = std::strerror(engine_.StartError());
    return false;
  }
  return true;
}

EngineControl::ReadOutcome EngineControl::ReadBlock(std::string& block) {
  std::string chunk;
  // Waits at most PollMs for output.
  switch (engine_.Read(chunk, ChunkBytes, timeouts_.PollMs)) {
    case ChildProcess::ReadResult::Timeout:
      return ReadOutcome::Idle;
    case ChildProcess::ReadResult::End:
      // When output ends, a last line without a line break is still delivered through Flush.
      block = assembler_.Flush();
      return ReadOutcome::End;
    case ChildProcess::ReadResult::Data:
      break;
  }
  // Example: with 2000 bytes kept and a 1023-byte chunk, only 48 more bytes are appended.
  if (startOutput_.size() < StartOutputLimit) startOutput_.append(chunk.substr(0, StartOutputLimit - startOutput_.size()));
  // Take returns only complete lines and holds a partial line back, so block can be empty even
  // after data arrived.
  block = assembler_.Take(chunk);
  return block.empty() ? ReadOutcome::Idle : ReadOutcome::Lines;
}

std::string EngineControl::FirstOutputLine() const {
  // Without a line break the whole kept output is the line. The "\r" of a CRLF ending is dropped.
  std::string line = startOutput_.substr(0, startOutput_.find('\n'));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

int EngineControl::ProbeEngineAvx() {
  AvxProbe probe;
  // Without a started engine, the probe's initial result is returned at once.
  if (!engine_.Started()) return probe.Result();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeouts_.ProbeMs);
  while (std::chrono::steady_clock::now() < deadline) {
    std::string block;
    ReadOutcome outcome = ReadBlock(block);
    // Stops at the first block that gives a verdict; the rest of that block is not used.
    if (!block.empty() && probe.Feed(block)) return probe.Result();
    if (outcome == ReadOutcome::End) {
      // Waits for the exit, bounded, so the process is reaped and EndDescription can report how it
      // ended.
      engine_.WaitForExit(timeouts_.ExitWaitMs);
      return probe.Result();
    }
    if (outcome == ReadOutcome::Idle) ProcessEvents();
  }
  return probe.Result();
}

void EngineControl::ApplyActions(const PipeBlock& block) {
  for (const PipeAction& action : block.actions) {
    switch (action.kind) {
      case PipeAction::Step:
        // When MoveGauge reports no move, continue skips both the callback and the ProcessEvents
        // call below.
        if (!MoveGauge(gauge_, action.step)) continue;
        if (callbacks_.SetGauge) callbacks_.SetGauge(gauge_);
        break;
      case PipeAction::Status:
        // "Error in task file", then ": " and the reason, which the message passes on.
        if (action.text.rfind(exchange::kTaskErrorStatus, 0) == 0) {
          const std::size_t reason = std::strlen(exchange::kTaskErrorStatus);
          // A status "<task error status>: reason" becomes "The engine refused the task: reason".
          taskFailure_ = "The engine refused the task" + action.text.substr(reason);
        }
        // Taken anew from each status line, so only the status right before an update line labels
        // its result.
        resultIteration_ = IterationDoneNumber(action.text);
        if (callbacks_.SetStatusText) callbacks_.SetStatusText(action.text);
        break;
      case PipeAction::Update:
        if (callbacks_.ReadResultFile) callbacks_.ReadResultFile();
        // Cleared once the result is read, so later results do not carry the old iteration.
        resultIteration_.reset();
        break;
    }
    ProcessEvents();
  }
}

bool EngineControl::RunEngineTask() {
  // Refuses re-entry from ProcessEvents while a task runs.
  if (taskRunning_) return false;
  taskFailure_.clear();
  // A failed start shows up as "not running" on the next line.
  if (!engine_.IsRunning()) StartEngine();
  if (!engine_.IsRunning()) return false;
  // A term.bin left here would end the engine before it takes the task.
  Remove(FolderFile(exchange::kTermFileName));
  std::error_code ec;
  // The task is written under the temporary name, and the rename hands over the complete file in
  // one step.
  std::filesystem::rename(FolderFile(exchange::kTaskTempFileName), FolderFile(exchange::kTaskFileName), ec);
  if (ec) return false;
  taskRunning_ = true;
  resultIteration_.reset();
  for (;;) {
    std::string block;
    ReadOutcome outcome = ReadBlock(block);
    if (!block.empty()) {
      PipeBlock parsed = ParseStatusBlock(block);
      ApplyActions(parsed);
      // Reading stops at the block that carries the end of the calculation; later output stays in
      // the pipe.
      if (parsed.done) break;
    }
    if (outcome == ReadOutcome::End) {
      // An engine whose output has ended cannot report on the next task either.
      if (!engine_.WaitForExit(timeouts_.ExitWaitMs)) engine_.Terminate(1000);
      const std::string end = engine_.EndDescription();
      // Example: "The engine stopped (exit code 3)". The parentheses are left out when the end is
      // unknown.
      taskFailure_ = "The engine stopped" + (end.empty() ? std::string() : " (" + end + ")");
      break;
    }
    if (outcome == ReadOutcome::Idle) ProcessEvents();
  }
  // Returns true even when the engine stopped mid-task; TaskFailure tells the caller.
  taskRunning_ = false;
  return true;
}

void EngineControl::CloseEngineHandles() { engine_.Close(); }
