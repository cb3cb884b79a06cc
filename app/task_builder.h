#pragma once
// Builds the engine task ("calc64.bi1") from the program state and writes it with the exchange
// layout, the one definition of the task file.

#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "app/inversion_settings.h"
#include "app/task_exchange_state.h"
#include "data/data_state.h"
#include "exchange/task_file.h"
#include "numerics/arrays.h"

// The model side of a task, by reference to the model state (arrays [i][j][k], k down).
struct TaskModelInputs {
  int ActiveParameter = 0;                          // 0 magnetic, 1 gravity
  std::array<bool, 2> ParameterEnabled{true, true};
  const std::array<pelvanor::arararofdoubleM, 2>* CellValues = nullptr;
  const std::array<pelvanor::arararofcomplexM, 2>* CellLimits = nullptr;  // (re min, im max); (0,0) none
  const pelvanor::arararofintM* CellGroups = nullptr;           // rebuilt by RebuildCellGroups
  const pelvanor::arararofboolM* AprioriBoundaryMasks = nullptr;  // layer first [k][i][j]; may be null
  const pelvanor::arararoffloat3dM* NodeMesh3D = nullptr;
};

// Questions and helpers the task writer needs from the window and the model code. Each may be
// empty: no question counts as No, no derivative computation leaves the derivatives unset, no
// group rebuild keeps CellGroups as they are.
struct TaskBuildHooks {
  // "Would you like to calculate XY derivatives"; true for Yes.
  std::function<bool(const std::string&)> Confirm;
  // Fills slots 9 and 10 of the active field's points.
  std::function<void()> ComputeXYDerivatives;
  // Rebuilds CellGroups for the method (3 "Blocks": bodies of the model of field groupField).
  std::function<void(int method, int groupField)> RebuildCellGroups;
};

inline constexpr const char* kDerivativesQuestion = "Would you like to calculate XY derivatives";

// Builds the task for mode 0 (forward) or 1 (inversion) from the program state. Side effects,
// as the engine exchange needs them: sets run.JointInEffect; in mode 1 sets
// settings.StartModelFrom to 0 unless both parameters are enabled and has the cell groups rebuilt;
// marks the sensitivity caches as held when the task carries the mesh; in mode 1 with "With
// derivatives" may ask and compute XY derivatives. Observation settings shorter than 25 entries are
// sent completed with their defaults, and cell limits missing or shaped unlike the model as "no
// limit", so that the engine always gets what it indexes. Mode 0 never carries derivative rows or
// the inversion block.
exchange::TaskFileData BuildTask(int mode, const pelvanor::data::DataState& data, const TaskModelInputs& model,
                                 InversionSettings& settings, TaskExchangeState& run, const TaskBuildHooks& hooks);

// BuildTask, then writes the task to file through exchange::WriteTaskFile (a temporary file renamed
// into place). False with error set when the model inputs are missing or the file cannot be
// written; the side effects of BuildTask have happened either way.
bool WriteTask(const std::filesystem::path& file, int mode, const pelvanor::data::DataState& data,
               const TaskModelInputs& model, InversionSettings& settings, TaskExchangeState& run,
               const TaskBuildHooks& hooks, std::string& error);
