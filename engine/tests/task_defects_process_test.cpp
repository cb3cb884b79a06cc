// Tasks that decode but carry values the engine must not trust: each is answered with an error line
// or a result, the engine keeps polling, and a forward task afterwards still gives the closed-form
// answer.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

#include "engine/tests/engine_process.h"
#include "engine/tests/forward_fixture.h"
#include "engine/tests/pipe_tokens.h"
#include "engine/tests/process_tasks.h"
#include "exchange/result_file.h"
#include "exchange/task_file.h"
#include "platform/tests/memory_limited_child.h"

namespace engine {
namespace {

using testing_support::EngineProcess;
using testing_support::PlaceTask;
using testing_support::ReadTaskLines;

// Model cells of 10 m over 0..30 m in x and y and 0..20 m in depth (3 x 3 x 2), with the padding
// ring and the bottom layer.
exchange::Array3<exchange::float3d> SmallMesh() {
  return testing_support::MeshFromAxes({-500, 0, 10, 20, 30, 530}, {-500, 0, 10, 20, 30, 530}, {0, 10, 20, 200});
}

std::vector<exchange::TaskRow> GridPoints(double value) {
  std::vector<exchange::TaskRow> rows;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) rows.push_back({5.0 + 10 * i, 5.0 + 10 * j, -1.0, value, 0, 1.0});
  return rows;
}

// Gravity forward task with density 1 g/cm3 in the cell x 10..20, y 10..20, depth 0..10.
exchange::TaskFileData ForwardTask() {
  exchange::TaskFileData t;
  t.ActiveField = 1;
  t.MeshNodes = SmallMesh();
  t.ModelValues[1] = testing_support::ConstantModel(3, 3, 2, 0.0);
  t.ModelValues[1][1][1][0] = 1.0;
  t.FieldPoints[1] = GridPoints(0.0);
  t.TaskSettings.assign(exchange::kSettingsCount, 0.0);
  return t;
}

// A two-iteration smoothness inversion of gravity, one group per cell.
exchange::TaskFileData InversionTask() {
  exchange::TaskFileData t = ForwardTask();
  t.TaskMode = exchange::kTaskModeInversion;
  t.ModelValues[1] = testing_support::ConstantModel(3, 3, 2, 0.0);
  t.FieldPoints[1] = GridPoints(0.05);
  t.Inversion = testing_support::SmoothnessItems(1, 3, 2, 2);
  return t;
}

// The inversion task as a joint cross-gradient inversion of both fields.
exchange::TaskFileData JointTask() {
  exchange::TaskFileData t = InversionTask();
  t.JointActive = true;
  t.ModelValues[0] = t.ModelValues[1];
  t.FieldPoints[0] = GridPoints(1.0);
  t.Inversion.ModelLimits[0] = t.Inversion.ModelLimits[1];
  return t;
}

void SetAllGroups(exchange::TaskFileData& t, const std::function<std::int32_t(std::int32_t)>& id) {
  std::int32_t g = 0;
  for (auto& plane : t.Inversion.CellGroupIds)
    for (auto& column : plane)
      for (auto& v : column) v = id(g++);
}

// A gravity forward task whose matrix (4 GB) is far beyond an 800 MB engine: 100 x 100 x 50 mesh
// cells of 10 m (the padding ring and bottom layer among them) and 2,000 points above them.
exchange::TaskFileData TaskBeyondTheMatrixMemory() {
  std::vector<double> xs, zs;
  for (int i = 0; i <= 100; ++i) xs.push_back(10.0 * i);
  for (int k = 0; k <= 50; ++k) zs.push_back(10.0 * k);
  exchange::TaskFileData t = ForwardTask();
  t.MeshNodes = testing_support::MeshFromAxes(xs, xs, zs);
  t.ModelValues[1] = testing_support::ConstantModel(98, 98, 49, 0.1);
  t.FieldPoints[1].clear();
  for (int i = 0; i < 40; ++i)
    for (int j = 0; j < 50; ++j) t.FieldPoints[1].push_back({5.0 + 25 * i, 5.0 + 20 * j, -1.0, 0.0, 0, 1.0});
  return t;
}

// The engine answers ForwardTask() with the closed-form response of its box.
void ExpectTheClosedFormAnswer(EngineProcess& engine) {
  PlaceTask(engine, ForwardTask());
  ASSERT_EQ(ReadTaskLines(engine).back(), "[[endcalculation]");
  exchange::ResultFileData result;
  std::string error;
  ASSERT_TRUE(exchange::LoadResultFile(engine.Folder() / exchange::kResultFileName, {0, 9}, false, result, error))
      << error;
  ASSERT_EQ(result.ActiveValues.size(), 9u);
  const auto points = GridPoints(0.0);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double expected = testing_support::NagyBoxGravity(10, 20, 10, 20, 0, 10, points[i].x, points[i].y, -1.0);
    EXPECT_NEAR(result.ActiveValues[i].value, expected, 2e-3 * std::fabs(expected)) << i;
  }
}

struct DefectCase {
  const char* name;
  std::function<exchange::TaskFileData()> task;
  bool stopAtFirstUpdate = false;  // place "stop.tmp" when the first model update arrives
};

TEST(TaskDefectsProcess, EngineAnswersEveryDecodableTaskAndStaysCorrect) {
  const DefectCase cases[] = {
      {"group id 2147483647",
       [] {
         auto t = InversionTask();
         t.Inversion.CellGroupIds[2][2][1] = std::numeric_limits<std::int32_t>::max();
         return t;
       }},
      {"group ids near 2e9", [] {
         auto t = InversionTask();
         SetAllGroups(t, [](std::int32_t g) { return 2000000000 + g; });
         return t;
       }},
      {"sparse group ids", [] {
         auto t = InversionTask();
         SetAllGroups(t, [](std::int32_t g) { return 1000 * g; });
         return t;
       }},
      {"group id below -1 in a joint cross-gradient task", [] {
         auto t = JointTask();
         t.Inversion.CellGroupIds[0][0][0] = -7;
         return t;
       }},
      {"start from the other field without its model", [] {
         auto t = InversionTask();
         t.Inversion.StartFromOther = 1;
         return t;
       }},
      {"layered-term window 2e9", [] {
         auto t = InversionTask();
         t.Inversion.LayeredTermOn = true;
         t.Inversion.LayeredTermWindowSize = 2000000000;
         return t;
       }},
      {"iteration limit 4e8", [] {
         auto t = InversionTask();
         t.Inversion.IterationLimit = 400000000;
         return t;
       }, true},
  };
  EngineProcess engine;
  ASSERT_TRUE(engine.Start());
  engine.ReadLines(2);
  for (const DefectCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlaceTask(engine, c.task());
    bool stopped = false;
    const std::vector<std::string> lines = ReadTaskLines(engine, [&](const std::string& line) {
      if (c.stopAtFirstUpdate && !stopped && line == "[[mdupdate]") {
        engine.Touch("stop.tmp");
        stopped = true;
      }
      // Progress stays within 0..100 %.
      if (line.rfind("[[step]", 0) != 0) return;
      for (double v : testing_support::SplitNumbers(line.substr(7))) {
        EXPECT_TRUE(v >= 0 && v <= 100) << line;
      }
    });
    ASSERT_FALSE(lines.empty());
    ASSERT_EQ(lines.back(), "[[endcalculation]");
    std::filesystem::remove(engine.Folder() / exchange::kResultFileName);
    std::filesystem::remove(engine.Folder() / "stop.tmp");
  }

  // The engine is alive and answers a valid task with the closed-form response.
  ExpectTheClosedFormAnswer(engine);
  engine.Touch("term.bin");
  EXPECT_EQ(engine.WaitForExit(), 0);
}

struct NonFiniteCase {
  const char* item;  // as the error line names it
  std::function<void(exchange::TaskFileData&, double)> plant;
  bool inversion = false;
};

// Every number the check reads, with a NaN and an infinity in it, is refused with an error line
// naming its item, and no result file is written.
TEST(TaskDefectsProcess, NonFiniteNumbersAreRefusedWithTheirItemNamed) {
  const NonFiniteCase cases[] = {
      {"mesh nodes", [](auto& t, double v) { t.MeshNodes[2][1][0].x = v; }},
      {"mesh nodes", [](auto& t, double v) { t.MeshNodes[1][3][2].y = v; }},
      {"mesh nodes", [](auto& t, double v) { t.MeshNodes[0][0][3].z = v; }},
      {"point coordinates", [](auto& t, double v) { t.FieldPoints[1][6].x = v; }},
      {"point coordinates", [](auto& t, double v) { t.FieldPoints[1][4].y = v; }},
      {"point coordinates", [](auto& t, double v) { t.FieldPoints[1][0].z = v; }},
      {"point weights", [](auto& t, double v) { t.FieldPoints[1][8].weight = v; }},
      {"model values", [](auto& t, double v) { t.ModelValues[1][1][2][1] = v; }},
      {"model values", [](auto& t, double v) {
         t.ModelValues[0] = t.ModelValues[1];
         t.ModelValues[0][0][0][0] = v;
       }},
      {"settings", [](auto& t, double v) { t.TaskSettings[3] = v; }},
      {"cross-gradient weight", [](auto& t, double v) { t.CrossGradientWeight = v; }},
      {"inversion parameters", [](auto& t, double v) { t.Inversion.SmoothingStart = v; }, true},
      {"inversion parameters", [](auto& t, double v) { t.Inversion.Sharpness = v; }, true},
      {"inversion parameters", [](auto& t, double v) { t.Inversion.SmoothRatio = v; }, true},
      {"inversion parameters", [](auto& t, double v) { t.Inversion.ParamLower[0] = v; }, true},
      {"inversion parameters", [](auto& t, double v) { t.Inversion.ParamLower[1] = v; }, true},
      {"inversion parameters", [](auto& t, double v) { t.Inversion.ParamUpper[0] = v; }, true},
      {"inversion parameters", [](auto& t, double v) { t.Inversion.ParamUpper[1] = v; }, true},
      {"inversion parameters", [](auto& t, double v) { t.Inversion.FocusThreshold[0] = v; }, true},
      {"inversion parameters", [](auto& t, double v) { t.Inversion.FocusThreshold[1] = v; }, true},
      {"inversion parameters", [](auto& t, double v) { t.Inversion.LinLogFactor[0] = v; }, true},
      {"inversion parameters", [](auto& t, double v) { t.Inversion.LinLogFactor[1] = v; }, true},
      {"inversion parameters", [](auto& t, double v) { t.Inversion.LayeredTermWeight = v; }, true},
      {"model limits", [](auto& t, double v) { t.Inversion.ModelLimits[1][0][1][0].min = v; }, true},
      {"model limits", [](auto& t, double v) { t.Inversion.ModelLimits[1][2][0][1].max = v; }, true},
  };
  EngineProcess engine;
  ASSERT_TRUE(engine.Start());
  engine.ReadLines(2);
  for (const NonFiniteCase& c : cases)
    for (const double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()}) {
      SCOPED_TRACE(::testing::Message() << c.item << " " << v);
      exchange::TaskFileData task = c.inversion ? InversionTask() : ForwardTask();
      c.plant(task, v);
      PlaceTask(engine, task);
      EXPECT_EQ(ReadTaskLines(engine),
                (std::vector<std::string>{std::string("[[status]Error in task file: not a finite number in the ") +
                                              c.item,
                                          "[[endcalculation]"}));
      EXPECT_FALSE(std::filesystem::exists(engine.Folder() / exchange::kResultFileName));
    }
  // A point value of NaN marks a missing value; an infinite one is refused.
  for (const double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
    exchange::TaskFileData task = ForwardTask();
    task.FieldPoints[1][2].value = v;
    PlaceTask(engine, task);
    EXPECT_EQ(ReadTaskLines(engine).front(), "[[status]Error in task file: not a finite number in the point values");
  }
  exchange::TaskFileData missing = ForwardTask();
  missing.FieldPoints[1][2].value = std::numeric_limits<double>::quiet_NaN();
  PlaceTask(engine, missing);
  ASSERT_EQ(ReadTaskLines(engine).back(), "[[endcalculation]");
  EXPECT_TRUE(std::filesystem::exists(engine.Folder() / exchange::kResultFileName));
  engine.Touch("term.bin");
  EXPECT_EQ(engine.WaitForExit(), 0);
}

struct BoundCase {
  const char* name;
  std::vector<double> head;  // the first records; zeros follow to the bound
  const char* line;          // the answer
};

// Task files of exactly the largest size the engine takes (sparse, so they cost no disk), and a
// task whose sensitivity matrix is too large, given to an engine whose address space is limited to
// 800 MB: each is answered with an error line, the engine keeps running, and the next task gets its
// result.
TEST(TaskDefectsProcess, TasksBeyondTheEnginesMemoryAreAnsweredAndTheNextTaskRuns) {
#ifdef PELVANOR_ADDRESS_SANITIZER
  GTEST_SKIP() << "the address sanitizer's shadow memory takes no address-space limit";
#endif
  constexpr double kRecords = exchange::kMaxTaskFileBytes / sizeof(double);
  // Forward gravity tasks: the header items, then a count claiming every record left.
  const BoundCase cases[] = {
      {"zeros", {}, "[[status]Error in task file: records left after the last item"},
      {"a model row as long as the file",
       {0, -1, 1, 0, 0, 1, 1, kRecords - 8},
       "[[status]Error in task file: not enough memory for this task, reading the model values"},
      {"as many points as the file holds",
       {0, -1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, std::floor((kRecords - 13) / exchange::kTaskRowRecords)},
       "[[status]Error in task file: not enough memory for this task, reading the points"},
  };
  EngineProcess engine;
  ASSERT_TRUE(engine.Start(true, rlim_t{800} << 20));
  engine.ReadLines(2);
  for (const BoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path temporary = engine.Folder() / exchange::kTaskTempFileName;
    std::ofstream(temporary, std::ios::binary)
        .write(reinterpret_cast<const char*>(c.head.data()), static_cast<std::streamsize>(c.head.size() * 8));
    std::filesystem::resize_file(temporary, exchange::kMaxTaskFileBytes);
    std::filesystem::rename(temporary, engine.Folder() / exchange::kTaskFileName);
    EXPECT_EQ(ReadTaskLines(engine), (std::vector<std::string>{c.line, "[[endcalculation]"}));
  }
  {
    SCOPED_TRACE("a sensitivity matrix beyond the memory");
    PlaceTask(engine, TaskBeyondTheMatrixMemory());
    const std::vector<std::string> lines = ReadTaskLines(engine);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
              (std::vector<std::string>{"[[status]memory allocation: not enough memory for this task",
                                        "[[endcalculation]"}));
    EXPECT_FALSE(std::filesystem::exists(engine.Folder() / exchange::kResultFileName));
  }
  ExpectTheClosedFormAnswer(engine);
  engine.Touch("term.bin");
  EXPECT_EQ(engine.WaitForExit(), 0);
}

}  // namespace
}  // namespace engine
