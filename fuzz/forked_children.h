#pragma once
// For targets whose reader runs a library in a forked child: that containment is what is tested,
// so the child keeps the fork rather than reading in this process under fuzzing. The child
// inherits libFuzzer's crash handlers, though, which would write the child's input to the crashes
// folder as if this program had failed while the run passes; the child drops them right after
// the fork. Call from LLVMFuzzerInitialize.

#include <pthread.h>
#include <sanitizer/common_interface_defs.h>
#include <signal.h>

namespace pelvanor::fuzz {

inline void DropFuzzerHandlersInChild() {
  __sanitizer_set_death_callback(nullptr);
  for (int s : {SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE, SIGXFSZ, SIGALRM, SIGINT, SIGTERM, SIGUSR1, SIGUSR2})
    ::signal(s, SIG_DFL);
}

inline void KeepForkedChildrenQuiet() { ::pthread_atfork(nullptr, nullptr, DropFuzzerHandlersInChild); }

}  // namespace pelvanor::fuzz
