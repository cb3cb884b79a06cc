// The fast transformation through the engine process: a forward task makes the data of a body,
// then a transformation task on the held matrix answers with its progress lines, one result and
// the end line.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/tests/engine_process.h"
#include "engine/tests/pipe_tokens.h"
#include "exchange/result_file.h"
#include "exchange/task_file.h"

namespace engine {
namespace {

using testing_support::EngineProcess;
using testing_support::GaugeValues;

// Model cell counts: the 6 x 6 x 4 mesh nodes bound 5 x 5 x 3 cells, of which this 3 x 3 x 2 block
// sits inside the padding ring and above the bottom layer.
constexpr int nx = 3, ny = 3, nz = 2;

exchange::Array3<double> Model(double body) {
  exchange::Array3<double> m(nx, std::vector<std::vector<double>>(ny, std::vector<double>(nz, 0.0)));
  // One anomalous cell in the middle of the top layer; every other cell is 0.
  m[1][1][0] = body;
  return m;
}

// Gravity on a 3 x 3 x 2 model of 20 m cells (padding ring and bottom layer around it), 25 points
// 5 m above the ground.
exchange::TaskFileData Task(int mode, double body) {
  exchange::TaskFileData t;
  t.TaskMode = mode;
  t.ActiveField = 1;
  // Only the forward task asks for the active field's matrix to be built; the inversion task sends
  // 0 and works on the matrix already held.
  t.MatrixState = {0, mode == exchange::kTaskModeForward ? exchange::kMatrixStateBuild : 0};
  t.ModelValues = {Model(0.0), Model(body)};
  if (mode == exchange::kTaskModeForward) {
    // xs bounds three 20 m cells between 0 and 60 with 500 m padding cells on each side; zs gives
    // two 20 m layers over a 160 m bottom layer.
    const double xs[] = {-500, 0, 20, 40, 60, 560}, zs[] = {0, 20, 40, 200};
    t.MeshNodes.assign(6, std::vector<std::vector<exchange::float3d>>(6, std::vector<exchange::float3d>(4)));
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j)
        for (int k = 0; k < 4; ++k) t.MeshNodes[i][j][k] = exchange::float3d{xs[i], xs[j], zs[k], 0.0, k};
  }
  // 25 points on a 12.5 m grid from 5 to 55 m at z -5.
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) t.FieldPoints[1].push_back({5.0 + 12.5 * i, 5.0 + 12.5 * j, -5, 0.0, 0, 1.0});
  t.TaskSettings.assign(exchange::kSettingsCount, 0.0);
  if (mode == exchange::kTaskModeInversion) {
    // Method 10, with every value bounded to the range -1 to 2, and limits and group ids sized to
    // the model with every cell in group 0.
    t.Inversion.Method = 10;
    t.Inversion.ParamLower = {-1, -1};
    t.Inversion.ParamUpper = {2, 2};
    t.Inversion.ModelLimits[1].assign(nx, std::vector<std::vector<exchange::CellLimit>>(ny, std::vector<exchange::CellLimit>(nz)));
    t.Inversion.CellGroupIds.assign(nx, std::vector<std::vector<std::int32_t>>(ny, std::vector<std::int32_t>(nz, 0)));
  }
  return t;
}

void Place(const EngineProcess& engine, const exchange::TaskFileData& task) {
  std::string error;
  // Written under the temporary name and then renamed, so the engine never picks up a half-written
  // task file.
  ASSERT_TRUE(exchange::WriteTaskFile(engine.Folder() / exchange::kTaskTempFileName, task, error)) << error;
  std::filesystem::rename(engine.Folder() / exchange::kTaskTempFileName, engine.Folder() / exchange::kTaskFileName);
}

exchange::ResultFileData Result(const EngineProcess& engine) {
  exchange::ResultFileData result;
  std::string error;
  EXPECT_TRUE(exchange::LoadResultFile(engine.Folder() / exchange::kResultFileName, {0, 25}, false, result, error))
      << error;
  // Deleting the result keeps the next run's result from being confused with this one.
  std::filesystem::remove(engine.Folder() / exchange::kResultFileName);
  return result;
}

TEST(TransformationProcessTest, RunsFiftyPassesOnTheHeldMatrix) {
  EngineProcess engine;
  ASSERT_TRUE(engine.Start());
  ASSERT_EQ(engine.ReadLines(2).size(), 2u);

  Place(engine, Task(exchange::kTaskModeForward, 1.0));
  // The forward run answers with five lines, the last of which is the end line.
  const std::vector<std::string> build = engine.ReadLines(5);
  ASSERT_EQ(build.size(), 5u);
  ASSERT_EQ(build.back(), "[[endcalculation]");
  const exchange::ResultFileData forward = Result(engine);
  ASSERT_EQ(forward.ActiveValues.size(), 25u);

  exchange::TaskFileData task = Task(exchange::kTaskModeInversion, 0.0);
  double start = 0;
  for (std::size_t i = 0; i < 25; ++i) {
    task.FieldPoints[1][i].value = forward.ActiveValues[i].value;
    // start is the misfit of the zero model, which is the sum of the absolute data values.
    start += std::fabs(forward.ActiveValues[i].value);
  }
  Place(engine, task);
  // Two opening lines, a pair of lines for each of the 50 passes, three closing lines and the end
  // line.
  const std::size_t expectedLines = 2 + 2 * 50 + 3 + 1;
  const std::vector<std::string> lines = engine.ReadLines(expectedLines);
  ASSERT_EQ(lines.size(), expectedLines);
  EXPECT_EQ(lines.back(), "[[endcalculation]");
  EXPECT_EQ(lines[lines.size() - 2], "[[status]Transformation done");
  std::vector<double> gauge;
  for (const std::string& line : lines)
    for (double v : GaugeValues(line + "\n")) gauge.push_back(v);
  ASSERT_EQ(gauge.size(), 52u);
  // Gauge values 1 to 50 must read 2, 4, ... 100, one step of 2 for each pass.
  for (int pass = 1; pass <= 50; ++pass) EXPECT_EQ(gauge[pass], 2.0 * pass);

  const exchange::ResultFileData result = Result(engine);
  double end = 0;
  for (std::size_t i = 0; i < 25; ++i) end += std::fabs(forward.ActiveValues[i].value - result.ActiveValues[i].value);
  // The transformation must cut the starting misfit at least in half.
  EXPECT_LT(end, 0.5 * start);
  for (const auto& plane : result.ActiveModel)
    for (const auto& column : plane)
      for (double v : column) {
        // Every model value must stay within ParamLower and ParamUpper.
        EXPECT_GE(v, -1.0);
        EXPECT_LE(v, 2.0);
      }

  // Touching term.bin ends the engine, which must then exit with code 0.
  engine.Touch("term.bin");
  EXPECT_EQ(engine.WaitForExit(), 0);
}

}  // namespace
}  // namespace engine
