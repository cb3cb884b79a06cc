// The task dispatch of the main loop, with stand-in runners plugged into the seam.

#include "engine/engine_loop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <new>
#include <thread>

#include "engine/result_output.h"
#include "exchange/result_file.h"
#include "exchange/tests/task_samples.h"

namespace engine {
namespace {

// Each test gets its own exchange folder and a pool of two workers; the folder is created in SetUp
// and removed in TearDown, so a result file never carries over from one test to the next.
class EngineLoopTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps test processes that run at the same time apart.
    state_.ExchangeFolder = std::filesystem::temp_directory_path() / ("pelvanor_loop_" + std::to_string(::getpid()));
    std::filesystem::create_directories(state_.ExchangeFolder);
  }
  void TearDown() override { std::filesystem::remove_all(state_.ExchangeFolder); }

  // Places the task and runs it with the given runners; returns the status lines written.
  std::string Run(const exchange::TaskFileData& task, const TaskRunners& runners) {
    // Run writes the task file, runs it with the status writer on one end of a pipe, and collects
    // everything written to the other end.
    std::string error;
    const auto path = state_.ExchangeFolder / exchange::kTaskFileName;
    EXPECT_TRUE(exchange::WriteTaskFile(path, task, error)) << error;
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    std::string text;
    // The reader drains the pipe while the task runs, so a task that writes more than the pipe
    // buffer holds cannot block on its status lines.
    std::thread reader([&] {
      char buffer[256];
      ssize_t n;
      while ((n = ::read(fds[0], buffer, sizeof(buffer))) > 0) text.append(buffer, static_cast<std::size_t>(n));
    });
    {
      // The block ends the status writer and the context before the write end is closed.
      StatusLines status(fds[1]);
      EngineContext context{state_, pool_, status};
      RunTaskFile(path, context, runners);
    }
    ::close(fds[1]);
    // read returns 0 only after the write end is closed, so the join has to come after the close
    // or it would wait for ever.
    reader.join();
    ::close(fds[0]);
    // Running a task consumes its task file.
    EXPECT_FALSE(std::filesystem::exists(path));
    return text;
  }

  bool HasResult() const { return std::filesystem::exists(state_.ExchangeFolder / exchange::kResultFileName); }

  EngineState state_;
  WorkerPool pool_{2};
};

bool DoubleTheObservations(EngineContext& c) {
  for (datapoint& p : c.state.FieldPoints[c.state.ActiveField]) p.response = 2.0 * p.value;
  return true;
}

// This runner reports a status and fails; no result file may follow.
bool CannotRun(EngineContext& c) {
  c.status.Status("no matrix");
  return false;
}

// Publishing the model update adds the "[[mdupdate]" line to the status output.
bool PublishOneStep(EngineContext& c) {
  std::string error;
  c.status.Status("inversion ran");
  return PublishModelUpdate(c.state, c.status, error);
}

bool ReportTransformation(EngineContext& c) {
  c.status.Status("transformation ran");
  return true;
}

TEST_F(EngineLoopTest, ForwardTaskPublishesTheResponsesTheRunnerComputed) {
  // The check below reads FieldPoints[1], so it holds only if field 1 is this sample's active
  // field.
  const exchange::TaskFileData task = exchange::samples::TaskVariants()[0].task;  // gravity, 4 points
  TaskRunners runners;
  runners.ComputeForwardResponse = DoubleTheObservations;
  EXPECT_EQ(Run(task, runners), "[[endcalculation]\n");
  exchange::ResultFileData result;
  std::string error;
  ASSERT_TRUE(exchange::LoadResultFile(state_.ExchangeFolder / exchange::kResultFileName, {0, 4}, false, result, error))
      << error;
  ASSERT_EQ(result.ActiveValues.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(result.ActiveValues[i].value, 2.0 * task.FieldPoints[1][i].value);
}

TEST_F(EngineLoopTest, RunnerThatCannotRunPublishesNothing) {
  TaskRunners runners;
  runners.ComputeForwardResponse = CannotRun;
  EXPECT_EQ(Run(exchange::samples::TaskVariants()[0].task, runners), "[[status]no matrix\n[[endcalculation]\n");
  EXPECT_FALSE(HasResult());
}

// The thrown std::bad_alloc must be caught by the loop and turned into a status line.
bool RunOutOfMemory(EngineContext& c) {
  c.status.Status("computing");
  throw std::bad_alloc();
}

TEST_F(EngineLoopTest, TaskThatRunsOutOfMemoryIsAnsweredAndReleasesTheMatricesAndTheInversionState) {
  // These sizes are set beforehand so the test can see that the failed task releases them.
  state_.SensitivityMatrix[0].resize(3);
  state_.Inversion.GroupRows.resize(3);
  state_.InversionRun.UpdateVector.resize(3);
  TaskRunners runners;
  runners.ComputeForwardResponse = RunOutOfMemory;
  EXPECT_EQ(Run(exchange::samples::TaskVariants()[0].task, runners),
            "[[status]computing\n[[status]memory allocation: not enough memory for this task\n[[endcalculation]\n");
  EXPECT_FALSE(HasResult());
  EXPECT_TRUE(state_.SensitivityMatrix[0].empty());
  EXPECT_TRUE(state_.Inversion.GroupRows.empty());
  EXPECT_TRUE(state_.InversionRun.UpdateVector.empty());
  // After the failure the loop still serves the next task.
  runners.ComputeForwardResponse = DoubleTheObservations;  // the next task runs
  EXPECT_EQ(Run(exchange::samples::TaskVariants()[0].task, runners), "[[endcalculation]\n");
  EXPECT_TRUE(HasResult());
}

TEST_F(EngineLoopTest, InversionTasksGoToTheInversionOrTheTransformation) {
  TaskRunners runners;
  runners.RunInversion = PublishOneStep;
  runners.RunTransformation = ReportTransformation;
  exchange::TaskFileData task = exchange::samples::TaskVariants()[3].task;
  EXPECT_EQ(Run(task, runners), "[[status]inversion ran\n[[mdupdate]\n[[endcalculation]\n");
  EXPECT_TRUE(HasResult());
  // Methods 10 and 11 go to the transformation runner; the sample's own method goes to the
  // inversion.
  for (int method : {10, 11}) {
    task.Inversion.Method = method;
    EXPECT_EQ(Run(task, runners), "[[status]transformation ran\n[[endcalculation]\n");
  }
}

}  // namespace
}  // namespace engine
