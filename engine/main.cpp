// pelvanor64: the computation engine. Started without arguments by the main program, it works in
// the folder of its own executable file and talks through files there and status lines on its
// standard output.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "engine/engine_loop.h"
#include "engine/engine_state.h"
#include "engine/result_output.h"
#include "engine/status_lines.h"
#include "engine/worker_pool.h"

namespace {

// A status line found the main program's end of the pipe closed: nobody will read a result or
// send a stop request, so the running task is dropped and the engine ends at once, leaving the
// exchange folder to the next engine.
[[noreturn]] void EndWithoutReader() {
  std::_Exit(0);
}

}  // namespace

int main() {
  // A closed pipe is seen by the failing write (EPIPE), which ends the engine its own way.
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
    engine::StatusLines status(1, EndWithoutReader);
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
