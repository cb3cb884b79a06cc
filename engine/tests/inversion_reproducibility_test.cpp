// Whole inversions that must not depend on how the work is spread: the same model and the same
// status lines for every pool size, and a golden transcript of one small run that changes only
// when the computation itself is meant to change.
//
// To record the golden transcript again, run this test with PELVANOR_RECORD_GOLDEN set to the
// path of the file to write (engine/tests/data/golden_inversion.txt).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/inversion_driver.h"
#include "engine/tests/inversion_scene.h"

namespace engine {
namespace {

using testing_support::InversionScene;

// What an inversion run leaves: every status line and both fields' final models.
struct RunOutcome {
  std::vector<std::string> lines;
  std::array<Array3<double>, 2> models;
};

RunOutcome Finish(InversionScene& scene) {
  EXPECT_TRUE(RunInversion(scene.rig.context));
  return {scene.rig.TakeLines(), scene.rig.state.ModelValues};
}

RunOutcome SingleFieldRun(int workers) {
  InversionScene scene(kFieldMagnetic, 0.01, workers);
  scene.rig.state.IterationLimit = 3;
  scene.rig.TakeLines();
  return Finish(scene);
}

RunOutcome JointRun(int workers) {
  std::array<double, 2> noise{};
  auto scene = testing_support::TwoFieldScene(noise, workers);
  scene->rig.state.JointActive = true;
  scene->rig.state.CrossGradientWeight = 0.01;
  scene->rig.state.IterationLimit = 2;
  return Finish(*scene);
}

TEST(InversionReproducibility, SameModelAndStatusLinesForEveryWorkerCount) {
  for (const auto& [name, run] : {std::pair{"single field", &SingleFieldRun}, std::pair{"joint", &JointRun}}) {
    const RunOutcome one = run(1);
    ASSERT_GT(one.lines.size(), 20u) << name;
    for (int workers : {2, 3, 8}) {
      SCOPED_TRACE(testing::Message() << name << ", " << workers << " workers");
      const RunOutcome many = run(workers);
      EXPECT_EQ(many.lines, one.lines);
      EXPECT_TRUE(many.models == one.models) << "the final models differ";
    }
  }
}

// The transcript as text: "L <status line>" per line, then "M <value>" per model cell of the
// magnetic field in ix, iy, iz order, with 17 significant digits.
std::string Transcript(const RunOutcome& outcome) {
  std::ostringstream out;
  for (const std::string& line : outcome.lines) out << "L " << line << '\n';
  char number[40];
  for (const auto& plane : outcome.models[kFieldMagnetic])
    for (const auto& column : plane)
      for (double v : column) {
        std::snprintf(number, sizeof number, "%.17g", v);
        out << "M " << number << '\n';
      }
  return out.str();
}

TEST(InversionReproducibility, GoldenTranscriptOfASmallInversion) {
  const std::string actual = Transcript(SingleFieldRun(3));
  if (const char* record = std::getenv("PELVANOR_RECORD_GOLDEN")) {
    std::ofstream(record) << actual;
    GTEST_SKIP() << "recorded " << record;
  }
  std::ifstream file(std::string(PELVANOR_TEST_DATA) + "/golden_inversion.txt");
  ASSERT_TRUE(file) << "golden transcript missing";
  std::vector<std::string> expectedLines, actualLines;
  std::vector<double> expectedModel, actualModel;
  const auto split = [](std::istream& in, std::vector<std::string>& lines, std::vector<double>& model) {
    for (std::string line; std::getline(in, line);)
      if (line.rfind("L ", 0) == 0)
        lines.push_back(line.substr(2));
      else if (line.rfind("M ", 0) == 0)
        model.push_back(std::strtod(line.c_str() + 2, nullptr));
  };
  split(file, expectedLines, expectedModel);
  std::istringstream actualStream(actual);
  split(actualStream, actualLines, actualModel);
  EXPECT_EQ(actualLines, expectedLines);
  ASSERT_EQ(actualModel.size(), expectedModel.size());
  double peak = 0;
  for (double v : expectedModel) peak = std::max(peak, std::fabs(v));
  ASSERT_GT(peak, 0.0);
  for (std::size_t i = 0; i < expectedModel.size(); ++i)
    EXPECT_NEAR(actualModel[i], expectedModel[i], 1e-6 * std::max(std::fabs(expectedModel[i]), 1e-3 * peak))
        << "cell " << i;
}

}  // namespace
}  // namespace engine
