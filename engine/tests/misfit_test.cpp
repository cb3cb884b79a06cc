// The misfit, the reference model and the stop request, on hand-made states.

#include <gtest/gtest.h>

#include <cmath>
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

// "Focused" with a reference apart from the model, worked by hand: x = (1, 0.5), r = (0.5, 0.25),
// so y = x - r = (0.5, 0.25); LogNormOn (D(a, b) = b - a), b2 = 0.25, e = 0.001, s = 1. The link
// weight u = W(1, 0.5) = 0.5^0.75 both ways, psi = (W(0.5, 1), W(0.25, 0.5)) = (0.5^0.75, 0.8^0.75):
//  NormType 0: a_i = y_i (u + e + psi_i) - u y_n, P = (|a_0| + |a_1|) / 2 = 0.254763;
//  NormType 1 (K = 3): kind 1 gives t_i = y_i (u + (e + psi_i) / 3) - u y_n, kinds 2 and 3 give
//  t_i = y_i (e + psi_i) / 3, P = sum of t^2 / 2 = 0.048614.
TEST(Misfit, FocusedPenaltyOfAModelApartFromItsReferenceMatchesHandComputation) {
  const double e = 0.001, u = std::pow(0.5, 0.75), psi[] = {std::pow(0.5, 0.75), std::pow(0.8, 0.75)};
  const double y[] = {0.5, 0.25};
  const double a0 = y[0] * (u + e + psi[0]) - u * y[1], a1 = y[1] * (u + e + psi[1]) - u * y[0];
  const double t0 = y[0] * (u + (e + psi[0]) / 3) - u * y[1], t1 = y[1] * (u + (e + psi[1]) / 3) - u * y[0];
  const double d0 = y[0] * (e + psi[0]) / 3, d1 = y[1] * (e + psi[1]) / 3;
  const struct {
    int normType;
    double penalty;
  } cases[] = {{0, (std::fabs(a0) + std::fabs(a1)) / 2}, {1, (t0 * t0 + t1 * t1 + 2 * (d0 * d0 + d1 * d1)) / 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.normType);
    EngineState s = TwoLinkedGroups(c.normType);
    s.Method = 4;
    s.LogNormOn = true;
    s.TermEpsilon = e;
    s.Sharpness = 1.0;
    s.FocusThresholdSq = {0.25, 0.25};
    s.SmoothingStart = 2.0;
    s.Inversion.GroupVector[1] = {1.0f, 0.5f};
    s.Inversion.ReferenceVector[1] = {0.5f, 0.25f};
    EXPECT_NEAR(ComputeMisfit(s, true), c.penalty, 1e-7);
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
