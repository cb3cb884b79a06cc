// The misfit, the reference model and the stop request, on hand-made states.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/misfit.h"
#include "engine/param_transform.h"
#include "engine/reference_model.h"
#include "engine/stop_request.h"

namespace engine {
namespace {

// Two groups linked both ways with weight 1 (link kind 1), model (1, 0), reference 0.
EngineState TwoLinkedGroups(int normType) {
  EngineState s;
  s.ActiveField = 1;
  s.NormType = normType;
  s.TermEpsilon = 0.1;
  InversionState& inv = s.Inversion;
  inv.GroupCount = 2;
  inv.GroupVector[1] = {1.0f, 0.0f};
  inv.ReferenceVector[1] = {0.0f, 0.0f};
  inv.SmoothingLinks = {{SmoothingLink{1, 1, 1.0, {}}}, {SmoothingLink{0, 1, 1.0, {}}}};
  return s;
}

TEST(Misfit, DataPartIsTheMeanSquaredScaledResidualOverNPlusOne) {
  EngineState s;
  s.ActiveField = 0;
  s.Inversion.DataScale[0] = 0.5;
  datapoint p;
  p.value = 2;
  p.response = 1;
  p.weight = 1;
  datapoint missing;
  missing.value = MissingValue;
  missing.weight = 0;
  s.FieldPoints[0] = {p};
  EXPECT_DOUBLE_EQ(ComputeMisfit(s, false), 0.125);
  s.FieldPoints[0] = {p, missing};
  EXPECT_DOUBLE_EQ(ComputeMisfit(s, false), 0.25 / 3);
}

// Penalties worked by hand for y = (1, 0), e = 0.1, SmoothingStart 2 (so P x 2 x 0.5 = P):
//  NormType 0: a = (1 x 1.1, -1), P = (1.1 + 1) / 2;
//  NormType 1 (K = 3): kind 1 gives t = (1 + 0.1/3, -1), kinds 2, 3 give t = (0.1/3, 0),
//  P = ((1 + 0.1/3)^2 + 1 + 2 (0.1/3)^2) / 2.
TEST(Misfit, PenaltyMatchesHandComputation) {
  const double e3 = 0.1 / 3;
  const struct {
    int normType;
    double penalty;
  } cases[] = {{0, 2.1 / 2}, {1, ((1 + e3) * (1 + e3) + 1 + 2 * e3 * e3) / 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.normType);
    EngineState s = TwoLinkedGroups(c.normType);
    s.SmoothingStart = 2.0;
    EXPECT_NEAR(ComputeMisfit(s, true), c.penalty, 1e-7);
    EXPECT_EQ(ComputeMisfit(s, false), 0.0);
  }
}

TEST(Misfit, PenaltyIsZeroWhenTheModelEqualsTheReference) {
  for (int method : {0, 1, 2, 3, 4})
    for (int normType : {0, 1, 2}) {
      SCOPED_TRACE(std::to_string(method) + " " + std::to_string(normType));
      EngineState s = TwoLinkedGroups(normType);
      s.Method = method;
      s.SmoothingStart = 3.0;
      s.FocusThresholdSq = {0.01, 0.01};
      s.LinLogThreshold = {1.0, 1.0};  // as the scale factors set it
      s.Inversion.ReferenceVector[1] = s.Inversion.GroupVector[1];
      EXPECT_EQ(ComputeMisfit(s, true), 0.0);
    }
}

TEST(ReferenceModel, EveryKind) {
  EngineState s;
  s.ActiveField = 0;
  s.Inversion.GroupCount = 4;
  s.Inversion.GroupVector[0] = {1, 2, 3, 6};
  s.InversionRun.PreviousVector[0] = {9, 8, 7, 6};
  const struct {
    int kind;
    arofsinglem expected;
  } cases[] = {{0, {0, 0, 0, 0}}, {1, {3, 3, 3, 3}}, {3, {9, 8, 7, 6}}, {2, {5, 5, 5, 5}}, {7, {5, 5, 5, 5}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    s.ReferenceKind = c.kind;
    s.Inversion.ReferenceVector[0] = {5, 5, 5, 5};
    BuildReferenceModel(s, s.Inversion.ReferenceVector[0]);
    EXPECT_EQ(s.Inversion.ReferenceVector[0], c.expected);
  }
}

// With the bounded transform the zero reference is the transformed zero model.
TEST(ReferenceModel, ZeroReferenceIsTransformedWhenLimitBased) {
  EngineState s;
  s.ActiveField = 0;
  s.LimitBased = true;
  s.Inversion.GroupCount = 2;
  s.Inversion.ModelScale[0] = 2.0;
  SetupParamTransform(s.Inversion.FieldTransform[0], -2.0, 6.0, false, 1.0);
  arofsinglem out;
  BuildReferenceModel(s, out);
  const float zero = static_cast<float>(ParamToUnbounded(0.0, s.Inversion.FieldTransform[0]));
  EXPECT_NE(zero, 0.0f);
  EXPECT_EQ(out, arofsinglem(2, zero));
}

TEST(StopRequest, StaysRequestedUntilCleared) {
  EngineState s;
  s.ExchangeFolder = std::filesystem::temp_directory_path() / ("pelvanor_stop_" + std::to_string(::getpid()));
  std::filesystem::create_directories(s.ExchangeFolder);
  EXPECT_FALSE(StopRequested(s));
  std::ofstream(s.ExchangeFolder / "stop.tmp").close();
  EXPECT_TRUE(StopRequested(s));
  EXPECT_TRUE(StopRequested(s));
  ClearStopRequest(s);
  EXPECT_FALSE(StopRequested(s));
  ClearStopRequest(s);  // nothing to delete: no error
  std::filesystem::remove_all(s.ExchangeFolder);
}

}  // namespace
}  // namespace engine
