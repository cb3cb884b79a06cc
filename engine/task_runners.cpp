#include "engine/task_runners.h"

#include "engine/inversion_driver.h"
#include "engine/sensitivity_matrix.h"

namespace engine {

// The fast transformation is not part of this engine yet; its slot stays empty until it is built.
const TaskRunners& BuiltInTaskRunners() {
  static const TaskRunners runners{.ComputeForwardResponse = &RunForwardResponse, .RunInversion = &RunInversion};
  return runners;
}

}  // namespace engine
