#pragma once
// Reads the engine's result file "resp64.bin" into the program state, and the misfit of the
// active field.

#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "app/task_exchange_state.h"
#include "data/data_state.h"
#include "numerics/arrays.h"

// Name under which the reader claims a result file before reading it; the engine never writes it.
inline constexpr const char* kClaimedResultFileName = "resp64.rd";

// What happens in the window after a result has been stored. Every member may be empty.
struct ResultReadHooks {
  std::function<void()> ShowData;                    // redraw profile and data map
  std::function<void(double misfit)> InversionStep;  // after a model was stored: RMS chart, colours, model views
  std::function<void(int ms)> Sleep;                 // waits for the file (tests pass a no-op)
};

// Relative misfit of a field in percent: over the points with both an observed (slot 2) and a
// calculated value (slot 3), 100 x mean of d / max(s, d), with d = |observed - calculated| and
// s = mean |observed - mean observed| + 1e-7. MissingValue when no point has both values.
double FieldMisfitPercent(const pelvanor::data::tdata& points);

// Recomputes run.MisfitPercent of field: MissingValue, then (when observed data are loaded) the
// value of FieldMisfitPercent. Returns the new value.
double UpdateMisfit(const pelvanor::data::DataState& data, int field, bool hasObservedData, TaskExchangeState& run);

// A new model drops what the former one gave: the calculated values (slot 3) of both fields
// become 0, as after a data load, and both misfits MissingValue.
void ClearCalculatedResults(pelvanor::data::DataState& data, TaskExchangeState& run);

// Reads the result file "resp64.bin" of folder, if one arrives within ten waits of 10 ms. The file
// is first claimed by renaming it to kClaimedResultFileName, so that a newer result the engine puts
// in place meanwhile stays for the next read; the claimed file is deleted after reading. Values go
// by their code: 0 and 5-7 to slot 3 (in background mode summed into run.BackgroundResponse, which
// becomes their mean, the points unchanged), 3 to slot 11, 4 to slot 12, 1 and 2 are dropped. An
// inversion result also brings the other field's calculated values (with run.JointInEffect) and
// the models into cellValues; then the active field's misfit is updated. Re-entry (a read started
// from within a hook) is refused. Returns true when a result was stored; false when none arrived
// or it did not match the points (nothing is then changed, the claimed file is deleted) with error
// set for the latter.
bool ReadResultFile(const std::filesystem::path& folder, pelvanor::data::DataState& data,
                    std::array<pelvanor::arararofdoubleM, 2>& cellValues, int activeField, bool hasObservedData,
                    TaskExchangeState& run, const ResultReadHooks& hooks, std::string& error);
