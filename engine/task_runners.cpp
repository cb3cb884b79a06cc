#include "engine/task_runners.h"

#include "engine/sensitivity_matrix.h"

namespace engine {

// The inversion and the fast transformation are not part of this engine yet; their slots stay
// empty until they are built.
const TaskRunners& BuiltInTaskRunners() {
  static const TaskRunners runners{.ComputeForwardResponse = &RunForwardResponse};
  return runners;
}

}  // namespace engine
