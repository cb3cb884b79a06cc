/*
 * Tests the engine's task reader by writing sample tasks with the shared exchange writer into a
 * per-process temporary folder and reading them back into an EngineState. ExpectTaskInState spells
 * out what the reader should produce: coordinates shifted by the mesh origin, responses cleared,
 * the focus threshold squared and group ids renumbered by rank. One state reads the variants in
 * turn, because a task without a mesh depends on the mesh held from an earlier read. Rejected or
 * truncated files must leave the compared state fields unchanged, and the task file must be gone
 * after every read.
 */
#include "engine/task_reading.h"

#include <gtest/gtest.h>

#include <set>
#include <unistd.h>

#include <cmath>

#include "exchange/record_file.h"
#include "exchange/tests/task_samples.h"

namespace engine {
namespace {

using exchange::TaskFileData;

class TaskReadingTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps concurrently running test processes out of each other's folder;
    // TearDown removes the folder with its contents.
    folder_ = std::filesystem::temp_directory_path() / ("pelvanor_read_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Writes the task with the shared writer and reads it with the engine's reader.
  bool Read(const TaskFileData& task, EngineState& state, std::string& error) {
    const auto path = folder_ / "calc64.bin";
    EXPECT_TRUE(exchange::WriteTaskFile(path, task, error)) << error;
    const bool ok = ReadTaskFile(path, state, error);
    // The reader consumes the task file, so the file must be gone after a read whether or not the
    // read succeeded.
    EXPECT_FALSE(std::filesystem::exists(path));
    return ok;
  }

  std::filesystem::path folder_;
};

// The state a task must produce from the given state (the reader's conversions, written out).
void ExpectTaskInState(const TaskFileData& t, const EngineState& s, double originX, double originY) {
  // o is the other field index, so ActiveField 0 gives o = 1 and ActiveField 1 gives o = 0.
  const int f = t.ActiveField, o = 1 - f;
  // The reader reduces the mode to 0 or 1; ReaderConversions shows an inversion task written with
  // mode -1 still reading as 1.
  EXPECT_EQ(s.TaskMode, t.IsInversion() ? 1 : 0);
  EXPECT_EQ(s.ActiveField, f);
  EXPECT_EQ(s.OtherField, o);
  EXPECT_EQ(s.MatrixState, t.MatrixState);
  EXPECT_EQ(s.ModelValues, t.ModelValues);
  EXPECT_EQ(s.InfiniteBorders, t.InfiniteBorders);
  EXPECT_EQ(s.JointActive, t.JointActive);
  EXPECT_EQ(s.CrossGradientWeight, t.CrossGradientWeight);
  EXPECT_EQ(s.CrossGradientSkipLayers, t.CrossGradientSkipLayers);
  EXPECT_EQ(s.CCCriterion, t.CCCriterion);
  EXPECT_EQ(s.TaskSettings, t.TaskSettings);
  EXPECT_EQ(s.MeshOriginX, originX);
  EXPECT_EQ(s.MeshOriginY, originY);
  for (int field = 0; field < 2; ++field) {
    // The other field's points are only compared when the task carries both fields.
    if (field != f && !t.CarriesBothFields()) continue;
    const auto& rows = t.FieldPoints[field];
    ASSERT_EQ(s.FieldPoints[field].size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const datapoint& p = s.FieldPoints[field][i];
      // Points are held relative to the mesh origin: x 120 with origin 100 is stored as 20, while
      // z is never shifted.
      EXPECT_EQ(p.x, rows[i].x - originX);
      EXPECT_EQ(p.y, rows[i].y - originY);
      EXPECT_EQ(p.z, rows[i].z);
      EXPECT_EQ(p.value, rows[i].value);
      EXPECT_EQ(p.tag, rows[i].tag);
      EXPECT_EQ(p.weight, rows[i].weight);
      // The response is zeroed on read and is not taken from the file.
      EXPECT_EQ(p.response, 0.0);
    }
  }
  if (t.CarriesMesh()) {
    ASSERT_EQ(s.MeshNodes.size(), t.MeshNodes.size());
    // Only two nodes are sampled: the last node shifted by the origin, and the first node, which
    // is the origin itself and so becomes 0.
    const auto& last = t.MeshNodes.back().back().back();
    EXPECT_EQ(s.MeshNodes.back().back().back().x, last.x - originX);
    EXPECT_EQ(s.MeshNodes.back().back().back().z, last.z);
    EXPECT_EQ(s.MeshNodes[0][0][0].x, 0.0);
  }
  if (!t.IsInversion()) return;
  const auto& v = t.Inversion;
  // The layered term is forced off while joint inversion is active, whatever the file says.
  EXPECT_EQ(s.LayeredTermOn, v.LayeredTermOn && !t.JointActive);
  EXPECT_EQ(s.RobustOn, v.RobustOn);
  EXPECT_EQ(s.LayeredTermWeight, v.LayeredTermWeight);
  EXPECT_EQ(s.LayeredTermSkipLayers, v.LayeredTermSkipLayers);
  EXPECT_EQ(s.LayeredTermWindowSize, v.LayeredTermWindowSize);
  EXPECT_EQ(s.LimitBased, v.LimitBased);
  EXPECT_EQ(s.Method, v.Method);
  // The epsilon depends on Method alone: 0.001 for method 4 and 0.1 for every other method.
  EXPECT_EQ(s.TermEpsilon, v.Method == 4 ? 0.001 : 0.1);
  EXPECT_EQ(s.ReferenceKind, v.ReferenceKind);
  EXPECT_EQ(s.ResolutionMode, v.ResolutionMode);
  EXPECT_EQ(s.NormType, v.NormType);
  EXPECT_EQ(s.NormedWeights, v.NormedWeights);
  EXPECT_EQ(s.LogNormOn, v.LogNormOn);
  EXPECT_EQ(s.DiagonalOn, v.DiagonalOn);
  EXPECT_EQ(s.IterationLimit, v.IterationLimit);
  EXPECT_EQ(s.StartFromOther, v.StartFromOther);
  EXPECT_EQ(s.StopAtLimit, v.StopAtLimit);
  EXPECT_EQ(s.ParamLower, v.ParamLower);
  EXPECT_EQ(s.ParamUpper, v.ParamUpper);
  EXPECT_EQ(s.SmoothingStart, v.SmoothingStart);
  EXPECT_EQ(s.Sharpness, v.Sharpness);
  EXPECT_EQ(s.SmoothRatio, v.SmoothRatio);
  // The reader stores the square, so a threshold of 3.0 is held as 9.0.
  EXPECT_EQ(s.FocusThresholdSq[0], v.FocusThreshold[0] * v.FocusThreshold[0]);
  EXPECT_EQ(s.FocusThresholdSq[1], v.FocusThreshold[1] * v.FocusThreshold[1]);
  EXPECT_EQ(s.AprioriMask, v.AprioriMask);
  // The other field's limits are only expected when joint inversion is active.
  EXPECT_EQ(s.ModelLimits[f], v.ModelLimits[f]);
  if (t.JointActive) {
    EXPECT_EQ(s.ModelLimits[o], v.ModelLimits[o]);
  }
  EXPECT_EQ(s.UseLineSearch, v.UseLineSearch);
  // The lin-log factors are split: the active field's factor goes to LinLogThreshold[0] and the
  // other field's to OtherLinLogThreshold.
  EXPECT_EQ(s.LinLogThreshold[0], v.LinLogFactor[f]);
  EXPECT_EQ(s.OtherLinLogThreshold, v.LinLogFactor[o]);
  // Groups are renumbered by rank, negative ids become -1.
  std::set<std::int32_t> ids;
  // Example: ids {7, -3, 2, 7} give the sorted set {2, 7} and are renumbered to {1, -1, 0, 1}.
  for (const auto& plane : v.CellGroupIds)
    for (const auto& column : plane)
      for (std::int32_t g : column)
        if (g >= 0) ids.insert(g);
  auto renumbered = v.CellGroupIds;
  for (auto& plane : renumbered)
    for (auto& column : plane)
      for (auto& g : column) g = g < 0 ? -1 : static_cast<std::int32_t>(std::distance(ids.begin(), ids.find(g)));
  EXPECT_EQ(s.CellGroupIds, renumbered);
}

TEST_F(TaskReadingTest, EveryVariantLandsInTheState) {
  // One engine state reads the variants in a row, as the engine does: tasks without a mesh reuse
  // the origin of the last mesh.
  EngineState state;
  double originX = 0.0, originY = 0.0;
  for (const auto& v : exchange::samples::TaskVariants()) {
    SCOPED_TRACE(v.name);
    // The expected origin is the first node of the latest mesh read, so it carries over to later
    // variants without a mesh.
    if (v.task.CarriesMesh()) {
      originX = v.task.MeshNodes[0][0][0].x;
      originY = v.task.MeshNodes[0][0][0].y;
    }
    std::string error;
    ASSERT_TRUE(Read(v.task, state, error)) << error;
    ExpectTaskInState(v.task, state, originX, originY);
  }
}

TEST_F(TaskReadingTest, ReaderConversions) {
  TaskFileData t = exchange::samples::TaskVariants()[3].task;  // inversion with mesh
  // A negative mode still counts as inversion and must read as TaskMode 1.
  t.TaskMode = -1;
  // Both NaN and the MissingValue marker must come out as MissingValue with weight 0, while the
  // untouched third point keeps weight 1.
  t.FieldPoints[0][0].value = std::nan("");
  t.FieldPoints[0][1].value = MissingValue;
  t.Inversion.FocusThreshold = {0.01, 3.0};
  EngineState state;
  std::string error;
  ASSERT_TRUE(Read(t, state, error)) << error;
  EXPECT_EQ(state.TaskMode, 1);
  for (int i : {0, 1}) {
    EXPECT_EQ(state.FieldPoints[0][static_cast<std::size_t>(i)].value, MissingValue);
    EXPECT_EQ(state.FieldPoints[0][static_cast<std::size_t>(i)].weight, 0.0);
  }
  EXPECT_EQ(state.FieldPoints[0][2].weight, 1.0);
  // 0.01 squared is not exactly 0.0001 in binary, hence the tolerant comparison, unlike the exact
  // 9.0 below.
  EXPECT_DOUBLE_EQ(state.FocusThresholdSq[0], 0.0001);
  EXPECT_EQ(state.FocusThresholdSq[1], 9.0);
  EXPECT_EQ(state.TermEpsilon, 0.001);  // Method 4
}

TEST_F(TaskReadingTest, RejectedTasksLeaveTheStateAsItWas) {
  EngineState state;
  std::string error;
  const auto variants = exchange::samples::TaskVariants();
  ASSERT_TRUE(Read(variants[0].task, state, error)) << error;
  // Snapshot taken after a good read, compared against after each rejected read.
  const EngineState before = state;

  TaskFileData unknownMode = variants[0].task;
  // Mode 2 is neither forward nor inversion, so the reader must refuse the task.
  unknownMode.TaskMode = 2;
  TaskFileData otherMesh = variants[1].task;  // no mesh, model of another shape than the held mesh
  // 1 x 1 x 1 models cannot fit the mesh held from variant 0, so the read must fail before any
  // field changes.
  otherMesh.ModelValues = {exchange::samples::Model(1, 1, 1, 0.0), exchange::samples::Model(1, 1, 1, 0.0)};
  for (const TaskFileData* t : {&unknownMode, &otherMesh}) {
    error.clear();
    EXPECT_FALSE(Read(*t, state, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(state.ModelValues, before.ModelValues);
    EXPECT_EQ(state.TaskMode, before.TaskMode);
    EXPECT_EQ(state.MatrixState, before.MatrixState);
  }

  const auto path = folder_ / "calc64.bin";
  std::vector<double> records = exchange::EncodeTask(variants[0].task);
  // Dropping the last three values leaves the record stream too short for the encoded task; the
  // read fails, yet the file is still deleted and the held mesh kept.
  records.resize(records.size() - 3);
  ASSERT_TRUE(exchange::WriteRecordFile(path, records, error));
  EXPECT_FALSE(ReadTaskFile(path, state, error));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(state.MeshNodes, before.MeshNodes);
}

TEST_F(TaskReadingTest, TaskWithoutMeshNeedsAHeldMesh) {
  // A fresh state holds no mesh, so variant 1, which carries none, cannot be read.
  EngineState fresh;
  std::string error;
  EXPECT_FALSE(Read(exchange::samples::TaskVariants()[1].task, fresh, error));
}

}  // namespace
}  // namespace engine
