#pragma once
// A child process whose standard output and standard error share one pipe.

#include <string>
#include <sys/types.h>
#include <vector>

// ChildProcess starts one program with an argument list (no shell is involved), standard input
// from /dev/null, standard output and standard error on one pipe that this object reads, and no
// other open file of this process. The child
// is reaped: by IsRunning/WaitForExit once it has ended, or, when the object is closed while the
// child still runs, by a detached waiter thread, so no zombie stays behind. Closing never kills the
// child. Not thread safe; use from one thread.
class ChildProcess {
public:
  enum class ReadResult { Data, Timeout, End };

  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  // Starts executable (a path) with the given arguments in workingDirectory, with the environment
  // of this process. Returns false when it could not be started; StartError() then holds the errno
  // (ENOENT, EACCES, ENOEXEC, ...). Any child started earlier by this object is closed first.
  bool Start(const std::string& executable, const std::vector<std::string>& arguments,
             const std::string& workingDirectory);
  int StartError() const { return startError_; }
  pid_t Pid() const { return pid_; }
  bool Started() const { return pid_ > 0; }

  // Appends up to maxBytes bytes of the child's output to out. Waits at most timeoutMs for data
  // (0 = do not wait). End: the pipe is closed by the child (or was never opened).
  ReadResult Read(std::string& out, size_t maxBytes, int timeoutMs);

  // True while the child has not ended. Reaps it when it has.
  bool IsRunning();
  // Waits up to timeoutMs for the child to end; true when it has ended.
  bool WaitForExit(int timeoutMs);
  // How the child ended: "exit code N", "signal N", or empty while it runs or was never started.
  std::string EndDescription() const;
  // Asks the child to end (SIGTERM), waits up to graceMs, then kills it (SIGKILL). True when ended.
  bool Terminate(int graceMs);

  // Closes the pipe and lets the child run on; it is reaped when it ends.
  void Close();

private:
  void ClosePipe();

  pid_t pid_ = -1;
  int readFd_ = -1;
  int startError_ = 0;
  bool reaped_ = false;
  int waitStatus_ = 0;
};
