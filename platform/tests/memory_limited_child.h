// Runs work in a forked child under a limit on the growth of its address space and a time limit,
// so that a test of a memory or time bound fails within seconds when the bound regresses instead
// of taking the machine's memory. Builds with the address sanitizer reserve terabytes of shadow
// memory, so there only the time limit applies.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <fstream>
#include <functional>
#include <new>
#include <string>

#include "numerics/forked_read.h"  // PELVANOR_ADDRESS_SANITIZER

namespace pelvanor::testing {

enum class ChildEnd { WorkSucceeded, WorkFailed, OutOfMemory, TimedOut, Crashed };

inline std::string Describe(ChildEnd end) {
  switch (end) {
    case ChildEnd::WorkSucceeded: return "the work succeeded";
    case ChildEnd::WorkFailed: return "the work failed";
    case ChildEnd::OutOfMemory: return "the work ran out of memory";
    case ChildEnd::TimedOut: return "the work did not end in time";
    case ChildEnd::Crashed: return "the work crashed";
  }
  return "";
}

// The child's address space in bytes, from /proc/self/status; 0 when unknown.
inline std::size_t AddressSpaceBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
  return 0;
}

// Runs work (true for success) in a child that may grow its address space by at most
// growthBytes and must end within seconds. A std::bad_alloc or a kill by the memory limit reads
// as OutOfMemory.
inline ChildEnd RunUnderLimits(std::size_t growthBytes, unsigned seconds,
                               const std::function<bool()>& work) {
  enum : int { kSucceeded = 0, kFailed = 1, kOutOfMemory = 3 };
  const pid_t child = fork();
  if (child < 0) return ChildEnd::Crashed;
  if (child == 0) {
#ifndef PELVANOR_ADDRESS_SANITIZER
    const rlim_t limit = AddressSpaceBytes() + growthBytes;
    const rlimit bound{limit, limit};
    setrlimit(RLIMIT_AS, &bound);
#endif
    signal(SIGALRM, SIG_DFL);
    alarm(seconds);
    int code = kFailed;
    try {
      code = work() ? kSucceeded : kFailed;
    } catch (const std::bad_alloc&) {
      code = kOutOfMemory;
    } catch (...) {
      code = kFailed;
    }
    _exit(code);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGALRM ? ChildEnd::TimedOut : ChildEnd::Crashed;
  switch (WEXITSTATUS(status)) {
    case kSucceeded: return ChildEnd::WorkSucceeded;
    case kOutOfMemory: return ChildEnd::OutOfMemory;
    default: return ChildEnd::WorkFailed;
  }
}

}  // namespace pelvanor::testing
