#include "engine/task_runners.h"

#include "engine/fast_transformation.h"
#include "engine/inversion_driver.h"
#include "engine/sensitivity_matrix.h"

namespace engine {

const TaskRunners& BuiltInTaskRunners() {
  static const TaskRunners runners{.ComputeForwardResponse = &RunForwardResponse,
                                   .RunInversion = &RunInversion,
                                   .RunTransformation = &RunFastTransformation};
  return runners;
}

}  // namespace engine
