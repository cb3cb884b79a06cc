#pragma once
// A stand-in for the desktop's helper xdg-open, first on PATH while it lives: it appends the file
// it was given to its log and ends with the exit status it was set to (0, or the helper's 3 "no
// program for the type" and 4 "the program failed").
#include "spin_until.h"
#include "temp_folder.h"

#include <QObject>
#include <QProcess>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class FakeDesktopHelper {
public:
  explicit FakeDesktopHelper(int exitStatus) : oldPath_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    SetExitStatus(exitStatus);
    ::setenv("PATH", (folder_.Path().string() + ":" + oldPath_).c_str(), 1);
  }
  ~FakeDesktopHelper() { ::setenv("PATH", oldPath_.c_str(), 1); }
  FakeDesktopHelper(const FakeDesktopHelper&) = delete;
  FakeDesktopHelper& operator=(const FakeDesktopHelper&) = delete;

  void SetExitStatus(int status) {
    const std::string script = folder_.File("xdg-open");
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" << folder_.File("opened.log") << "'\nexit "
                          << status << "\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  }

  // The files handed over so far, one per start.
  std::vector<std::string> Opened() const {
    std::ifstream log(folder_.File("opened.log"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
  }

  // Waits until the helpers that context started have ended and their end has been handled.
  static bool WaitForEnd(const QObject& context) {
    return SpinUntil([&] { return !context.findChild<QProcess*>(); }, 20000);
  }

private:
  TempFolder folder_;
  std::string oldPath_;
};
