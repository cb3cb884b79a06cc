/*
 * Supplies the fixed table of built-in runners and the shared out-of-memory answer. That answer
 * frees the sensitivity matrices and resets both inversion states before writing its status line.
 */
#include "engine/task_runners.h"

#include <string>

#include "engine/fast_transformation.h"
#include "engine/inversion_driver.h"
#include "engine/sensitivity_matrix.h"
#include "exchange/control_files.h"

namespace engine {

const TaskRunners& BuiltInTaskRunners() {
  static const TaskRunners runners{.ComputeForwardResponse = &RunForwardResponse,
                                   .RunInversion = &RunInversion,
                                   .RunTransformation = &RunFastTransformation};
  return runners;
}

void AnswerNotEnoughMemory(EngineContext& context) {
  EngineState& state = context.state;
  // Each matrix swaps its contents into a temporary empty kernel, which is destroyed at the end of
  // the line.
  for (kernel& matrix : state.SensitivityMatrix) kernel().swap(matrix);
  state.Inversion = InversionState{};
  state.InversionRun = InversionRunState{};
  context.status.Status(std::string("memory allocation: ") + exchange::kNotEnoughMemoryText);
}

}  // namespace engine
