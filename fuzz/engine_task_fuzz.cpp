// The engine's reading of a task: decoding, the checks against the engine's state and the move
// into it, then the group tables an inversion builds first.
#include "engine/cell_groups.h"
#include "engine/task_reading.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<double> records = pelvanor::fuzz::Records(data, size);
  exchange::TaskFileData task;
  std::string error;
  if (!exchange::DecodeTask(records, task, error)) return 0;
  engine::EngineState state;
  if (!engine::ValidateTaskForState(task, state, error)) return 0;
  engine::ApplyTask(std::move(task), state);
  if (state.TaskMode != exchange::kTaskModeInversion) return 0;
  engine::BuildGroupMembers(state);
  engine::BuildGroupRows(state);
  return 0;
}
