/*
 * Drives TaskCommands through a Harness whose hooks log each write, run, read and misfit step
 * instead of reaching the engine. The tests can then check the order of steps, the status text
 * left behind and the files in a private folder. duringRun lets a test act while a task is
 * running, such as pressing a button again or inspecting the folder. Cases cover the elapsed-time
 * text, refusal without data or mesh, removal of old exchange files and caches, stop requests, and
 * an engine that stops inside a task.
 */
#include "app/task_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../../platform/tests/temp_folder.h"
#include "exchange/control_files.h"

namespace {

// Worked cases: 125 s gives 2 minutes,5 seconds; 3607 s gives 1 hours,7 seconds, with the zero
// minutes left out; 86461 s gives 1 minutes,1 seconds, dropping the whole day and the zero hours.
TEST(TaskCommands, InversionTookText) {
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {{125, "Inversion took 2 minutes,5 seconds"},
               {65, "Inversion took 1 minutes,5 seconds"},
               {3, "Inversion took 3 seconds"},
               {3600 + 7, "Inversion took 1 hours,7 seconds"},
               {86400 + 61, "Inversion took 1 minutes,1 seconds"}};
  for (const Case& c : cases) EXPECT_EQ(InversionTookText(c.seconds), c.text);
}

struct Harness {
  TempFolder temp;  // of its own: tests run in parallel
  std::filesystem::path folder = temp.Path();
  TaskExchangeState run;
  std::vector<std::string> log;
  std::string status;
  std::function<void()> duringRun;
  std::string taskFailure;  // what the engine control reports after the run
  bool engineRunning = false;
  TaskCommands* commands = nullptr;

  Harness() {
    // Four empty exchange files that a run must delete first; finding them after a refused command
    // shows nothing was prepared.
    for (const char* name : {"resp64.bin", "resp64.bi1", "calc64.bin", "calc64.bi1"}) std::ofstream(folder / name);
  }

  TaskCommandHooks Hooks() {
    TaskCommandHooks h;
    h.HasMesh = [] { return true; };
    h.HasObservedData = [] { return true; };
    h.IsProcessRunning = [this] { return engineRunning; };
    // Logged as mode then method; a forward run writes mode 0 with method -1.
    h.WriteTask = [this](int mode, int method) {
      log.push_back("write " + std::to_string(mode) + " " + std::to_string(method));
      return true;
    };
    h.RunEngineTask = [this] {
      log.push_back("run");
      if (duringRun) duringRun();
      return true;
    };
    h.TaskFailure = [this] { return taskFailure; };
    h.ReadResultFile = [this] { log.push_back("read"); };
    h.UpdateMisfit = [this] { log.push_back("misfit"); };
    h.SetStatusText = [this](const std::string& s) { status = s; };
    h.StatusText = [this] { return status; };
    // A clock fixed at 0 makes every elapsed time "0 seconds".
    h.Now = [] { return 0.0; };
    return h;
  }
};

// engineRunning stays false, so field 0's held matrix is dropped. A status containing a mixed-case
// memory allocation failure, left by the run, must come out as kNotEnoughMemory.
TEST(TaskCommands, ForwardClearsOldFilesAndCachesOfAStoppedEngine) {
  Harness h;
  h.run.SensitivityCache[0].assign(1, {});
  TaskCommands commands(h.folder, h.run, h.Hooks());
  h.duringRun = [&] {
    EXPECT_TRUE(std::filesystem::is_empty(h.folder));
    h.status = "memory ALLOCation failed";
  };
  EXPECT_TRUE(commands.ForwardProblem());
  EXPECT_TRUE(h.run.SensitivityCache[0].empty());
  EXPECT_TRUE(h.run.HasCalculatedData);
  EXPECT_EQ(h.log, (std::vector<std::string>{"write 0 -1", "run", "read", "misfit"}));
  EXPECT_EQ(h.status, kNotEnoughMemory);
}

TEST(TaskCommands, CommandsWithoutDataOrMeshSaySoAndRunNothing) {
  struct Case {
    const char* name;
    bool data, mesh;
    std::function<bool(TaskCommands&)> command;
    const char* status;
  };
  // Forward needs only a mesh, so with neither present it reports kNeedsMesh; inversion checks
  // observed data before the mesh.
  const Case cases[] = {
      {"forward, no mesh", true, false, [](TaskCommands& c) { return c.ForwardProblem(); }, kNeedsMesh},
      {"forward, no project", false, false, [](TaskCommands& c) { return c.ForwardProblem(); }, kNeedsMesh},
      {"inversion, no project", false, false, [](TaskCommands& c) { return c.StartInversion(); }, kNeedsObservedData},
      {"inversion, no mesh", true, false, [](TaskCommands& c) { return c.StartInversion(); }, kNeedsMesh},
      {"fast transform, no data", false, true, [](TaskCommands& c) { return c.FastTransform(); }, kNeedsObservedData},
      {"fast transform, no mesh", true, false, [](TaskCommands& c) { return c.FastTransform(); }, kNeedsMesh},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    TaskCommandHooks hooks = h.Hooks();
    hooks.HasObservedData = [&] { return c.data; };
    hooks.HasMesh = [&] { return c.mesh; };
    TaskCommands commands(h.folder, h.run, hooks);
    EXPECT_FALSE(c.command(commands));
    EXPECT_EQ(h.status, c.status);
    EXPECT_TRUE(h.log.empty());
    EXPECT_TRUE(std::filesystem::exists(h.folder / "resp64.bin"));  // nothing was prepared either
  }
}

// While the first inversion runs, a second StartInversion succeeds by writing the stop file, and a
// forward run is refused. Afterwards the stop file is gone, and because the engine still runs the
// cache is kept.
TEST(TaskCommands, SecondPressDuringAnInversionRequestsTheStop) {
  Harness h;
  h.engineRunning = true;
  h.run.SensitivityCache[0].assign(1, {});
  TaskCommands commands(h.folder, h.run, h.Hooks());
  h.duringRun = [&] {
    EXPECT_TRUE(commands.InversionRunning());
    EXPECT_TRUE(commands.StartInversion());
    EXPECT_TRUE(std::filesystem::exists(h.folder / exchange::kStopFileName));
    EXPECT_FALSE(commands.ForwardProblem());  // one task at a time
  };
  EXPECT_TRUE(commands.StartInversion());
  EXPECT_FALSE(commands.InversionRunning());
  EXPECT_FALSE(std::filesystem::exists(h.folder / exchange::kStopFileName));
  EXPECT_EQ(h.run.SensitivityCache[0].size(), 1u);  // the engine still runs: the matrix is kept
  EXPECT_EQ(h.status, "Inversion took 0 seconds");
}

// A link planted under the stop file name must be replaced by a regular file, while the file it
// pointed at keeps its 6 bytes.
TEST(TaskCommands, StopRequestReplacesAPlantedLinkWithoutFollowingIt) {
  Harness h;
  const auto victim = h.folder / "victim.txt";
  std::ofstream(victim) << "victim";
  std::filesystem::create_symlink(victim, h.folder / exchange::kStopFileName);
  TaskCommands commands(h.folder, h.run, h.Hooks());
  EXPECT_TRUE(commands.RequestStop());
  EXPECT_EQ(std::filesystem::file_size(victim), 6u);
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(h.folder / exchange::kStopFileName)));
}

// A task the engine did not answer: its status says so, a forward run reads no result and leaves
// no calculated data, an inversion keeps what its updates brought.
TEST(TaskCommands, EngineStoppedInsideATaskIsReportedAndKeepsTheLastResult) {
  // The failure text comes from the TaskFailure hook after the run. A failed forward run still
  // updates the misfit but reads no result, and once the text is cleared the next inversion
  // succeeds.
  Harness h;
  h.taskFailure = "The engine stopped (signal 9)";
  TaskCommands commands(h.folder, h.run, h.Hooks());
  EXPECT_FALSE(commands.ForwardProblem());
  EXPECT_FALSE(h.run.HasCalculatedData);
  EXPECT_EQ(h.log, (std::vector<std::string>{"write 0 -1", "run", "misfit"}));
  EXPECT_EQ(h.status, "The engine stopped (signal 9)");
  h.status.clear();
  EXPECT_FALSE(commands.StartInversion());
  EXPECT_EQ(h.status, "The engine stopped (signal 9)");
  h.taskFailure.clear();
  EXPECT_TRUE(commands.StartInversion());
  EXPECT_EQ(h.status, "Inversion took 0 seconds");
}

// CompactProbability selects method 11 when set and 10 when not, both in mode 1.
TEST(TaskCommands, FastTransformWritesTheVariantMethod) {
  Harness h;
  TaskCommands commands(h.folder, h.run, h.Hooks());
  commands.CompactProbability = true;
  EXPECT_TRUE(commands.FastTransform());
  commands.CompactProbability = false;
  EXPECT_TRUE(commands.FastTransform());
  EXPECT_EQ(h.log, (std::vector<std::string>{"write 1 11", "run", "write 1 10", "run"}));
}

}  // namespace
