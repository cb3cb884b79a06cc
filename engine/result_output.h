#pragma once
// Publishing results: the result file "resp64.bin" built from the engine state, written under
// the temporary name "resp64.bi1" in the exchange folder and then renamed. The main program takes
// each result away (renames or deletes it) before it reads it; an inversion puts a newer result in
// place only after that, so that every iteration's result reaches the main program.

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/engine_state.h"
#include "engine/status_lines.h"
#include "exchange/result_file.h"

namespace engine {

// The result of the current state: TaskMode, ActiveField; for every point of the active field
// whose tag equals that field's first tag, its tag and response; in a joint inversion the
// responses of the other field's points with that field's first tag; in an inversion the model of
// the active field and, joint, of the other field.
exchange::ResultFileData BuildResult(const EngineState& state);

// WriteResultFile: writes BuildResult(state) to path. False with error set on failure.
bool WriteResultFile(const std::filesystem::path& path, const EngineState& state, std::string& error);

// Forward task: writes "resp64.bi1" in the exchange folder and renames it to "resp64.bin".
// False with error set when either step fails (no result file is then left behind).
bool PublishForwardResult(const EngineState& state, std::string& error);

// The engine program's EngineState::ResultClaimLimit. The main program takes a result as soon as
// it reads the update line, unless a dialog holds its window; the limit only keeps an engine whose
// main program neither reads nor ends from waiting for ever.
inline constexpr std::chrono::milliseconds kResultClaimLimit = std::chrono::minutes(10);

// Waits while the previous "resp64.bin" is still in the exchange folder, that is until the main
// program has taken it away. The wait ends early when "term.bin" appears (the main program closes
// or starts another engine) or status.ReaderGone() (the main program is gone), and at the latest
// after state.ResultClaimLimit. Returns true when no result is left in the folder.
bool AwaitResultClaim(const EngineState& state, const StatusLines& status);

// Inversion step or transformation: writes "resp64.bi1", waits for the previous result to be
// taken (AwaitResultClaim; a result still there after the wait is replaced), renames and writes
// "[[mdupdate]". No line is written on failure.
bool PublishModelUpdate(const EngineState& state, StatusLines& status, std::string& error);

}  // namespace engine
