// The engine as a process running forward tasks: matrix build lines, responses, and reuse of the
// held matrix by the next task.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/tests/engine_process.h"
#include "engine/tests/process_tasks.h"
#include "exchange/result_file.h"
#include "exchange/task_file.h"

namespace engine {
namespace {

using testing_support::EngineProcess;
using testing_support::PlaceTask;

const std::vector<std::string> kBuildLines = {"[[step] 0 ", "[[status]memory allocation",
                                              "[[status]Forward matrix calculation.... 0 %", "[[step] 0 "};

// Gravity task on a mesh whose single model cell is the box x 10..30, y -5..25, depth 20..45,
// surrounded by a padding ring and a bottom layer. The mesh sits at an offset origin, as real
// coordinates do; the engine moves points and nodes alike.
exchange::TaskFileData GravityTask(double density, bool withMesh) {
  exchange::TaskFileData t;
  t.TaskMode = exchange::kTaskModeForward;
  t.ActiveField = 1;
  t.MatrixState = {0, withMesh ? exchange::kMatrixStateBuild : 0};
  const double ox = 500000, oy = 6000000;
  t.ModelValues[1] = {{{density}}};
  t.ModelValues[0] = {{{0.0}}};
  if (withMesh) {
    const double xs[] = {-10, 10, 30, 50}, ys[] = {-25, -5, 25, 45}, zs[] = {20, 45, 60};
    t.MeshNodes.assign(4, std::vector<std::vector<exchange::float3d>>(4, std::vector<exchange::float3d>(3)));
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 3; ++k) t.MeshNodes[i][j][k] = exchange::float3d{ox + xs[i], oy + ys[j], zs[k], 0.0, k};
  }
  t.FieldPoints[1] = {{ox + 0, oy + 0, 0, 1.0, 0, 1.0}, {ox + 150, oy + 150, 0, 1.0, 0, 1.0}};
  t.TaskSettings.assign(exchange::kSettingsCount, 0.0);
  t.TaskSettings[8] = 0.5;  // constant added to calculated gravity
  return t;
}

std::vector<double> Responses(const EngineProcess& engine, std::size_t points) {
  exchange::ResultFileData result;
  std::string error;
  EXPECT_TRUE(exchange::LoadResultFile(engine.Folder() / exchange::kResultFileName, {0, points}, false, result, error))
      << error;
  std::filesystem::remove(engine.Folder() / exchange::kResultFileName);  // as the main program does
  std::vector<double> values;
  for (const exchange::ResultValue& v : result.ActiveValues) values.push_back(v.value);
  return values;
}

TEST(ForwardProcessTest, BuildsOnceThenReusesTheHeldMatrix) {
  EngineProcess engine;
  ASSERT_TRUE(engine.Start());
  ASSERT_EQ(engine.ReadLines(2).size(), 2u);  // start-up lines

  PlaceTask(engine, GravityTask(1.0, true));
  std::vector<std::string> expected = kBuildLines;
  expected.push_back("[[endcalculation]");
  EXPECT_EQ(engine.ReadLines(5), expected);
  // Nagy closed form of the box (forward_reference.py): 0.0520518847768 near (prism route) and
  // 0.0004472061517 far (quadrature, good to a few parts in 10 000), plus the constant 0.5.
  std::vector<double> r = Responses(engine, 2);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_NEAR(r[0], 0.5 + 0.0520518847768, 1e-7);
  EXPECT_NEAR(r[1], 0.5 + 0.0004472061517, 3e-4 * 0.0004472061517 + 1e-7);

  // Second task: held matrix, no mesh, doubled density: only the end line.
  PlaceTask(engine, GravityTask(2.0, false));
  EXPECT_EQ(engine.ReadLines(1), std::vector<std::string>{"[[endcalculation]"});
  r = Responses(engine, 2);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_NEAR(r[0], 0.5 + 2 * 0.0520518847768, 2e-7);

  // A third point: the held matrix no longer fits and is rebuilt from the held mesh.
  exchange::TaskFileData three = GravityTask(1.0, false);
  three.FieldPoints[1].push_back({500000 + 20, 6000000 + 10, -10, 1.0, 0, 1.0});
  PlaceTask(engine, three);
  EXPECT_EQ(engine.ReadLines(5), expected);
  r = Responses(engine, 3);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_NEAR(r[2], 0.5 + 0.0547919002206, 1e-7);

  engine.Touch("term.bin");
  EXPECT_EQ(engine.WaitForExit(), 0);
}

}  // namespace
}  // namespace engine
