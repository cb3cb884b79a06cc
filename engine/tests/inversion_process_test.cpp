// Inversion through the engine process: observed data of a compact block computed by the engine's
// own forward task on a model twice as fine, plus 1 % noise, then inverted on the coarse mesh;
// and a stop request placed while the run goes on.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>

#include "engine/tests/engine_process.h"
#include "engine/tests/forward_fixture.h"
#include "engine/tests/process_tasks.h"
#include "exchange/result_file.h"
#include "exchange/task_file.h"

namespace engine {
namespace {

using testing_support::EngineProcess;
using testing_support::PlaceTask;

constexpr int kField = 1;          // gravity

// A node mesh with cells of `cell` metres over 0..80 m in x and y and 0..40 m in depth, plus the
// padding ring (to +-1000 m) and a bottom layer (to 100 m).
exchange::Array3<exchange::float3d> SceneMesh(double cell) {
  std::vector<double> xs{-1000}, zs;
  for (double x = 0; x <= 80 + 1e-9; x += cell) xs.push_back(x);
  xs.push_back(1080);
  for (double z = 0; z <= 40 + 1e-9; z += cell) zs.push_back(z);
  zs.push_back(100);
  return testing_support::MeshFromAxes(xs, xs, zs);
}

// The model of that mesh with value 1 in the block 30..50 m x 30..50 m x 10..30 m.
exchange::Array3<double> BlockModel(double cell) {
  const int n = static_cast<int>(80 / cell), nz = static_cast<int>(40 / cell);
  exchange::Array3<double> m(n, std::vector<std::vector<double>>(n, std::vector<double>(nz, 0.0)));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < nz; ++k) {
        const double x = (i + 0.5) * cell, y = (j + 0.5) * cell, z = (k + 0.5) * cell;
        if (x > 30 && x < 50 && y > 30 && y < 50 && z > 10 && z < 30) m[i][j][k] = 1.0;
      }
  return m;
}

exchange::TaskFileData BaseTask(int mode, double cell) {
  exchange::TaskFileData t;
  t.TaskMode = mode;
  t.ActiveField = kField;
  t.MeshNodes = SceneMesh(cell);
  t.ModelValues[kField] = BlockModel(cell);
  t.TaskSettings.assign(exchange::kSettingsCount, 0.0);
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) t.FieldPoints[kField].push_back({4.0 + 8 * i, 4.0 + 8 * j, -1.0, 0.0, 0, 1.0});
  return t;
}

exchange::TaskFileData InversionTask(const std::vector<double>& observed) {
  exchange::TaskFileData t = BaseTask(exchange::kTaskModeInversion, 10.0);
  for (auto& plane : t.ModelValues[kField])
    for (auto& column : plane) std::fill(column.begin(), column.end(), 0.0);
  for (std::size_t i = 0; i < observed.size(); ++i) t.FieldPoints[kField][i].value = observed[i];
  const std::size_t n = t.ModelValues[kField].size(), nz = t.ModelValues[kField][0][0].size();
  t.Inversion = testing_support::SmoothnessItems(kField, n, nz, 4);
  t.Inversion.NormedWeights = true;
  t.Inversion.ResolutionMode = 3;
  return t;
}

std::vector<std::string> ReadTask(EngineProcess& engine,
                                  const std::function<void(const std::string&)>& onLine = {}) {
  std::vector<std::string> lines = testing_support::ReadTaskLines(engine, onLine);
  if (lines.empty() || lines.back() != "[[endcalculation]") ADD_FAILURE() << "no [[endcalculation]]";
  return lines;
}

// The result of the task read last: a forward result is still in place, an inversion's last one
// was taken on its update line.
exchange::ResultFileData TakeResult(const EngineProcess& engine, bool inversion) {
  exchange::ResultFileData result;
  std::string error;
  const auto path = engine.Folder() / (inversion ? testing_support::kTakenResultFileName : exchange::kResultFileName);
  EXPECT_TRUE(exchange::LoadResultFile(path, {0, 100}, false, result, error)) << error;
  EXPECT_EQ(result.TaskMode, inversion ? 1 : 0);
  std::filesystem::remove(path);  // as the main program does after reading
  return result;
}

// Observed data: the engine's forward response of the block on the 5 m model plus 1 % noise.
std::vector<double> ObservedData(EngineProcess& engine, double& noiseSquares) {
  PlaceTask(engine, BaseTask(exchange::kTaskModeForward, 5.0));
  EXPECT_EQ(ReadTask(engine).back(), "[[endcalculation]");
  const exchange::ResultFileData forward = TakeResult(engine, false);
  double peak = 0;
  for (const auto& v : forward.ActiveValues) peak = std::max(peak, std::fabs(v.value));
  EXPECT_GT(peak, 0.01);  // mGal
  std::mt19937 rng(99);
  std::normal_distribution<double> noise(0.0, 0.01 * peak);
  std::vector<double> observed;
  noiseSquares = 0;
  for (const auto& v : forward.ActiveValues) {
    const double e = noise(rng);
    observed.push_back(v.value + e);
    noiseSquares += e * e;
  }
  return observed;
}

TEST(InversionProcess, RecoversABlockModelledOnAFinerMesh) {
  EngineProcess engine;
  ASSERT_TRUE(engine.Start());
  engine.ReadLines(2);
  double noiseSquares = 0;
  const std::vector<double> observed = ObservedData(engine, noiseSquares);
  PlaceTask(engine, InversionTask(observed));
  const std::vector<std::string> lines = ReadTask(engine);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "[[mdupdate]"), 5);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "[[status]Iteration 4"), lines.end());
  EXPECT_EQ(lines[lines.size() - 3], "[[status]inversion done");
  const exchange::ResultFileData result = TakeResult(engine, true);

  // The residual reaches the noise level (the coarse discretisation adds a little).
  double residualSquares = 0;
  for (std::size_t i = 0; i < observed.size(); ++i)
    residualSquares += std::pow(observed[i] - result.ActiveValues[i].value, 2);
  EXPECT_LT(residualSquares, 2.0 * noiseSquares);
  // The centroid of the positive model lies within one cell of the block's centre (3.5, 3.5, 1.5).
  std::array<double, 3> centre{};
  double weight = 0;
  const auto& m = result.ActiveModel;
  for (std::size_t i = 0; i < m.size(); ++i)
    for (std::size_t j = 0; j < m[i].size(); ++j)
      for (std::size_t k = 0; k < m[i][j].size(); ++k)
        if (m[i][j][k] > 0) {
          centre[0] += m[i][j][k] * static_cast<double>(i);
          centre[1] += m[i][j][k] * static_cast<double>(j);
          centre[2] += m[i][j][k] * static_cast<double>(k);
          weight += m[i][j][k];
        }
  const double expected[3] = {3.5, 3.5, 1.5};
  for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(centre[axis] / weight, expected[axis], 1.0) << axis;
  engine.Touch("term.bin");
  EXPECT_EQ(engine.WaitForExit(), 0);
}

// Without an iteration limit only "stop.tmp" ends the run: placed after the first result, it ends
// the run with "stopped", a final valid result file, and the file deleted.
TEST(InversionProcess, StopFileEndsAnOpenEndedRun) {
  EngineProcess engine;
  ASSERT_TRUE(engine.Start());
  engine.ReadLines(2);
  exchange::TaskFileData task = InversionTask(std::vector<double>(100, 0.05));
  task.Inversion.StopAtLimit = false;
  PlaceTask(engine, task);
  bool placed = false;
  const std::vector<std::string> lines = ReadTask(engine, [&](const std::string& line) {
    if (line == "[[mdupdate]" && !placed) {
      std::ofstream(engine.Folder() / "stop.tmp").close();
      placed = true;
    }
  });
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 5, lines.end()),
            (std::vector<std::string>{"[[status]stopped", "[[step] 0 ", "[[status]inversion done", "[[mdupdate]",
                                      "[[endcalculation]"}));
  TakeResult(engine, true);
  EXPECT_FALSE(engine.Has("stop.tmp"));
  engine.Touch("term.bin");
  EXPECT_EQ(engine.WaitForExit(), 0);
}

}  // namespace
}  // namespace engine
