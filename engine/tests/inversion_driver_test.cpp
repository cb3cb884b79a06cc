// The inversion driver end to end in the engine: a synthetic block recovered by every method,
// bounds, the stop request, a failed search, the status-line sequence and the extra results of the
// final model.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>

#include "engine/derived_outputs.h"
#include "engine/inversion_driver.h"
#include "engine/tests/inversion_scene.h"
#include "exchange/result_file.h"

namespace engine {
namespace {

using testing_support::InversionScene;
using testing_support::kBlockCentre;

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

long CountLines(const std::vector<std::string>& lines, const std::string& line) {
  return std::count(lines.begin(), lines.end(), line);
}

// Reads the published result file of the scene and checks it against the state.
void ExpectPublishedResult(InversionScene& scene) {
  const EngineState& s = scene.rig.state;
  const int f = s.ActiveField;
  std::array<std::size_t, 2> points{};
  points[static_cast<std::size_t>(f)] = s.FieldPoints[f].size();
  exchange::ResultFileData result;
  std::string error;
  ASSERT_TRUE(exchange::LoadResultFile(scene.Folder() / "resp64.bin", points, false, result, error)) << error;
  EXPECT_FALSE(std::filesystem::exists(scene.Folder() / "resp64.bi1"));
  EXPECT_EQ(result.TaskMode, 1);
  EXPECT_EQ(result.ActiveModel, s.ModelValues[f]);
  ASSERT_EQ(result.ActiveValues.size(), s.FieldPoints[f].size());
  for (std::size_t i = 0; i < result.ActiveValues.size(); ++i)
    EXPECT_EQ(result.ActiveValues[i].value, s.FieldPoints[f][i].response);
}

TEST(InversionDriver, TotalSteps) {
  EXPECT_EQ(InversionTotalSteps(10, true), 67);
  EXPECT_EQ(InversionTotalSteps(1, true), 13);
  EXPECT_EQ(InversionTotalSteps(10, false), 22);
}

// Every method recovers the block of each field within ten iterations: the data misfit reaches the
// noise level (within 1.5 times: Occam on the magnetic case ends at about 1.3 times it, the other
// runs below it), the centre of the recovered anomaly lies within one cell of the block's, and a
// result file was published after every iteration and at the end.
TEST(InversionDriver, RecoversACompactBlockWithEveryMethod) {
  const char* names[] = {"Smoothness constrained", "Occam", "Marquardt", "Blocks", "Focused"};
  for (int field : {kFieldMagnetic, kFieldGravity})
    for (int method = 0; method <= 4; ++method) {
      SCOPED_TRACE(std::string(field == kFieldMagnetic ? "magnetic " : "gravity ") + names[method]);
      InversionScene scene(field);
      scene.SetMethod(method);
      ASSERT_TRUE(RunInversion(scene.rig.context));
      const std::vector<std::string> lines = scene.rig.TakeLines();
      EXPECT_EQ(scene.rig.state.InversionRun.IterationNumber, 10);
      EXPECT_EQ(CountLines(lines, "[[mdupdate]"), 11);
      EXPECT_EQ(lines.back(), "[[mdupdate]");
      EXPECT_LT(scene.DataMisfit(), 1.5 * scene.NoiseMisfit());
      const auto centre = scene.AnomalyCentre();
      for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(centre[axis], kBlockCentre[axis], 1.0) << "axis " << axis;
      ExpectPublishedResult(scene);
    }
}

// With "Lim based inv" every model value stays within the task's bounds and within the limits of
// its cell, while the block (true value 1) grows towards them.
TEST(InversionDriver, LimitBasedInversionRespectsTheBounds) {
  for (int method : {0, 1, 4}) {
    SCOPED_TRACE(method);
    InversionScene scene(kFieldGravity);
    EngineState& s = scene.rig.state;
    scene.SetMethod(method);
    s.LimitBased = true;
    s.IterationLimit = 4;
    s.ParamLower = {-0.1, -0.1};
    s.ParamUpper = {0.6, 0.6};
    s.ModelLimits[kFieldGravity].assign(8, std::vector<std::vector<CellLimit>>(8, std::vector<CellLimit>(4)));
    for (int iz = 0; iz < 4; ++iz) s.ModelLimits[kFieldGravity][4][4][iz] = {0.0, 0.2};  // a narrower cell range
    ASSERT_TRUE(RunInversion(scene.rig.context));
    double peak = 0;
    for (int ix = 0; ix < 8; ++ix)
      for (int iy = 0; iy < 8; ++iy)
        for (int iz = 0; iz < 4; ++iz) {
          const double v = s.ModelValues[kFieldGravity][ix][iy][iz];
          const bool narrow = ix == 4 && iy == 4;
          EXPECT_GE(v, narrow ? 0.0 : -0.1);
          EXPECT_LE(v, narrow ? 0.2 : 0.6);
          peak = std::max(peak, v);
        }
    EXPECT_GT(peak, 0.1);  // the block is found, not held at the start model
  }
}

// A stop request seen during the first search ends the run at once: no "Done" line, "stopped"
// before "inversion done", one result file (of the last trial model), and "stop.tmp" is deleted.
TEST(InversionDriver, StopRequestEndsTheRunWithOneValidResult) {
  InversionScene scene(kFieldMagnetic);
  std::ofstream(scene.Folder() / "stop.tmp").close();
  ASSERT_TRUE(RunInversion(scene.rig.context));
  const std::vector<std::string> lines = scene.rig.TakeLines();
  for (const std::string& line : lines) EXPECT_EQ(line.find("[[status]Done"), std::string::npos);
  EXPECT_EQ(CountLines(lines, "[[mdupdate]"), 1);
  const auto stopped = std::find(lines.begin(), lines.end(), "[[status]stopped");
  ASSERT_NE(stopped, lines.end());
  EXPECT_EQ(std::find(lines.begin(), stopped, "[[status]inversion done"), stopped);
  EXPECT_TRUE(HasLine(lines, "[[status]inversion done"));
  EXPECT_FALSE(std::filesystem::exists(scene.Folder() / "stop.tmp"));
  EXPECT_EQ(scene.rig.state.InversionRun.IterationNumber, 1);
  ExpectPublishedResult(scene);
}

// When every trial model's misfit is NaN the iteration stops with a status line, and the final
// result carries the iteration's start model rather than a model of an unset factor.
TEST(InversionDriver, SearchWithoutAFiniteMisfitStopsWithAStatusLine) {
  InversionScene scene(kFieldGravity);
  scene.rig.state.FieldPoints[kFieldGravity][7].value = std::nan("");  // weight stays 1
  ASSERT_TRUE(RunInversion(scene.rig.context));
  const std::vector<std::string> lines = scene.rig.TakeLines();
  EXPECT_TRUE(HasLine(lines, "[[status]Smoothing factor search failed: no trial model had a finite misfit"));
  EXPECT_FALSE(HasLine(lines, "[[status]stopped"));
  EXPECT_EQ(lines.back(), "[[mdupdate]");
  EXPECT_EQ(CountLines(lines, "[[mdupdate]"), 1);
  for (const auto& plane : scene.rig.state.ModelValues[kFieldGravity])
    for (const auto& column : plane)
      for (double v : column) EXPECT_EQ(v, 0.0);
  ExpectPublishedResult(scene);
}

// A model without inverted cells (every group number -1) runs to its end and keeps its values.
TEST(InversionDriver, ModelWithoutInvertedCellsStaysAsItIs) {
  InversionScene scene(kFieldGravity);
  EngineState& s = scene.rig.state;
  s.IterationLimit = 2;
  s.ModelValues[kFieldGravity][2][2][2] = 0.25;
  for (auto& plane : s.CellGroupIds)
    for (auto& column : plane) std::fill(column.begin(), column.end(), -1);
  const Array3<double> start = s.ModelValues[kFieldGravity];
  ASSERT_TRUE(RunInversion(scene.rig.context));
  EXPECT_EQ(s.Inversion.GroupCount, 0);
  EXPECT_EQ(s.ModelValues[kFieldGravity], start);
  EXPECT_TRUE(HasLine(scene.rig.TakeLines(), "[[status]inversion done"));
  ExpectPublishedResult(scene);
}

// The responses of the state's final model at its points with every tag set to `tag`, computed by
// a separate engine state that builds its own matrix. Magnetic tag 4 is the tag-0 response of a
// vertical inducing field (inclination 90, declination and azimuth 0).
std::vector<double> ReferenceResponses(const EngineState& s, std::size_t pointCount, int tag) {
  testing_support::ForwardRig ref;
  EngineState& r = ref.state;
  const int f = s.ActiveField;
  r.ActiveField = f;
  r.OtherField = s.OtherField;
  r.MeshNodes = s.MeshNodes;
  r.InfiniteBorders = s.InfiniteBorders;
  r.ModelValues[f] = s.ModelValues[f];
  r.TaskSettings = s.TaskSettings;
  r.FieldPoints[f].assign(s.FieldPoints[f].begin(), s.FieldPoints[f].begin() + static_cast<long>(pointCount));
  int computedTag = tag;
  if (tag == 4) {
    r.TaskSettings[1] = r.TaskSettings[3] = 0;
    r.TaskSettings[5] = 90;
    computedTag = 0;
  }
  for (datapoint& p : r.FieldPoints[f]) p.tag = computedTag;
  EXPECT_TRUE(ComputeResponse(ref.context, r.InfiniteBorders));
  std::vector<double> values;
  for (const datapoint& p : r.FieldPoints[f]) values.push_back(p.response);
  return values;
}

void ExpectNearValues(const std::vector<double>& actual, const std::vector<double>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  double peak = 0;
  for (double v : expected) peak = std::max(peak, std::fabs(v));
  ASSERT_GT(peak, 0.0);
  for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-6 * peak) << "point " << i;
}

// Magnetic scenes get an inclined inducing field, so that the reduction to the pole differs from
// the field itself; the matrix is then built anew for it.
void IncludeInclinedField(InversionScene& scene) {
  EngineState& s = scene.rig.state;
  if (s.ActiveField != kFieldMagnetic) return;
  s.TaskSettings[1] = 10;
  s.TaskSettings[3] = 20;
  s.TaskSettings[5] = 60;
  s.MatrixState[kFieldMagnetic] = -1;
}

// With a derived-output request the inversion publishes, after its final result, the x derivative,
// the vertical derivative and (magnetic) the field reduced to the pole of the final model. The
// engine then holds the task's points and settings again and no matrix of the other tags: a
// following forward task without a mesh gives the plain field response of the final model.
TEST(InversionDriver, DerivedOutputsFollowTheFinalResultAndLeaveNoStaleMatrix) {
  for (int field : {kFieldMagnetic, kFieldGravity}) {
    SCOPED_TRACE(field);
    InversionScene scene(field);
    EngineState& s = scene.rig.state;
    IncludeInclinedField(scene);
    s.IterationLimit = 1;
    s.DerivedOutputRequest = 0;
    scene.rig.TakeLines();
    ASSERT_TRUE(RunInversion(scene.rig.context));
    const std::vector<std::string> lines = scene.rig.TakeLines();
    const auto done = std::find(lines.begin(), lines.end(), "[[status]inversion done");
    ASSERT_NE(done, lines.end());
    EXPECT_EQ(std::count(done, lines.end(), std::string("[[mdupdate]")), field == kFieldMagnetic ? 4 : 3);
    EXPECT_EQ(lines.back(), "[[mdupdate]");

    // The last result file carries the last extra result.
    const std::size_t n = s.FieldPoints[field].size();
    std::array<std::size_t, 2> points{};
    points[static_cast<std::size_t>(field)] = n;
    exchange::ResultFileData result;
    std::string error;
    ASSERT_TRUE(exchange::LoadResultFile(scene.Folder() / "resp64.bin", points, false, result, error)) << error;
    EXPECT_EQ(result.ActiveModel, s.ModelValues[field]);
    std::vector<double> published;
    for (const auto& v : result.ActiveValues) published.push_back(v.value);
    ExpectNearValues(published, ReferenceResponses(s, n, field == kFieldMagnetic ? 4 : 3));

    // The task's points and settings are back; the next task without a mesh rebuilds the matrix.
    for (const datapoint& p : s.FieldPoints[field]) EXPECT_EQ(p.tag, 0);
    EXPECT_EQ(s.TaskSettings[5], field == kFieldMagnetic ? 60.0 : 0.0);
    EXPECT_TRUE(s.SensitivityMatrix[field].empty());
    std::vector<double> finalResponses;
    for (const datapoint& p : s.FieldPoints[field]) finalResponses.push_back(p.response);
    s.TaskMode = 0;
    s.MatrixState[field] = 0;
    for (datapoint& p : s.FieldPoints[field]) p.response = 0;
    ASSERT_TRUE(RunForwardResponse(scene.rig.context));
    std::vector<double> forward;
    for (const datapoint& p : s.FieldPoints[field]) forward.push_back(p.response);
    ExpectNearValues(forward, finalResponses);
    ExpectNearValues(forward, ReferenceResponses(s, n, 0));
  }
}

// Each extra result, caught as it is published: trailing derivative rows of the task are cut
// (the x and y components in the middle stay), every point carries the result's tag and the
// values are those of a separate forward computation of the model with that tag.
TEST(InversionDriver, DerivedOutputsAreTheForwardResponsesOfTheirTags) {
  for (int field : {kFieldMagnetic, kFieldGravity}) {
    SCOPED_TRACE(field);
    InversionScene scene(field);
    EngineState& s = scene.rig.state;
    IncludeInclinedField(scene);
    s.ModelValues[field][3][4][1] = 1.0;
    s.InfiniteBorders = true;
    tdata& points = s.FieldPoints[field];
    if (field == kFieldMagnetic) points[50].tag = 5;  // a component row among the field rows stays
    const std::size_t fieldRows = points.size();
    points.push_back(testing_support::Point(20, 20, -1, 1));
    points.push_back(testing_support::Point(30, 20, -1, 3));
    const tdata taskPoints = points;
    const std::vector<double> taskSettings = s.TaskSettings;

    std::vector<tdata> publications;
    PublishDerivedOutputs(scene.rig.context, [&] { publications.push_back(s.FieldPoints[field]); });
    const std::vector<int> tags = field == kFieldMagnetic ? std::vector<int>{1, 3, 4} : std::vector<int>{1, 3};
    ASSERT_EQ(publications.size(), tags.size());
    for (std::size_t i = 0; i < tags.size(); ++i) {
      SCOPED_TRACE(tags[i]);
      ASSERT_EQ(publications[i].size(), fieldRows);
      std::vector<double> values;
      for (const datapoint& p : publications[i]) {
        EXPECT_EQ(p.tag, tags[i]);
        values.push_back(p.response);
      }
      ExpectNearValues(values, ReferenceResponses(s, fieldRows, tags[i]));
    }
    ASSERT_EQ(s.FieldPoints[field].size(), taskPoints.size());
    for (std::size_t i = 0; i < taskPoints.size(); ++i) EXPECT_EQ(s.FieldPoints[field][i].tag, taskPoints[i].tag);
    EXPECT_EQ(s.TaskSettings, taskSettings);
    EXPECT_TRUE(s.SensitivityMatrix[field].empty());
  }
}

// A joint task answers with the joint result layout: the other field's model and its responses.
TEST(InversionDriver, JointTaskAnswersWithTheJointLayout) {
  InversionScene scene(kFieldGravity);
  EngineState& s = scene.rig.state;
  s.IterationLimit = 1;
  s.JointActive = true;
  s.ModelValues[kFieldMagnetic] = testing_support::ConstantModel(8, 8, 4, 0.0);
  s.ModelValues[kFieldMagnetic][1][1][1] = 0.5;
  s.TaskSettings[2] = 50000;
  s.TaskSettings[5] = 90;
  s.FieldPoints[kFieldMagnetic] = {testing_support::Point(15, 15, -1), testing_support::Point(60, 60, -1)};
  ASSERT_TRUE(RunInversion(scene.rig.context));
  const std::vector<std::string> lines = scene.rig.TakeLines();
  EXPECT_TRUE(HasLine(lines, "[[status]inversion done"));
  exchange::ResultFileData result;
  std::string error;
  ASSERT_TRUE(exchange::LoadResultFile(scene.Folder() / "resp64.bin", {2, 100}, true, result, error)) << error;
  EXPECT_EQ(result.OtherModel, s.ModelValues[kFieldMagnetic]);
  ASSERT_EQ(result.OtherValues.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(result.OtherValues[i], s.FieldPoints[kFieldMagnetic][i].response);
}

// In later iterations the search tries at most five factors and ends early when the misfit rises;
// the skipped trials still count as progress, so the last step line of the run reads 100.
// Without line search a later iteration runs only the final update: no search lines, one step line.
TEST(InversionDriver, LaterIterationsSearchFewerFactorsOrNone) {
  for (bool lineSearch : {true, false}) {
    SCOPED_TRACE(lineSearch);
    InversionScene scene(kFieldMagnetic);
    scene.rig.state.IterationLimit = 3;
    scene.rig.state.UseLineSearch = lineSearch;
    scene.rig.TakeLines();
    ASSERT_TRUE(RunInversion(scene.rig.context));
    const std::vector<std::string> lines = scene.rig.TakeLines();
    const auto iteration2 = std::find(lines.begin(), lines.end(), "[[status]Iteration 2");
    const auto done3 = std::find(lines.begin(), lines.end(), "[[status]Done 100%, Iter 3, RMS " +
                                                                 FormatStatusNumber(scene.rig.state.InversionRun.Misfit, 1, true));
    ASSERT_NE(iteration2, lines.end());
    ASSERT_NE(done3, lines.end());
    long searches = 0, steps = 0;
    for (auto it = iteration2; it != done3; ++it) {
      searches += it->starts_with("[[status]Smoothing factor optimization");
      steps += it->starts_with("[[step]");
    }
    if (lineSearch) {
      EXPECT_GE(searches, 2 * 2);
      EXPECT_LE(searches, 2 * 5);
    } else {
      EXPECT_EQ(searches, 0);
      EXPECT_EQ(steps, 2);
    }
    EXPECT_EQ(*(done3 - 1), "[[step] 100 ");
  }
}

// The status lines of a one-iteration run, numbers that depend on rounding masked as "#".
TEST(InversionDriver, StatusLinesOfAOneIterationRun) {
  InversionScene scene(kFieldMagnetic);
  scene.rig.state.IterationLimit = 1;
  scene.rig.TakeLines();
  ASSERT_TRUE(RunInversion(scene.rig.context));
  std::vector<std::string> lines = scene.rig.TakeLines();
  const std::regex rms("RMS [-0-9.*]+");
  for (std::string& line : lines) line = std::regex_replace(line, rms, "RMS #");
  const std::vector<std::string> expected = {
      "[[step] 0 ",
      "[[step] 7.7 ",
      "[[step] 15.4 ",
      "[[status]Iteration 1",
      "[[status]Smoothing factor optimization 0%  Iter 1 RMS #",
      "[[step] 23.1 ",
      "[[status]Smoothing factor optimization 11.1%  Iter 1 RMS #",
      "[[step] 30.8 ",
      "[[status]Smoothing factor optimization 22.2%  Iter 1 RMS #",
      "[[step] 38.5 ",
      "[[status]Smoothing factor optimization 33.3%  Iter 1 RMS #",
      "[[step] 46.2 ",
      "[[status]Smoothing factor optimization 44.4%  Iter 1 RMS #",
      "[[step] 53.8 ",
      "[[status]Smoothing factor optimization 55.6%  Iter 1 RMS #",
      "[[step] 61.5 ",
      "[[status]Smoothing factor optimization 66.7%  Iter 1 RMS #",
      "[[step] 69.2 ",
      "[[status]Smoothing factor optimization 77.8%  Iter 1 RMS #",
      "[[step] 76.9 ",
      "[[status]Smoothing factor optimization 88.9%  Iter 1 RMS #",
      "[[step] 84.6 ",
      "[[status]Smoothing factor optimization 100%  Iter 1 RMS #",
      "[[step] 92.3 ",
      "[[step] 100 ",
      "[[status]Done 100%, Iter 1, RMS #",
      "[[mdupdate]",
      "[[step] 0 ",
      "[[status]inversion done",
      "[[mdupdate]",
  };
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace engine
