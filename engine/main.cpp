// pelvanor64: the computation engine. Started without arguments by the main program, it works in
// the folder of its own executable file and talks through files there and status lines on its
// standard output.

#include <csignal>
#include <cstdio>
#include <exception>

#include "engine/engine_loop.h"
#include "engine/engine_state.h"
#include "engine/result_output.h"
#include "engine/status_lines.h"
#include "engine/worker_pool.h"

int main() {
  // A closed pipe must not kill the engine: the main program may be gone while it finishes a task.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    engine::EngineState state;
    state.WorkerCount = engine::DefaultWorkerCount();
    state.ResultClaimLimit = engine::kResultClaimLimit;
    engine::WorkerPool pool(state.WorkerCount);
    state.ExchangeFolder = engine::ExecutableFolder();
    if (state.ExchangeFolder.empty()) {
      std::fputs("pelvanor64: cannot find the folder of its own executable\n", stderr);
      return 1;
    }
    engine::StatusLines status;
    engine::ReportAvxSupport(status);
    engine::EngineContext context{state, pool, status};
    engine::RunEngineLoop(context, engine::BuiltInTaskRunners());
    return 0;
  } catch (const std::exception& e) {
    // Ends the engine without "[[endcalculation]": the main program sees the pipe close.
    std::fprintf(stderr, "pelvanor64: %s\n", e.what());
    return 1;
  }
}
