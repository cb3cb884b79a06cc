#pragma once
// Publishing results: the result file "resp64.bin" built from the engine state, written under
// the temporary name "resp64.bi1" in the exchange folder and then renamed.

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

// Inversion step or transformation: as PublishForwardResult (the rename replaces a result the main
// program has not read yet), then writes "[[mdupdate]". No line is written on failure.
bool PublishModelUpdate(const EngineState& state, StatusLines& status, std::string& error);

}  // namespace engine
