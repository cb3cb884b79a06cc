// The engine as a process: started in a fresh folder, driven by files there, read through its pipe.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "engine/tests/engine_process.h"
#include "engine/vector_kernel_paths.h"
#include "exchange/task_file.h"
#include "exchange/tests/task_samples.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using testing_support::EngineProcess;

const std::vector<std::string>& StartupLines() {
  static const std::vector<std::string> lines{"[[status]AVX", Avx2Supported() ? "[[status]AVXyes" : "[[status]noAVX"};
  return lines;
}

// Places a task the way the main program does: written under the temporary name, then renamed.
void PlaceTask(const EngineProcess& engine, const std::vector<double>& records) {
  const auto temp = engine.Folder() / exchange::kTaskTempFileName;
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  if (!records.empty()) {
    ASSERT_EQ(std::fwrite(records.data(), sizeof(double), records.size(), file), records.size());
  }
  std::fclose(file);
  std::filesystem::rename(temp, engine.Folder() / exchange::kTaskFileName);
}

std::vector<double> TaskRecords(std::size_t variant) {
  return exchange::EncodeTask(exchange::samples::TaskVariants().at(variant).task);
}

TEST(EngineProcessTest, StartsWithTwoLinesThenStaysSilentUntilTermBin) {
  EngineProcess engine;
  ASSERT_TRUE(engine.Start());
  EXPECT_EQ(engine.ReadLines(2), StartupLines());
  EXPECT_TRUE(engine.LinesWithin(1, 400ms).empty());  // nothing more while idle
  engine.Touch("term.bin");
  EXPECT_EQ(engine.WaitForExit(), 0);
  EXPECT_FALSE(engine.Has("term.bin"));
  EXPECT_TRUE(engine.ReadLines(1).empty());  // the pipe ends with the engine
}

struct TaskCase {
  const char* name;
  std::vector<double> records;
  std::vector<std::string> answer;  // the lines after start-up
};

TEST(EngineProcessTest, TaskWaitingWithTermBinRunsFirstAndLeavesNoResult) {
  std::vector<double> unknownMode = TaskRecords(0);
  unknownMode[0] = 2;
  std::vector<double> truncated = TaskRecords(0);
  truncated.resize(truncated.size() / 2);
  const TaskCase cases[] = {
      {"truncated task", truncated,
       {"[[status]Error in task file: count does not fit the data that follows", "[[endcalculation]"}},
      {"unknown task mode", unknownMode, {"[[status]Error in task file: unknown task mode 2", "[[endcalculation]"}},
      {"empty task file", {}, {"[[status]Error in task file: file ends early", "[[endcalculation]"}},
  };
  for (const TaskCase& c : cases) {
    SCOPED_TRACE(c.name);
    EngineProcess engine;
    PlaceTask(engine, c.records);
    engine.Touch("term.bin");
    ASSERT_TRUE(engine.Start());
    EXPECT_EQ(engine.ReadLines(2), StartupLines());
    EXPECT_EQ(engine.ReadLines(2), c.answer);
    EXPECT_EQ(engine.WaitForExit(), 0);
    EXPECT_FALSE(engine.Has("calc64.bin"));
    EXPECT_FALSE(engine.Has("term.bin"));
    EXPECT_FALSE(engine.Has("resp64.bin"));
    EXPECT_FALSE(engine.Has("resp64.bi1"));
  }
}

TEST(EngineProcessTest, KeepsPollingAfterAMalformedTask) {
  EngineProcess engine;
  ASSERT_TRUE(engine.Start());
  ASSERT_EQ(engine.ReadLines(2), StartupLines());
  for (int round = 0; round < 2; ++round) {
    std::vector<double> records = TaskRecords(3);
    records[5] = 1e15;  // a model count no file could hold
    PlaceTask(engine, records);
    EXPECT_EQ(engine.ReadLines(2),
              (std::vector<std::string>{"[[status]Error in task file: count does not fit the data that follows",
                                        "[[endcalculation]"}));
    EXPECT_FALSE(engine.Has("calc64.bin"));
  }
  engine.Touch("term.bin");
  EXPECT_EQ(engine.WaitForExit(), 0);
  EXPECT_FALSE(engine.Has("term.bin"));
}

// With nobody reading its lines the engine ends by itself, so no orphan engine takes a task meant
// for the next one; "term.bin" is left to the one who wrote it.
TEST(EngineProcessTest, EndsWhenTheReaderOfItsLinesIsGone) {
  {
    SCOPED_TRACE("reader leaves an idle engine");
    EngineProcess engine;
    ASSERT_TRUE(engine.Start());
    ASSERT_EQ(engine.ReadLines(2), StartupLines());
    engine.CloseReader();
    EXPECT_EQ(engine.WaitForExit(), 0);
  }
  {
    SCOPED_TRACE("reader gone before the first line, a task waiting");
    EngineProcess engine;
    PlaceTask(engine, TaskRecords(0));
    ASSERT_TRUE(engine.Start(false));
    EXPECT_EQ(engine.WaitForExit(), 0);
    EXPECT_TRUE(engine.Has("calc64.bin"));
    EXPECT_FALSE(engine.Has("resp64.bin"));
  }
}

}  // namespace
}  // namespace engine
