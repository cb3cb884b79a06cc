// The smoothing-factor search on the state left by a one-iteration run of the inversion scene:
// which candidates it tries, where it stops early and which factor it keeps.

#include "engine/smoothing_search.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <memory>

#include "engine/inversion_driver.h"
#include "engine/model_update.h"
#include "engine/sensitivity_matrix.h"
#include "engine/tests/inversion_scene.h"

namespace engine {
namespace {

using testing_support::InversionScene;

long CountSearchLines(const std::vector<std::string>& lines) {
  return std::count_if(lines.begin(), lines.end(),
                       [](const std::string& l) { return l.starts_with("[[status]Smoothing factor optimization"); });
}

// A scene after one iteration of `method`, ready for another search from the same start model;
// with zeroData the observed data are 0, which the zero start model fits exactly.
std::unique_ptr<InversionScene> SearchScene(int method, bool zeroData = false) {
  auto scene = std::make_unique<InversionScene>(kFieldGravity);
  scene->SetMethod(method);
  if (zeroData)
    for (datapoint& p : scene->rig.state.FieldPoints[kFieldGravity]) p.value = 0.0;
  scene->rig.state.IterationLimit = 1;
  EXPECT_TRUE(RunInversion(scene->rig.context));
  scene->rig.TakeLines();
  return scene;
}

// Candidate k of n between lnLow and lnHigh, as the search spaces them.
double LnCandidate(double lnLow, double lnHigh, int n, int k) { return lnLow + k * ((lnHigh - lnLow) / (n - 1)); }

// After RangeIterations the search tries factors from the largest down and stops at the first
// candidate whose misfit rises; it keeps the smallest misfit of those tried. The expected trials
// come from the misfits of every candidate computed one by one beforehand.
TEST(OptimizeSmoothingFactor, StopsAtTheFirstRiseAfterTheRangeIterations) {
  auto scene = SearchScene(1);
  EngineContext& context = scene->rig.context;
  InversionRunState& run = scene->rig.state.InversionRun;
  const int n = 8;
  const double lnLow = std::log(1e-7), lnHigh = std::log(1e3);
  std::vector<double> misfit(n);
  for (int k = n - 1; k >= 0; --k) misfit[k] = InversionStep(context, std::exp(LnCandidate(lnLow, lnHigh, n, k)));
  int tried = 1, best = n - 1;
  for (int k = n - 2; k >= 0; --k) {
    ++tried;
    if (misfit[k] < misfit[best]) best = k;
    if (misfit[k] > misfit[k + 1]) break;
  }
  ASSERT_LT(tried, n) << "the case must rise before its last candidate";

  for (const bool early : {true, false}) {
    SCOPED_TRACE(early);
    run.IterationNumber = early ? run.RangeIterations + 1 : run.RangeIterations;
    const double stepsBefore = run.ProgressSteps;
    double lnBest = 0;
    const std::optional<double> result = OptimizeSmoothingFactor(context, lnLow, lnHigh, lnBest, n);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(CountSearchLines(scene->rig.TakeLines()), early ? tried : n);
    EXPECT_EQ(run.ProgressSteps - stepsBefore, n + 1);  // skipped candidates count as progress
    if (early) {
      EXPECT_EQ(lnBest, LnCandidate(lnLow, lnHigh, n, best));
      EXPECT_EQ(*result, misfit[best]);
    }
  }
}

// What an update leaves in both fields: models, responses and group vectors.
struct UpdateState {
  std::array<Array3<double>, 2> models;
  std::array<std::vector<double>, 2> responses;
  std::array<arofsinglem, 2> groupVectors;
  bool operator==(const UpdateState&) const = default;
};

UpdateState TakeUpdateState(const EngineState& s) {
  UpdateState u{s.ModelValues, {}, s.Inversion.GroupVector};
  for (int f : {0, 1})
    for (const datapoint& p : s.FieldPoints[f]) u.responses[f].push_back(p.response);
  return u;
}

// The search solves its candidates together and keeps the chosen one's update as its final update:
// the factor, the misfit and the state it leaves are those of the chosen factor's update computed
// alone, bit for bit, with and without the early stop, for single-field, bounded (several bound
// passes), focused and joint runs.
TEST(OptimizeSmoothingFactor, FinalUpdateIsTheChosenCandidateSolvedAlone) {
  struct Case {
    const char* name;
    int method;
    bool limitBased;
    bool joint;
  };
  const Case cases[] = {{"smoothness", 0, false, false},
                        {"Occam, bounded", 1, true, false},
                        {"focused", 4, false, false},
                        {"joint", 0, false, true},
                        {"joint, bounded", 1, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<double, 2> noise{};
    auto scene = c.joint ? testing_support::TwoFieldScene(noise) : std::make_unique<InversionScene>(kFieldGravity);
    EngineState& s = scene->rig.state;
    scene->SetMethod(c.method);
    s.JointActive = c.joint;
    s.CrossGradientWeight = 0.01;
    s.LimitBased = c.limitBased;
    if (c.limitBased) {
      s.ParamLower = {-0.3, -0.3};  // the block's value 1 lies far outside
      s.ParamUpper = {0.3, 0.3};
    }
    s.IterationLimit = 1;
    ASSERT_TRUE(RunInversion(scene->rig.context));
    scene->rig.TakeLines();
    EngineContext& context = scene->rig.context;
    InversionRunState& run = s.InversionRun;
    const int n = 6;
    const double lnLow = std::log(1e-6), lnHigh = std::log(1e2);
    for (const bool early : {false, true}) {
      SCOPED_TRACE(early ? "early stop possible" : "every candidate");
      run.IterationNumber = early ? run.RangeIterations + 1 : run.RangeIterations;
      std::vector<double> alone(n);
      for (int k = n - 1; k >= 0; --k) alone[k] = InversionStep(context, std::exp(LnCandidate(lnLow, lnHigh, n, k)));
      int expectedBest = n - 1;
      for (int k = n - 2; k >= 0; --k) {
        if (std::log(alone[k]) < std::log(alone[expectedBest])) expectedBest = k;
        if (early && std::log(alone[k]) > std::log(alone[k + 1])) break;
      }
      double lnBest = 0;
      const std::optional<double> result = OptimizeSmoothingFactor(context, lnLow, lnHigh, lnBest, n);
      ASSERT_TRUE(result.has_value());
      EXPECT_EQ(lnBest, LnCandidate(lnLow, lnHigh, n, expectedBest));
      const UpdateState searched = TakeUpdateState(s);
      const double factor = run.ActiveSmoothingFactor;
      const double misfit = InversionStep(context, std::exp(lnBest));
      EXPECT_EQ(*result, misfit);
      EXPECT_EQ(*result, alone[expectedBest]);
      EXPECT_EQ(factor, run.ActiveSmoothingFactor);
      EXPECT_TRUE(searched == TakeUpdateState(s)) << "the final update differs from the chosen candidate's";
    }
  }
}

// A stop request seen while the candidates are solved ends the search at once with the answer of a
// stop during its first candidate: one search line, no step line, and the iteration's start model
// and its response in place.
TEST(OptimizeSmoothingFactor, StopRequestDuringTheSolvesKeepsTheStartModel) {
  auto scene = SearchScene(0);
  EngineState& s = scene->rig.state;
  InversionRunState& run = s.InversionRun;
  run.IterationNumber = 1;
  s.ModelValues = run.IterationStartModel;  // as the driver leaves it before a search
  ASSERT_TRUE(ComputeResponse(scene->rig.context, s.InfiniteBorders));
  const UpdateState start = TakeUpdateState(s);
  const double stepsBefore = run.ProgressSteps;
  std::ofstream(scene->Folder() / "stop.tmp").close();
  double lnBest = 0;
  const std::optional<double> result =
      OptimizeSmoothingFactor(scene->rig.context, std::log(0.01), std::log(100.0), lnBest, kFirstSearchCount);
  EXPECT_TRUE(run.StopSeen);
  ASSERT_TRUE(result.has_value());
  const std::vector<std::string> lines = scene->rig.TakeLines();
  EXPECT_EQ(CountSearchLines(lines), 1);
  EXPECT_EQ(lines.size(), 1u) << "no step line";
  EXPECT_EQ(run.ProgressSteps, stepsBefore);
  EXPECT_TRUE(s.ModelValues == run.IterationStartModel);
  EXPECT_TRUE(s.ModelValues == start.models);
  EXPECT_EQ(TakeUpdateState(s).responses, start.responses);
}

// Equal misfits everywhere (data that the zero start model fits exactly, so every update is zero):
// the largest factor is kept.
TEST(OptimizeSmoothingFactor, TiesKeepTheLargestFactor) {
  auto scene = SearchScene(0, true);
  EngineState& s = scene->rig.state;
  s.InversionRun.IterationNumber = 1;
  const double lnLow = std::log(0.01), lnHigh = std::log(100.0);
  double lnBest = 0;
  const std::optional<double> result = OptimizeSmoothingFactor(scene->rig.context, lnLow, lnHigh, lnBest, 5);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, 0.0);
  EXPECT_EQ(lnBest, LnCandidate(lnLow, lnHigh, 5, 4));
  EXPECT_NEAR(s.InversionRun.ActiveSmoothingFactor, 100.0, 1e-9);
}

}  // namespace
}  // namespace engine
