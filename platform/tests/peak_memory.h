// Runs work in a child process (fork) and gives the growth of the child's peak resident memory
// over its start, in MB: a bound on what one piece of work needs, unaffected by what the test
// program allocated before. The child resets its peak through /proc/self/clear_refs.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace pelvanor::testing {

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when absent.
inline long StatusKilobytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  return -1;
}

// The peak growth in MB, or -1 when the work (returning false) or the child failed.
inline long PeakMemoryGrowthMegabytes(const std::function<bool()>& work) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    std::ofstream("/proc/self/clear_refs") << "5";
    const long start = StatusKilobytes("VmRSS");
    const long growth = start >= 0 && work() ? (StatusKilobytes("VmHWM") - start) / 1024 : -1;
    const bool sent = write(fds[1], &growth, sizeof growth) == sizeof growth;
    _exit(sent ? 0 : 1);
  }
  close(fds[1]);
  long growth = -1;
  if (child < 0 || read(fds[0], &growth, sizeof growth) != sizeof growth) growth = -1;
  close(fds[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  if (growth < 0) ADD_FAILURE() << "the measured work failed";
  return growth;
}

// The same growth measured in this process, for work that needs the process's threads (Qt paints
// large areas through its thread pool, whose threads a forked child lacks and waits for). Memory
// freed before may be reused, so small blocks can go uncounted; a block above 32 MB always comes
// fresh from the system and counts. -1 when the work (returning false) failed.
inline long PeakMemoryGrowthInThisProcessMegabytes(const std::function<bool()>& work) {
  std::ofstream("/proc/self/clear_refs") << "5";
  const long start = StatusKilobytes("VmRSS");
  const long growth = start >= 0 && work() ? (StatusKilobytes("VmHWM") - start) / 1024 : -1;
  if (growth < 0) ADD_FAILURE() << "the measured work failed";
  return growth;
}

}  // namespace pelvanor::testing
