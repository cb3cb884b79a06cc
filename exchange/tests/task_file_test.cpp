/*
 * Tests the task-record codec and its file form against the sample variants. Every variant must
 * survive EncodeTask then DecodeTask, and a hand-written forward layout pins the record order.
 * Truncated, edited or randomly corrupted records must be refused with a message, and the target
 * must keep its prior contents. WriteTaskFile and LoadTaskFile must round-trip through one file
 * without leaving another beside it. Task and result files over their size bound must be refused
 * from their size alone: first inside a memory-limited child, then in this process to check the
 * exact message.
 */
#include "exchange/task_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>

#include "exchange/result_file.h"
#include "exchange/tests/task_samples.h"
#include "platform/tests/hostile_files.h"

namespace exchange {
namespace {

TEST(TaskFileTest, EveryVariantRoundTrips) {
  for (const samples::TaskVariant& v : samples::TaskVariants()) {
    SCOPED_TRACE(v.name);
    TaskFileData decoded;
    std::string error;
    ASSERT_TRUE(DecodeTask(EncodeTask(v.task), decoded, error)) << error;
    EXPECT_EQ(decoded, v.task);
  }
}

TEST(TaskFileTest, FileRoundTripLeavesNoOtherFile) {
  // The folder name carries the process id, so concurrent runs of the test do not share a folder.
  const auto dir = std::filesystem::temp_directory_path() / ("pelvanor_task_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const samples::TaskVariant v = samples::TaskVariants().back();
  std::string error;
  ASSERT_TRUE(WriteTaskFile(dir / kTaskTempFileName, v.task, error)) << error;
  TaskFileData decoded;
  ASSERT_TRUE(LoadTaskFile(dir / kTaskTempFileName, decoded, error)) << error;
  EXPECT_EQ(decoded, v.task);
  // A single entry means neither the write nor the load left a temporary or second file beside the
  // task file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
  std::filesystem::remove_all(dir);
}

// The layout written out by hand for a forward gravity task on one cell with one point and no mesh.
TEST(TaskFileTest, ForwardTaskLayoutRecordByRecord) {
  TaskFileData t;
  t.TaskMode = 0;
  t.ActiveField = 1;
  // The active field's state is written first, so the expected records give 0 before 4.
  t.MatrixState = {4, 0};  // magnetic 4, gravity (active) 0
  t.ModelValues = {Array3<double>{{{7.0}}}, Array3<double>{{{2.5}}}};
  t.InfiniteBorders = true;
  t.CrossGradientWeight = 0.1;
  t.CrossGradientSkipLayers = 3;
  t.FieldPoints[1] = {TaskRow{1, 2, 3, 4, 0, 0.5}};
  t.TaskSettings = samples::Settings();
  std::vector<double> expected{0, -1, 1, 0, 4,   // mode, derived output, field, state f, state o
                               1, 1, 1, 2.5,      // model of f
                               1, 1, 1, 7.0,      // model of o
                               1, 0, 0.1, 3, 0,   // infinite borders, joint, weight, skip, CC
                               1, 1, 2, 3, 4, 0, 0.5,  // one row
                               25};
  // The settings follow the record 25 unchanged and in order.
  expected.insert(expected.end(), t.TaskSettings.begin(), t.TaskSettings.end());
  EXPECT_EQ(EncodeTask(t), expected);
}

TEST(TaskFileTest, EveryTruncationFailsAndLeavesTheTargetUnchanged) {
  for (const samples::TaskVariant& v : samples::TaskVariants()) {
    SCOPED_TRACE(v.name);
    const std::vector<double> records = EncodeTask(v.task);
    // The target starts as a full task rather than an empty one, so a decoder that filled fields
    // as it went would visibly change it before failing.
    const TaskFileData before = samples::TaskVariants().front().task;
    for (std::size_t n = 0; n < records.size(); ++n) {
      TaskFileData target = before;
      std::string error;
      // n runs from 0 to one short of the full length, so every proper prefix is tried, the empty
      // one included.
      ASSERT_FALSE(DecodeTask(std::span(records.data(), n), target, error)) << "prefix " << n;
      ASSERT_FALSE(error.empty());
      ASSERT_EQ(target, before);
    }
  }
}

struct CorruptionCase {
  const char* name;
  std::function<void(TaskFileData&)> editTask;        // applied before encoding
  std::function<void(std::vector<double>&)> editRecords;  // applied after encoding
};

TEST(TaskFileTest, MalformedTasksAreRejected) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A generic no-op lambda fills whichever edit a case does not need.
  const auto none = [](auto&) {};
  const CorruptionCase cases[] = {
      {"active field 2", none, [](std::vector<double>& r) { r[2] = 2; }},
      {"NaN mode", none, [nan](std::vector<double>& r) { r[0] = nan; }},
      {"huge model count", none, [](std::vector<double>& r) { r[5] = 1e9; }},
      {"negative model count", none, [](std::vector<double>& r) { r[5] = -2; }},
      {"record left over", none, [](std::vector<double>& r) { r.push_back(0); }},
      {"unknown point tag", [](TaskFileData& t) { t.FieldPoints[t.ActiveField][0].tag = 9; }, none},
      {"ragged model", [](TaskFileData& t) { t.ModelValues[t.ActiveField][1][0].pop_back(); }, none},
      {"other model of another shape", [](TaskFileData& t) { t.ModelValues[t.OtherField()].pop_back(); }, none},
      {"mesh one node short", [](TaskFileData& t) { t.MeshNodes.pop_back(); }, none},
      {"settings too short", [](TaskFileData& t) { t.TaskSettings.pop_back(); }, none},
      {"limits of another shape", [](TaskFileData& t) { t.Inversion.ModelLimits[t.ActiveField][0].pop_back(); }, none},
      {"groups of another shape", [](TaskFileData& t) { t.Inversion.CellGroupIds.pop_back(); }, none},
      {"mask with too many layers", [](TaskFileData& t) { t.Inversion.AprioriMask.resize(4); }, none},
      {"mask layer of another shape", [](TaskFileData& t) { t.Inversion.AprioriMask[0] = {{1}}; }, none},
  };
  const TaskFileData inversion = samples::TaskVariants()[3].task;  // inversion with mesh, 2 x 3 x 2
  for (const CorruptionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case edits a fresh copy of the variant, so one case's edits never carry into the next.
    TaskFileData t = inversion;
    c.editTask(t);
    std::vector<double> records = EncodeTask(t);
    // Record edits index the layout: 0 is the mode, 2 the active field and 5 the first dimension
    // of the active field's model.
    c.editRecords(records);
    TaskFileData target;
    std::string error;
    EXPECT_FALSE(DecodeTask(records, target, error));
    EXPECT_FALSE(error.empty());
    // A refused decode must leave a default-constructed target equal to a default one.
    EXPECT_EQ(target, TaskFileData{});
  }
}

TEST(TaskFileTest, NegativeModeIsReadAsAnInversion) {
  TaskFileData t = samples::TaskVariants()[3].task;
  // Only -1 is tried. The test checks that the decoded task reports an inversion and keeps the
  // same inversion items, not which mode value it stores.
  t.TaskMode = -1;
  TaskFileData decoded;
  std::string error;
  ASSERT_TRUE(DecodeTask(EncodeTask(t), decoded, error)) << error;
  EXPECT_TRUE(decoded.IsInversion());
  EXPECT_EQ(decoded.Inversion, t.Inversion);
}

TEST(TaskFileTest, RandomlyCorruptedRecordsNeverBreakTheReader) {
  // Each run changes one record to a hostile value; the reader must either accept a consistent
  // task or reject it, never read out of bounds or allocate beyond the input (checked under the
  // address sanitizer build).
  const double hostile[] = {std::numeric_limits<double>::quiet_NaN(), -1.0, 0.0, 1.0, 3.0, 1e300, -1e18, 2.5, 65536.0};
  // A fixed seed makes the corrupted positions repeat from run to run, so any failure can be
  // reproduced.
  std::mt19937 rng(42);
  for (const samples::TaskVariant& v : samples::TaskVariants()) {
    const std::vector<double> good = EncodeTask(v.task);
    std::uniform_int_distribution<std::size_t> where(0, good.size() - 1);
    for (int run = 0; run < 500; ++run) {
      std::vector<double> records = good;
      // The position is random, but the value cycles through the nine hostile values by run
      // number, so each value is tried about 55 times per variant.
      records[where(rng)] = hostile[static_cast<std::size_t>(run) % std::size(hostile)];
      TaskFileData task;
      std::string error;
      if (DecodeTask(records, task, error)) {
        // An accepted task must encode back to as many records as were read, which shows the
        // decoder took the whole input as one consistent task.
        EXPECT_EQ(EncodeTask(task).size(), records.size());
      }
    }
  }
}

// Task and result files larger than the largest task or result are refused before they are read:
// a 3 GB sparse file costs no memory, and one byte past a bound is refused as well.
TEST(TaskFileTest, TaskAndResultFilesBeyondTheirBoundAreRefusedBeforeReading) {
  const std::array<std::size_t, 2> points{100, 200};
  // This is the bound for results of 100 and 200 points with the joint blocks present.
  const std::uint64_t resultBound = ResultFileBound(points, true);
  // The over-bound cases use bound + 8, one whole double record past it.
  const struct {
    const char* name;
    std::uint64_t size;
    std::uint64_t bound;
    std::function<bool(const std::string& path, std::string& error)> read;
  } cases[] = {
      {"3 GB task", 3'000'000'000, kMaxTaskFileBytes,
       [](const std::string& path, std::string& error) {
         TaskFileData task;
         return LoadTaskFile(path, task, error);
       }},
      {"task past its bound", kMaxTaskFileBytes + 8, kMaxTaskFileBytes,
       [](const std::string& path, std::string& error) {
         TaskFileData task;
         return LoadTaskFile(path, task, error);
       }},
      {"3 GB result", 3'000'000'000, resultBound,
       [points](const std::string& path, std::string& error) {
         ResultFileData result;
         return LoadResultFile(path, points, true, result, error);
       }},
      {"result past its bound", resultBound + 8, resultBound,
       [points](const std::string& path, std::string& error) {
         ResultFileData result;
         return LoadResultFile(path, points, true, result, error);
       }},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.File("records.bin");
    // Creating an empty file and then resizing it gives a sparse file of the case's size, which
    // the reader has to refuse from the size alone.
    std::ofstream(path).close();
    std::filesystem::resize_file(path, c.size);
    // The child runs under a 16 MiB limit, so a reader that loaded the file would be stopped
    // there. The child reports success only if the read is refused.
    const auto end = pelvanor::testing::RunUnderLimits(16 << 20, 10, [&] {
      std::string error;
      return !c.read(path, error);
    });
    // The read below is safe only once the child has shown it bounded.
    ASSERT_EQ(end, pelvanor::testing::ChildEnd::WorkSucceeded) << pelvanor::testing::Describe(end);
    std::string error;
    // Only after the child has shown the read stays bounded is it repeated in this process, so the
    // exact message can be compared.
    EXPECT_FALSE(c.read(path, error));
    EXPECT_EQ(error, "larger than " + std::to_string(c.bound) + " bytes: " + path);
  }
}

}  // namespace
}  // namespace exchange
