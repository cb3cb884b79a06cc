/*
 * Finds a user's processes by executable. It scans the numeric entries of /proc and keeps those
 * owned by this process's real uid whose exe link names the given path, leaving out this process
 * and zombies. Termination rounds scan, send SIGTERM, wait, then send SIGKILL to survivors. Every
 * signal goes through a process file descriptor opened before the executable is checked once more.
 */
#include "platform/process_scan.h"

#include <cctype>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

std::string ReadLink(const std::string& path) {
  char buffer[4096];
  // One byte is held back and the returned length is used, because readlink does not add a
  // terminating null. Failure or an empty link gives an empty string.
  ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return std::string(buffer, static_cast<size_t>(n));
}

bool IsZombie(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The state letter sits two characters after the last ')'. The name in parentheses may itself
  // contain ')'. An unreadable stat file, for a process already gone, counts as a zombie.
  size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'Z';
}

bool IsProcessOf(pid_t pid, const std::string& executablePath) {
  std::string exe = ReadLink("/proc/" + std::to_string(pid) + "/exe");
  // The exe link gets " (deleted)" appended when the file was removed or replaced after the
  // process started.
  return exe == executablePath || exe == executablePath + " (deleted)";
}

// Sends sig through a process file descriptor, checking the executable again after the descriptor
// is open, so that a process id reused in between is never signalled.
void SignalIfStillOurs(pid_t pid, const std::string& executablePath, int sig) {
  int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  // A process that has already gone cannot be opened, and then nothing is sent.
  if (fd < 0) return;
  if (IsProcessOf(pid, executablePath)) ::syscall(SYS_pidfd_send_signal, fd, sig, nullptr, 0);
  ::close(fd);
}

}  // namespace

std::vector<pid_t> FindProcessesByExecutable(const std::string& executablePath) {
  std::vector<pid_t> found;
  DIR* proc = ::opendir("/proc");
  if (!proc) return found;
  const pid_t self = ::getpid();
  const uid_t uid = ::getuid();
  while (dirent* entry = ::readdir(proc)) {
    // Only numeric /proc entries are processes. Others such as "self" are skipped.
    if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0]))) continue;
    pid_t pid = static_cast<pid_t>(std::stol(entry->d_name));
    if (pid == self) continue;
    std::string dir = std::string("/proc/") + entry->d_name;
    struct stat st;
    // The owner of /proc/<pid> is compared with this process's real uid.
    if (::stat(dir.c_str(), &st) != 0 || st.st_uid != uid) continue;
    if (IsProcessOf(pid, executablePath) && !IsZombie(pid)) found.push_back(pid);
  }
  ::closedir(proc);
  return found;
}

bool IsProcessRunning(const std::string& executablePath) {
  return !FindProcessesByExecutable(executablePath).empty();
}

int TerminateProcessesByExecutable(const std::string& executablePath, int rounds, int graceMs) {
  for (int round = 0; round < rounds; ++round) {
    auto pids = FindProcessesByExecutable(executablePath);
    if (pids.empty()) return 0;
    for (pid_t pid : pids) SignalIfStillOurs(pid, executablePath, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
    // Checks every 20 ms and stops waiting as soon as none are left.
    while (std::chrono::steady_clock::now() < deadline && IsProcessRunning(executablePath))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Whatever survived the grace period gets SIGKILL in every round.
    for (pid_t pid : FindProcessesByExecutable(executablePath)) SignalIfStillOurs(pid, executablePath, SIGKILL);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // With rounds at 0, this is simply the current count.
  return static_cast<int>(FindProcessesByExecutable(executablePath).size());
}
