#include "engine/task_runners.h"

namespace engine {

// The forward calculation, the inversion and the fast transformation are not part of this engine
// yet; their slots stay empty until they are built.
const TaskRunners& BuiltInTaskRunners() {
  static const TaskRunners runners{};
  return runners;
}

}  // namespace engine
