// The smoothing-factor search on the state left by a one-iteration run of the inversion scene:
// which candidates it tries, where it stops early and which factor it keeps.

#include "engine/smoothing_search.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/inversion_driver.h"
#include "engine/model_update.h"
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
      EXPECT_DOUBLE_EQ(*result, misfit[best]);
    }
  }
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
