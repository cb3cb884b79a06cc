/*
 * Runs a caller's function in a forked child and collects what it writes to a pipe, so that a
 * crash, hang or runaway allocation ends only the child. ReadInForkedChild creates the pipe and
 * forks. The child bounds its own address space, runs the function and exits with its code. The
 * parent polls the pipe in ReadFromChild, then reaps the child or kills it, and turns the wait
 * status into a ForkedReadResult, which ForkedReadFailure words for messages.
 */
#include "numerics/forked_read.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

namespace pelvanor {
namespace {

// How often the parent looks at the pipe and asks whether the read goes on.
constexpr int kPollMs = 100;

using End = ForkedReadResult::End;

// What the child writes, to take, until it closes the pipe or the read is stopped.
End ReadFromChild(int fd, int silenceMs, std::size_t maxBytes, const std::function<bool()>& keepGoing,
                  const std::function<void(std::string_view)>& take) {
  // Each piece read goes to take before the next read, so the buffer never holds more than one
  // piece.
  char buffer[65536];
  std::size_t received = 0;
  int silentMs = 0;
  while (true) {
    if (keepGoing && !keepGoing()) return End::kCancelled;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, kPollMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return End::kFailed;
    if (ready == 0) {
      // Silence counts only consecutive empty polls, and any data resets it; with SilenceMs 250
      // the third empty poll (300 ms) times out.
      if ((silentMs += kPollMs) >= silenceMs) return End::kTimedOut;
      continue;
    }
    silentMs = 0;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return End::kFailed;
    if (n == 0) return End::kExited;
    // Comparing against the allowance left keeps received at or below maxBytes without overflow:
    // with maxBytes 100, received 90 and n 20, 20 > 10 gives kTooLarge, and that piece never
    // reaches take.
    if (static_cast<std::size_t>(n) > maxBytes - received) return End::kTooLarge;
    received += static_cast<std::size_t>(n);
    take(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
}

// Reaps the child if it ends within ms; its wait status goes to status.
bool EndedWithin(pid_t pid, int ms, int& status) {
  // Counts 10 ms per round and sleeps 10000 µs, so the wait lasts about ms; with ms 0 it still
  // checks once.
  for (int waited = 0;; waited += kPollMs / 10) {
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return true;
    if ((r < 0 && errno != EINTR) || waited >= ms) return false;
    ::usleep(kPollMs * 100);
  }
}

// Bounds this process's address space to what it has now and growthBytes more.
void LimitAddressSpace(std::size_t growthBytes) {
  if (!kChildMemoryBounded) return;
  char text[64] = {};
  const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  // The first field of statm is the process's total size in pages: 50000 pages of 4096 bytes bound
  // it at about 205 MB plus growthBytes. Reading nothing leaves the process unbounded.
  const unsigned long long pages = n > 0 ? std::strtoull(text, nullptr, 10) : 0;
  if (pages == 0) return;
  const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + growthBytes;
  // Soft and hard limits are equal, so the child cannot raise its bound again.
  const rlimit bound{limit, limit};
  ::setrlimit(RLIMIT_AS, &bound);
}

// The child's side: child(fd) under the memory bound; its exit code.
int RunChild(const std::function<int(int fd)>& child, int fd, std::size_t growthBytes) {
  LimitAddressSpace(growthBytes);
  try {
    return child(fd);
  } catch (const std::bad_alloc&) {
    // Under the bound a failed allocation becomes exit code kChildOutOfMemory, which the parent
    // maps to kOutOfMemory.
    return kChildOutOfMemory;
  }
}

}  // namespace

std::string OutOfMemoryReason(std::size_t growthBytes) {
  // Shifting by 20 gives whole MB, rounded down.
  return "reading it needs more than " + std::to_string(growthBytes >> 20) + " MB of memory";
}

std::string ForkedReadFailure(const ForkedReadResult& result, const ForkedReadLimits& limits) {
  switch (result.Ended) {
    case End::kExited: return {};
    case End::kOutOfMemory: return OutOfMemoryReason(limits.GrowthBytes);
    case End::kTooLarge:
      return "it is too large: its content takes more than " + std::to_string(limits.MaxBytes >> 20) + " MB";
    case End::kTimedOut:
      // Rounds up to whole seconds: 1500 ms reads as 2 s.
      return "its reader timed out, giving no answer within " + std::to_string((limits.SilenceMs + 999) / 1000) + " s";
    case End::kSignalled: {
      // A null description (an unknown signal) reads as "unknown".
      const char* what = ::sigdescr_np(result.Signal);
      return "its reader was ended by signal " + std::to_string(result.Signal) + " (" + (what ? what : "unknown") + ")";
    }
    case End::kFailed: return "its reader could not be started or its answer could not be read";
    case End::kCancelled: return "the read was cancelled";
  }
  return {};
}

bool WriteAllToFd(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as failure, so the loop cannot spin forever.
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

ForkedReadResult ReadInForkedChild(const std::function<int(int fd)>& child, const ForkedReadLimits& limits,
                                   const std::function<bool()>& keepGoing,
                                   const std::function<void(std::string_view)>& take) {
  ForkedReadResult result;
  int fds[2];
  // result still says kFailed, its default.
  if (::pipe2(fds, O_CLOEXEC) != 0) return result;
  const pid_t pid = ::fork();
  // Both processes drop the pipe end they do not use. Only then does the parent's read see end of
  // file when the child's copy closes.
  if (pid == 0) {
    ::close(fds[0]);
    ::_exit(RunChild(child, fds[1], limits.GrowthBytes));
  }
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    return result;
  }
  // Without take, the pieces collect in result.Bytes.
  const std::function<void(std::string_view)> keep = [&result](std::string_view bytes) { result.Bytes.append(bytes); };
  result.Ended = ReadFromChild(fds[0], limits.SilenceMs, limits.MaxBytes, keepGoing, take ? take : keep);
  ::close(fds[0]);
  int status = 0;
  // A child that closed the pipe but does not end is stopped like a silent one.
  if (result.Ended == End::kExited && !EndedWithin(pid, limits.SilenceMs, status)) result.Ended = End::kTimedOut;
  if (result.Ended != End::kExited) {
    ::kill(pid, SIGKILL);
    // The blocking wait after SIGKILL reaps the child and is retried when a signal interrupts it.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  // Only here is status set, by EndedWithin.
  if (result.Ended == End::kExited) {
    if (WIFSIGNALED(status))
      result.Ended = End::kSignalled, result.Signal = WTERMSIG(status);
    else if ((result.ExitCode = WEXITSTATUS(status)) == kChildOutOfMemory)
      result.Ended = End::kOutOfMemory;
  }
  return result;
}

}  // namespace pelvanor
