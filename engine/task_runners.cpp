#include "engine/task_runners.h"

#include "engine/fast_transformation.h"
#include "engine/sensitivity_matrix.h"

namespace engine {

// The inversion is not part of this engine yet; its slot stays empty until it is built.
const TaskRunners& BuiltInTaskRunners() {
  static const TaskRunners runners{.ComputeForwardResponse = &RunForwardResponse,
                                   .RunTransformation = &RunFastTransformation};
  return runners;
}

}  // namespace engine
