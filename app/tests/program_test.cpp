// The program `Pelvanor` as a whole, run as its own process on a copy of the program folder.
#include "data/project_open.h"
#include "platform/child_process.h"
#include "platform/process_scan.h"
#include "../../platform/tests/temp_folder.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

template <class Condition>
bool WaitFor(Condition condition, ChildProcess& drain, int ms = 15000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  std::string output;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    drain.Read(output, 4096, 20);  // keep the program's pipe from filling up
  }
  return true;
}

// Ends what a test started, also when it fails half-way: the programs, then any engine of the folder.
class CleanUp {
public:
  CleanUp(std::string engine, std::vector<ChildProcess*> programs) : engine_(std::move(engine)), programs_(programs) {}
  ~CleanUp() {
    for (ChildProcess* p : programs_) p->Terminate(1000);
    TerminateProcessesByExecutable(engine_, 3, 500);
  }

private:
  std::string engine_;
  std::vector<ChildProcess*> programs_;
};

std::string Content(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A fresh program folder holding copies of the program and of an engine file, with the user's
// runtime and data folders of its own (single-instance socket, file association).
struct ProgramFolder {
  explicit ProgramFolder(const std::string& engineFile) {
    ::chmod(runtime.Path().c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    ::setenv("XDG_DATA_HOME", dataHome.Path().c_str(), 1);
    ::setenv("FAKE_ENGINE_MODE", "normal", 1);
    std::filesystem::copy_file(PELVANOR_BIN_DIR "/Pelvanor", program);
    std::filesystem::copy_file(engineFile, engine);
    std::ofstream(folder.File("Pelvanor.in")) << "[news]\nshow=0\n";  // no test goes online
  }
  std::string Path() const { return folder.Path().string(); }

  TempFolder folder, runtime, dataHome;
  const std::string program = folder.File("Pelvanor");
  const std::string engine = folder.File("pelvanor64");
};

// Runs the program with the given engine file in a fresh program folder, starts a second instance,
// then ends the first with SIGTERM.
void CheckProgramLifecycle(const std::string& engineFile) {
  ProgramFolder f(engineFile);
  const std::string& program = f.program;
  const std::string& engine = f.engine;

  ChildProcess first, second;
  CleanUp cleanUp(engine, {&first, &second});
  ASSERT_TRUE(first.Start(program, {}, f.Path()));
  ASSERT_TRUE(WaitFor([&] { return FindProcessesByExecutable(engine).size() == 1; }, first));
  const auto enginePid = FindProcessesByExecutable(engine);

  ASSERT_TRUE(second.Start(program, {}, f.Path()));
  ASSERT_TRUE(WaitFor([&] { return !second.IsRunning(); }, second));
  EXPECT_EQ(second.EndDescription(), "exit code 0");
  EXPECT_EQ(FindProcessesByExecutable(engine), enginePid);  // no second engine
  EXPECT_TRUE(first.IsRunning());

  ::kill(first.Pid(), SIGTERM);
  ASSERT_TRUE(WaitFor([&] { return !first.IsRunning(); }, first));
  EXPECT_EQ(first.EndDescription(), "exit code 0");
  EXPECT_TRUE(WaitFor([&] { return !IsProcessRunning(engine); }, first, 5000));
  EXPECT_FALSE(std::filesystem::exists(f.folder.Path() / "term.bin"));  // the engine took the end request
  std::string ini = Content(f.folder.File("Pelvanor.in"));
  EXPECT_NE(ini.find("Showprogress=1"), std::string::npos) << ini;
  EXPECT_TRUE(std::filesystem::exists(f.dataHome.Path() / "applications/pelvanor.desktop"));
}

// An empty project "my surveys/block A.pvn" in data; empty when it could not be written.
std::filesystem::path WriteProjectWithBlanks(const TempFolder& data) {
  std::filesystem::create_directory(data.Path() / "my surveys");
  pelvanor::data::DataState d;
  pelvanor::model::ModelState m;
  pelvanor::mesh::MeshState mesh;
  pelvanor::data::ProjectExtras extras;
  std::string error;
  const auto path = pelvanor::data::SaveProjectFile(data.Path() / "my surveys" / "block A.pvn", {d, m, mesh, extras},
                                                    false, false, error);
  EXPECT_FALSE(path.empty()) << error;
  return path;
}

}  // namespace

TEST(Program, SingleInstanceEngineAndOrderlyCloseWithTheStandInEngine) { CheckProgramLifecycle(FAKE_ENGINE); }

TEST(Program, SingleInstanceEngineAndOrderlyCloseWithTheEngine) { CheckProgramLifecycle(PELVANOR_BIN_DIR "/pelvanor64"); }

TEST(Program, EndsAnEngineLeftOverFromACrashedRun) {
  ProgramFolder f(FAKE_ENGINE);
  const std::string& program = f.program;
  const std::string& engine = f.engine;

  ::setenv("FAKE_ENGINE_MODE", "deaf", 1);  // busy: it would never take "term.bin"
  ChildProcess leftover, first;
  CleanUp cleanUp(engine, {&first});
  ASSERT_TRUE(leftover.Start(engine, {}, f.Path()));
  ::setenv("FAKE_ENGINE_MODE", "normal", 1);
  ASSERT_TRUE(first.Start(program, {}, f.Path()));
  ASSERT_TRUE(WaitFor([&] { return !leftover.IsRunning(); }, first));
  ASSERT_TRUE(WaitFor([&] { return FindProcessesByExecutable(engine).size() == 1; }, first));
  EXPECT_NE(FindProcessesByExecutable(engine)[0], leftover.Pid());
  ::kill(first.Pid(), SIGTERM);
  EXPECT_TRUE(WaitFor([&] { return !first.IsRunning(); }, first));
  EXPECT_TRUE(WaitFor([&] { return !IsProcessRunning(engine); }, first, 5000));
}

TEST(Program, ACrashedFirstInstanceBlocksNoLaterStart) {
  ProgramFolder f(FAKE_ENGINE);
  const std::string& program = f.program;
  const std::string& engine = f.engine;

  ChildProcess crashed, next;
  CleanUp cleanUp(engine, {&crashed, &next});
  ASSERT_TRUE(crashed.Start(program, {}, f.Path()));
  ASSERT_TRUE(WaitFor([&] { return FindProcessesByExecutable(engine).size() == 1; }, crashed));
  const auto oldEngine = FindProcessesByExecutable(engine);
  ::kill(crashed.Pid(), SIGKILL);
  ASSERT_TRUE(WaitFor([&] { return !crashed.IsRunning(); }, crashed));

  ASSERT_TRUE(next.Start(program, {}, f.Path()));
  ASSERT_TRUE(WaitFor([&] {
    auto running = FindProcessesByExecutable(engine);
    return running.size() == 1 && running != oldEngine;
  }, next));
  EXPECT_TRUE(next.IsRunning());
  ::kill(next.Pid(), SIGTERM);
  EXPECT_TRUE(WaitFor([&] { return !next.IsRunning(); }, next));
  EXPECT_EQ(next.EndDescription(), "exit code 0");
}

// The file association passes a path unquoted: a project whose path holds blanks arrives as several
// arguments and still opens (it enters the recent list of the settings file).
TEST(Program, OpensACommandLineProjectWhosePathHoldsBlanks) {
  TempFolder data;
  ProgramFolder f(FAKE_ENGINE);
  const std::string& program = f.program;
  const std::string& engine = f.engine;
  const auto path = WriteProjectWithBlanks(data);
  ASSERT_FALSE(path.empty());

  ChildProcess first;
  CleanUp cleanUp(engine, {&first});
  ASSERT_TRUE(first.Start(program, {(data.Path() / "my").string(), "surveys/block", "A.pvn"}, f.Path()));
  EXPECT_TRUE(WaitFor([&] { return Content(f.folder.File("Pelvanor.in")).find(path.string()) != std::string::npos; },
                      first));
  ::kill(first.Pid(), SIGTERM);
  EXPECT_TRUE(WaitFor([&] { return !first.IsRunning(); }, first));
}

// A second start given a project (a file manager's double-click while the program runs) hands it to
// the running program, named from the second start's own folder, and the running program opens it
// (it enters the recent list of the settings file); the second start ends without a window.
TEST(Program, ASecondStartHandsItsProjectToTheRunningProgram) {
  TempFolder data;
  ProgramFolder f(FAKE_ENGINE);
  const auto path = WriteProjectWithBlanks(data);
  ASSERT_FALSE(path.empty());

  ChildProcess first, second;
  CleanUp cleanUp(f.engine, {&first, &second});
  ASSERT_TRUE(first.Start(f.program, {}, f.Path()));
  ASSERT_TRUE(WaitFor([&] { return FindProcessesByExecutable(f.engine).size() == 1; }, first));
  ASSERT_TRUE(second.Start(f.program, {"my surveys/block A.pvn"}, data.Path().string()));
  ASSERT_TRUE(WaitFor([&] { return !second.IsRunning(); }, second));
  EXPECT_EQ(second.EndDescription(), "exit code 0");
  EXPECT_TRUE(WaitFor([&] { return Content(f.folder.File("Pelvanor.in")).find(path.string()) != std::string::npos; },
                      first));
  ::kill(first.Pid(), SIGTERM);
  EXPECT_TRUE(WaitFor([&] { return !first.IsRunning(); }, first));
}
