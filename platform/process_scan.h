#pragma once
// Finding and ending processes of one executable file that belong to the current user.

#include <string>
#include <sys/types.h>
#include <vector>

// Process ids of the running processes of the current user whose executable is exactly the file
// executablePath (an absolute, symlink-free path; a process whose file was replaced on disk since
// it started still counts). The calling process itself is never listed. Zombies are not listed.
std::vector<pid_t> FindProcessesByExecutable(const std::string& executablePath);

// True when FindProcessesByExecutable finds at least one process.
bool IsProcessRunning(const std::string& executablePath);

// Ends the processes FindProcessesByExecutable lists: SIGTERM, up to graceMs for them to end, then
// SIGKILL; repeated at most `rounds` times. Only processes of the current user running exactly that
// file are touched. Returns the number of such processes still running afterwards.
int TerminateProcessesByExecutable(const std::string& executablePath, int rounds, int graceMs);
