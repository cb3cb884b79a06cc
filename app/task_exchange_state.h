#pragma once
// What the main program keeps about the task exchange with the engine: whether the engine holds a
// sensitivity matrix per field, the joint flag of the last task, the misfit and the background
// mode of "Set background density". Owned by the application; GUI thread only.

#include <array>

#include "numerics/arrays.h"

struct TaskExchangeState {
  // Per field: empty when the engine holds no sensitivity matrix for it (the next task then
  // carries the mesh); one empty row once a task has sent the mesh. The task writes its highest
  // index (-1 when empty).
  std::array<pelvanor::ararofdoubleM, 2> SensitivityCache;
  // Set by every task write: JointInversion on and both fields have points.
  bool JointInEffect = false;
  // Misfit of each field in percent; MissingValue = not computed.
  std::array<double, 2> MisfitPercent{pelvanor::MissingValue, pelvanor::MissingValue};
  // Background mode of "Set background density": the task's model of the active field is uniform
  // at BackgroundResponse, and the result reader leaves the mean calculated value there.
  bool BackgroundResponseMode = false;
  double BackgroundResponse = 0;
  // Set while a result file is read (a read started from within another one is refused).
  bool ResultReadInProgress = false;
  // Set by "Forward problem"; the closing save question depends on it.
  bool HasCalculatedData = false;
};

// Empties the sensitivity caches of both fields: the next task carries the mesh.
inline void ClearSensitivityCaches(TaskExchangeState& state) {
  for (auto& cache : state.SensitivityCache) cache.clear();
}
