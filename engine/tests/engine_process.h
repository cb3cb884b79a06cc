#pragma once
// Test helper: runs a copy of pelvanor64 in a fresh temporary folder and reads its pipe. The waits
// for lines and for the engine's end have no clock of their own: a hung engine is ended by the
// test's time-out.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace engine::testing_support {

class EngineProcess {
 public:
  // Makes a fresh folder holding a copy of the engine (a copy, not a link: the engine takes the
  // folder of its resolved executable as its exchange folder).
  EngineProcess() {
    folder_ = std::filesystem::temp_directory_path() /
              ("pelvanor_engine_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    std::filesystem::copy_file(std::filesystem::path(PELVANOR_BIN_DIR) / "pelvanor64", folder_ / "pelvanor64");
  }

  ~EngineProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) ::close(fd_);
    std::filesystem::remove_all(folder_);
  }

  const std::filesystem::path& Folder() const { return folder_; }

  // Starts the engine with no arguments, in its folder, with standard output and error on a pipe;
  // without a reader, the pipe's read end is closed before the engine starts, so its first line
  // already finds the reader gone. A non-zero addressSpaceBytes limits the engine's address space
  // to it from its start-up on.
  bool Start(bool withReader = true, rlim_t addressSpaceBytes = 0) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    fd_ = fds[0];
    if (!withReader) CloseReader();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addchdir_np(&actions, folder_.c_str());
    const std::string exe = (folder_ / "pelvanor64").string();
    char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
    const int rc = ::posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    const rlimit limit{addressSpaceBytes, addressSpaceBytes};
    if (rc == 0 && addressSpaceBytes != 0 && ::prlimit(pid_, RLIMIT_AS, &limit, nullptr) != 0) return false;
    ::close(fds[1]);
    return rc == 0;
  }

  // Closes the read end of the engine's pipe, as a reader that has gone does.
  void CloseReader() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    closed_ = true;
  }

  // Reads complete lines until `count` lines have arrived or the pipe closes.
  std::vector<std::string> ReadLines(std::size_t count) { return ReadLinesUntil(count, std::nullopt); }

  // The complete lines, up to `count`, that arrive within `window`: only for checking that the
  // engine stays silent, which a slow machine cannot make fail.
  std::vector<std::string> LinesWithin(std::size_t count, std::chrono::milliseconds window) {
    return ReadLinesUntil(count, std::chrono::steady_clock::now() + window);
  }

  // Waits for the engine to end; returns its exit status, or 128 + the signal that ended it.
  int WaitForExit() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) != pid_) {
      if (errno != EINTR) return -1;
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // Creates an empty control file in the engine's folder.
  void Touch(const char* name) const { std::filesystem::resize_file(Create(name), 0); }

  bool Has(const char* name) const { return std::filesystem::exists(folder_ / name); }

 private:
  std::vector<std::string> ReadLinesUntil(std::size_t count,
                                          std::optional<std::chrono::steady_clock::time_point> deadline) {
    std::vector<std::string> lines;
    for (;;) {
      for (std::size_t end; lines.size() < count && (end = buffer_.find('\n')) != std::string::npos;) {
        lines.push_back(buffer_.substr(0, end));
        buffer_.erase(0, end + 1);
      }
      if (lines.size() >= count || closed_) return lines;
      int wait = -1;
      if (deadline) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return lines;
        wait = static_cast<int>(left.count());
      }
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, wait) <= 0) continue;
      char chunk[1024];
      const ssize_t n = ::read(fd_, chunk, sizeof(chunk));
      if (n <= 0)
        closed_ = true;
      else
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  std::filesystem::path Create(const char* name) const {
    const std::filesystem::path path = folder_ / name;
    ::close(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    return path;
  }

  static inline int counter_ = 0;
  std::filesystem::path folder_;
  pid_t pid_ = -1;
  int fd_ = -1;
  bool closed_ = false;
  std::string buffer_;
};

}  // namespace engine::testing_support
