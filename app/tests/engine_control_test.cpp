/*
 * Drives EngineControl against a test engine program whose behaviour FAKE_ENGINE_MODE selects; the
 * program is copied into a temporary folder under the engine's file name. Every callback appends
 * to log, so a test can compare the exact order of gauge, status and result calls. The mode is set
 * in the environment before StartEngine, because the started process reads it then. Control and
 * engine exchange the files calc64.bi1, calc64.bin, resp64.bin and term.bin in the folder, and
 * TearDown ends any engine process still running from it.
 */
#include "app/engine_control.h"
#include "platform/process_scan.h"
#include "../../platform/tests/temp_folder.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace {

// A program folder holding the stand-in engine under the engine's file name.
class EngineControlTest : public ::testing::Test {
protected:
  // The name pelvanor64 lets EngineControl find the program and lets the process scans below match
  // it by file path.
  void SetUp() override { std::filesystem::copy_file(FAKE_ENGINE, folder.Path() / "pelvanor64"); }
  void TearDown() override { TerminateProcessesByExecutable(folder.File("pelvanor64"), 3, 500); }

  EngineControl MakeControl(EngineTimeouts timeouts = {}) {
    EngineCallbacks callbacks;
    // Counts the event rounds the control runs while it waits, so a test can show that the window
    // kept running.
    callbacks.ProcessEvents = [this] { ++eventRounds; };
    callbacks.SetGauge = [this](int value) { log += "gauge " + std::to_string(value) + ";"; };
    callbacks.SetStatusText = [this](const std::string& text) { log += "status " + text + ";"; };
    // Runs when the engine signals an update; by then resp64.bin must already exist in the folder.
    callbacks.ReadResultFile = [this] {
      log += "result;";
      EXPECT_TRUE(std::filesystem::exists(folder.Path() / "resp64.bin"));
    };
    return EngineControl(folder.Path().string(), callbacks, timeouts);
  }

  // Polls every 20 ms until no process runs the folder's engine file, and returns false once ms
  // milliseconds have passed.
  bool WaitUntilNoEngine(int ms = 3000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (IsProcessRunning(folder.File("pelvanor64"))) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  // Writes the task file; RunEngineTask is expected to hand it over, and to return false when it
  // is absent.
  void WriteTask() { std::ofstream(folder.File("calc64.bi1")) << "task"; }

  TempFolder folder;
  std::string log;
  int eventRounds = 0;
};

}  // namespace

TEST_F(EngineControlTest, RunsATaskFollowingItsStatusLinesAndEndsOnRequest) {
  // "split" sends every task line byte by byte, so the same expected log shows that lines are
  // joined across partial reads.
  for (const char* mode : {"normal", "split"}) {
    SCOPED_TRACE(mode);
    ::setenv("FAKE_ENGINE_MODE", mode, 1);
    log.clear();
    EngineControl engine = MakeControl();
    ASSERT_TRUE(engine.StartEngine());
    // 2 is the result when the engine reports both "AVX" and "noAVX".
    EXPECT_EQ(engine.ProbeEngineAvx(), 2);
    EXPECT_TRUE(engine.IsEngineRunning());
    WriteTask();
    ASSERT_TRUE(engine.RunEngineTask());
    // The update line arrives after resp64.bin is written and becomes the result call; step 0 and
    // the final status follow it.
    EXPECT_EQ(log, "gauge 45;status iteration 1;result;gauge 0;status inversion done;");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "calc64.bin"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "calc64.bi1"));
    // The engine answers the end request by deleting term.bin and exiting, which the checks below
    // confirm.
    ASSERT_TRUE(engine.RequestEngineEnd());
    engine.CloseEngineHandles();
    EXPECT_TRUE(WaitUntilNoEngine());
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "term.bin"));
  }
}

// A refused task and an engine that ends inside a task are reported (the latter with its exit
// status), and the next task starts a new engine.
TEST_F(EngineControlTest, EngineEndingInsideATaskIsReportedAndReplaced) {
  ::setenv("FAKE_ENGINE_MODE", "refuses", 1);
  EngineControl engine = MakeControl();
  ASSERT_TRUE(engine.StartEngine());
  WriteTask();
  ASSERT_TRUE(engine.RunEngineTask());
  // The engine's task-error reason follows a fixed prefix, and the engine keeps running
  // afterwards.
  EXPECT_EQ(engine.TaskFailure(), "The engine refused the task: not enough memory for this task, reading the points");
  EXPECT_TRUE(engine.IsEngineRunning());
  ::setenv("FAKE_ENGINE_MODE", "dies", 1);
  ASSERT_TRUE(engine.StartEngine());
  const int first = engine.EnginePid();
  WriteTask();
  ASSERT_TRUE(engine.RunEngineTask());
  // In "dies" mode the engine exits with code 3 after one step, and that code appears in the
  // failure text.
  EXPECT_EQ(engine.TaskFailure(), "The engine stopped (exit code 3)");
  ::setenv("FAKE_ENGINE_MODE", "normal", 1);
  WriteTask();
  ASSERT_TRUE(engine.RunEngineTask());
  // The next task starts a new engine, and a successful task clears the failure text.
  EXPECT_NE(engine.EnginePid(), first);
  EXPECT_EQ(engine.TaskFailure(), "");
  EXPECT_NE(log.find("status inversion done;"), std::string::npos);
  ASSERT_TRUE(engine.RequestEngineEnd());
  engine.CloseEngineHandles();
  EXPECT_TRUE(WaitUntilNoEngine());
}

TEST_F(EngineControlTest, ProbeResults) {
  struct Case { const char* mode; int result; bool running; std::string end; } cases[] = {
      {"avxonly", 0, false, "exit code 0"},
      {"quiet", -1, false, "exit code 0"},
      {"silent", -1, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    ::setenv("FAKE_ENGINE_MODE", c.mode, 1);
    EngineTimeouts timeouts;
    // Only the silent engine makes the probe wait out its time limit, so only that case shortens
    // the limit to 300 ms.
    if (c.running) timeouts.ProbeMs = 300;  // only the silent engine waits for the time limit
    EngineControl engine = MakeControl(timeouts);
    ASSERT_TRUE(engine.StartEngine());
    eventRounds = 0;
    // Ending after "AVX" alone gives 0; ending without output, or staying silent, gives −1. Only
    // the silent engine is still running, and its EndDescription stays empty.
    EXPECT_EQ(engine.ProbeEngineAvx(), c.result);
    EXPECT_EQ(engine.IsEngineRunning(), c.running);
    EXPECT_EQ(engine.EndDescription(), c.end);
    if (c.running) {
      EXPECT_GT(eventRounds, 0);  // the window kept running while the engine was silent
    }
    // Ends the silent engine before the next case starts another one.
    TerminateProcessesByExecutable(folder.File("pelvanor64"), 3, 500);
  }
}

TEST_F(EngineControlTest, MissingEngineFileFailsAtOnce) {
  std::filesystem::remove(folder.Path() / "pelvanor64");
  EngineControl engine = MakeControl();
  EXPECT_FALSE(engine.EngineFileExists());
  EXPECT_FALSE(engine.StartEngine());
  // The failure text is the system's error message for the missing file, and without an engine the
  // probe and the task fail too.
  EXPECT_EQ(engine.StartFailure(), "No such file or directory");
  EXPECT_EQ(engine.ProbeEngineAvx(), -1);
  WriteTask();
  EXPECT_FALSE(engine.RunEngineTask());
}

TEST_F(EngineControlTest, StartingEndsAnIdleEngineOfAnEarlierRun) {
  ::setenv("FAKE_ENGINE_MODE", "normal", 1);
  EngineControl earlier = MakeControl();
  ASSERT_TRUE(earlier.StartEngine());
  ASSERT_EQ(earlier.ProbeEngineAvx(), 2);
  int earlierPid = earlier.EnginePid();
  // Dropping the handles leaves this engine running idle, as an earlier run of the program would.
  earlier.CloseEngineHandles();

  // A task left from that run must not reach the new engine; StartEngine removes it.
  std::ofstream(folder.File("calc64.bin")) << "stale task";
  EngineControl engine = MakeControl();
  ASSERT_TRUE(engine.StartEngine());
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "calc64.bin"));
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "term.bin"));
  // The earlier engine has taken the end request; on a busy machine it may still be exiting.
  auto running = FindProcessesByExecutable(folder.File("pelvanor64"));
  // Polls for up to 3 s while the earlier engine finishes exiting after taking the end request.
  for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
       running.size() > 1 && std::chrono::steady_clock::now() < deadline;
       running = FindProcessesByExecutable(folder.File("pelvanor64")))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(running.size(), 1u);
  EXPECT_NE(running[0], earlierPid);
  EXPECT_EQ(engine.ProbeEngineAvx(), 2);
}

TEST_F(EngineControlTest, RestartNeverLeavesTwoEnginesOnTheFolder) {
  ::setenv("FAKE_ENGINE_MODE", "deaf", 1);
  EngineTimeouts timeouts;
  timeouts.HandshakeTries = 2;
  EngineControl engine = MakeControl(timeouts);
  ASSERT_TRUE(engine.StartEngine());
  int first = engine.EnginePid();
  ASSERT_TRUE(engine.StartEngine());
  auto running = FindProcessesByExecutable(folder.File("pelvanor64"));
  ASSERT_EQ(running.size(), 1u);
  EXPECT_NE(running[0], first);
}

TEST_F(EngineControlTest, TaskThatCannotBeHandedOverReturnsAtOnce) {
  ::setenv("FAKE_ENGINE_MODE", "normal", 1);
  EngineControl engine = MakeControl();
  ASSERT_TRUE(engine.StartEngine());
  ASSERT_EQ(engine.ProbeEngineAvx(), 2);
  // Without calc64.bi1 nothing is handed over, so the call returns false at once and no callback
  // runs.
  EXPECT_FALSE(engine.RunEngineTask());  // no "calc64.bi1" was written
  EXPECT_EQ(log, "");
}
