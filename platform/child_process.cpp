/*
 * Starts one program with posix_spawn and reads its combined output, then reaps it with waitpid.
 * Standard input comes from /dev/null, and standard output and error share one close-on-exec pipe.
 * Start closes any earlier child and resets the start error and wait state. Read polls the pipe
 * and closes it at end of file. IsRunning is the only method here that reaps and stores the wait
 * status, which EndDescription decodes and which WaitForExit and Terminate rely on. Close hands a
 * child that is still running to a detached thread that blocks in waitpid.
 */
#include "platform/child_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The process environment, passed unchanged to posix_spawn.
extern char** environ;

ChildProcess::~ChildProcess() { Close(); }

bool ChildProcess::Start(const std::string& executable, const std::vector<std::string>& arguments,
                         const std::string& workingDirectory) {
  Close();
  startError_ = 0;
  reaped_ = false;
  waitStatus_ = 0;
  int fds[2];
  // Both ends are close-on-exec, so the child keeps only the copies that the dup2 actions place on
  // descriptors 1 and 2.
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    startError_ = errno;
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);  // the child gets no other descriptor of ours
  if (!workingDirectory.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(executable.c_str()));
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = -1;
  // posix_spawn returns its error number instead of setting errno, so rc is what goes into
  // startError_.
  int rc = ::posix_spawn(&pid, executable.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);  // the pipe reports its end once the child's copy is gone
  if (rc != 0) {
    ::close(fds[0]);
    startError_ = rc;
    return false;
  }
  pid_ = pid;
  readFd_ = fds[0];
  return true;
}

ChildProcess::ReadResult ChildProcess::Read(std::string& out, size_t maxBytes, int timeoutMs) {
  if (readFd_ < 0) return ReadResult::End;
  pollfd p{readFd_, POLLIN, 0};
  int rc;
  do {
    // A timeoutMs of 0 polls once without waiting. A signal that interrupts the wait restarts it
    // with the full timeout.
    rc = ::poll(&p, 1, timeoutMs);
  } while (rc < 0 && errno == EINTR);
  if (rc == 0) return ReadResult::Timeout;
  if (rc < 0) return ReadResult::End;
  std::string buffer(maxBytes, '\0');
  ssize_t n;
  do {
    n = ::read(readFd_, buffer.data(), maxBytes);
  } while (n < 0 && errno == EINTR);
  // Zero bytes means the child's write end is gone, and a read error also ends the stream. The
  // pipe is closed in both cases, so later calls return End at once.
  if (n <= 0) {
    ClosePipe();
    return ReadResult::End;
  }
  out.append(buffer.data(), static_cast<size_t>(n));
  return ReadResult::Data;
}

bool ChildProcess::IsRunning() {
  if (pid_ <= 0 || reaped_) return false;
  int status = 0;
  // With WNOHANG, r is 0 while the child runs and pid_ once it has ended. Any other result, such
  // as a failure, counts as not running without recording a status.
  pid_t r = ::waitpid(pid_, &status, WNOHANG);
  if (r == pid_) {
    reaped_ = true;
    waitStatus_ = status;
    return false;
  }
  return r == 0;
}

bool ChildProcess::WaitForExit(int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // Checks every 5 ms. When timeoutMs is 0, a running child gives false after one check.
  while (IsRunning()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::string ChildProcess::EndDescription() const {
  if (!reaped_) return {};
  if (WIFEXITED(waitStatus_)) return "exit code " + std::to_string(WEXITSTATUS(waitStatus_));
  if (WIFSIGNALED(waitStatus_)) return "signal " + std::to_string(WTERMSIG(waitStatus_));
  return {};
}

bool ChildProcess::Terminate(int graceMs) {
  if (!IsRunning()) return true;
  ::kill(pid_, SIGTERM);
  if (WaitForExit(graceMs)) return true;
  ::kill(pid_, SIGKILL);
  // The wait after SIGKILL is a fixed 2000 ms whatever graceMs was.
  return WaitForExit(2000);
}

void ChildProcess::ClosePipe() {
  if (readFd_ >= 0) ::close(readFd_);
  readFd_ = -1;
}

void ChildProcess::Close() {
  ClosePipe();
  if (pid_ > 0 && IsRunning()) {
    pid_t pid = pid_;
    // The thread captures the pid by value because the object may be destroyed or reused before
    // the child ends.
    std::thread([pid] {
      int status;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }
  pid_ = -1;
  reaped_ = false;
}
