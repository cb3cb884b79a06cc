#include "engine/sensitivity_matrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/tests/forward_fixture.h"

namespace engine {
namespace {

using testing_support::ConstantModel;
using testing_support::ForwardRig;
using testing_support::MeshFromAxes;
using testing_support::NagyBoxGravity;
using testing_support::Point;

const std::vector<std::string> kBuildLines = {"[[step] 0 ", "[[status]memory allocation",
                                              "[[status]Forward matrix calculation.... 0 %", "[[step] 0 "};

// Model 3 x 2 x 2 on a 20 m grid: mesh of 5 x 4 x 3 cells (6 x 5 x 4 nodes).
void SetUpSmallTask(EngineState& s, int field) {
  s.ActiveField = field;
  s.OtherField = 1 - field;
  s.MatrixState = {-1, -1};
  s.MeshNodes = MeshFromAxes({-200, 0, 20, 40, 60, 260}, {-200, 0, 20, 40, 240}, {0, 10, 30, 200});
  s.ModelValues[field] = ConstantModel(3, 2, 2, 0.0);
  s.FieldPoints[field] = {Point(10, 10, -1), Point(35, 25, -2), Point(100, -50, -5), Point(30, 20, -1, 3)};
  s.TaskSettings[1] = 5;
  s.TaskSettings[2] = 50000;
  s.TaskSettings[5] = 65;
}

TEST(SensitivityMatrix, BuildWritesStatusLinesAndSizesRows) {
  for (int field : {0, 1}) {
    ForwardRig rig;
    SetUpSmallTask(rig.state, field);
    ASSERT_EQ(BuildSensitivityMatrix(rig.context), MatrixBuildResult::Built);
    EXPECT_EQ(rig.TakeLines(), kBuildLines);
    const kernel& m = rig.state.SensitivityMatrix[field];
    ASSERT_EQ(m.size(), 5u * 4 * 3);
    ASSERT_EQ(m[0].size(), 4u);
    EXPECT_EQ(rig.state.MatrixState[field], 0);
    EXPECT_EQ(rig.state.IsGravity, field == 1);
  }
}

// Row (ix * Hy + iy) * Hz + iz: cell (2, 1, 0) is row 27, the box x 20..40, y 0..20, depth 0..10.
TEST(SensitivityMatrix, GravityRowMatchesClosedFormOfItsCell) {
  ForwardRig rig;
  SetUpSmallTask(rig.state, 1);
  ASSERT_EQ(BuildSensitivityMatrix(rig.context), MatrixBuildResult::Built);
  const iparoffloatM& row = rig.state.SensitivityMatrix[1][27];
  auto nagy = [](double x, double y, double z) { return NagyBoxGravity(20, 40, 0, 20, 0, 10, x, y, z); };
  EXPECT_NEAR(row[0], nagy(10, 10, -1), 1e-6 * nagy(10, 10, -1));      // near: prism route
  EXPECT_NEAR(row[1], nagy(35, 25, -2), 1e-6 * nagy(35, 25, -2));
  EXPECT_NEAR(row[2], nagy(100, -50, -5), 3e-4 * nagy(100, -50, -5));  // far: quadrature
  const double h = 1e-3;                                                // tag 3: d/d(depth)
  const double derivative = (nagy(30, 20, -1 + h) - nagy(30, 20, -1 - h)) / (2 * h);
  EXPECT_GT(derivative, 0);
  EXPECT_NEAR(row[3], derivative, 1e-3 * derivative);
}

TEST(SensitivityMatrix, WorkerCountDoesNotChangeEntries) {
  for (int field : {0, 1}) {
    ForwardRig one(1), four(4);
    SetUpSmallTask(one.state, field);
    SetUpSmallTask(four.state, field);
    BuildSensitivityMatrix(one.context);
    BuildSensitivityMatrix(four.context);
    EXPECT_EQ(one.state.SensitivityMatrix[field], four.state.SensitivityMatrix[field]);
  }
}

// The pool takes the columns in a strided order; the rows are those of the plain column order.
TEST(SensitivityMatrix, StridedColumnOrderGivesTheSameRows) {
  for (int columns : {1, 2, 20, 49, 3844})
    EXPECT_EQ(std::gcd(ColumnStride(columns), columns), 1) << columns;
  ForwardRig rig(3);
  SetUpSmallTask(rig.state, 0);
  BuildSensitivityMatrix(rig.context);
  kernel plain(rig.state.SensitivityMatrix[0].size(), iparoffloatM(4, 0.0f));
  BuildMatrixColumns(rig.state, InitQuadratureTables(false), plain, 0, 19);
  EXPECT_EQ(plain, rig.state.SensitivityMatrix[0]);
}

TEST(SensitivityMatrix, HeldMatrixIsReusedUntilItNoLongerFits) {
  ForwardRig rig;
  SetUpSmallTask(rig.state, 1);
  ASSERT_TRUE(ComputeResponse(rig.context, false));
  rig.TakeLines();
  const kernel built = rig.state.SensitivityMatrix[1];
  rig.state.FieldPoints[1][0].x += 5;  // the held matrix is kept even though a point moved
  EXPECT_EQ(BuildSensitivityMatrix(rig.context), MatrixBuildResult::Held);
  EXPECT_TRUE(rig.TakeLines().empty());
  EXPECT_EQ(rig.state.SensitivityMatrix[1], built);
  // One more point than the rows are long: rebuilt, never read past the end of a row.
  rig.state.FieldPoints[1].push_back(Point(0, 0, -3));
  EXPECT_TRUE(ComputeResponse(rig.context, false));
  EXPECT_EQ(rig.TakeLines(), kBuildLines);
  EXPECT_EQ(rig.state.SensitivityMatrix[1][0].size(), 5u);
  // MatrixState -1 always rebuilds.
  rig.state.MatrixState[1] = -1;
  EXPECT_EQ(BuildSensitivityMatrix(rig.context), MatrixBuildResult::Built);
}

// A new build of a matrix of the same shape overwrites the held rows in place.
TEST(SensitivityMatrix, RebuildOfSameShapeRewritesEveryEntry) {
  ForwardRig rig, fresh;
  SetUpSmallTask(rig.state, 1);
  SetUpSmallTask(fresh.state, 1);
  BuildSensitivityMatrix(rig.context);
  for (ForwardRig* r : {&rig, &fresh}) {
    r->state.FieldPoints[1][0] = Point(-30, 55, -4);
    r->state.FieldPoints[1][2].tag = 2;
    r->state.MatrixState[1] = -1;
    // The held matrix needs no new memory: it is rebuilt even when none is reported available.
    const std::optional<std::uint64_t> available = r == &rig ? std::optional<std::uint64_t>(0) : std::nullopt;
    EXPECT_EQ(BuildSensitivityMatrix(r->context, available), MatrixBuildResult::Built);
  }
  EXPECT_EQ(rig.state.SensitivityMatrix[1], fresh.state.SensitivityMatrix[1]);
}

// The memory status comes before the allocation; the answer, after it, releases all that the
// engine holds between tasks: both fields' matrices and the inversion state.
TEST(SensitivityMatrix, MatrixThatDoesNotFitIsAnsweredAndReleasesWhatHoldsMemory) {
  ForwardRig rig;
  SetUpSmallTask(rig.state, 0);
  for (datapoint& p : rig.state.FieldPoints[0]) p.response = 7;
  rig.state.SensitivityMatrix[1].resize(3);
  rig.state.Inversion.GroupRows.resize(3);
  rig.state.InversionRun.UpdateVector.resize(3);
  EXPECT_FALSE(ComputeResponse(rig.context, false, 1000));
  const std::vector<std::string> lines = rig.TakeLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
            (std::vector<std::string>{"[[status]memory allocation",
                                      "[[status]memory allocation: not enough memory for this task"}));
  EXPECT_TRUE(rig.state.SensitivityMatrix[0].empty());
  EXPECT_TRUE(rig.state.SensitivityMatrix[1].empty());
  EXPECT_TRUE(rig.state.Inversion.GroupRows.empty());
  EXPECT_TRUE(rig.state.InversionRun.UpdateVector.empty());
  for (const datapoint& p : rig.state.FieldPoints[0]) EXPECT_EQ(p.response, 7);
  // With enough memory the next task builds.
  EXPECT_TRUE(ComputeResponse(rig.context, false, 1ull << 30));
  EXPECT_EQ(rig.state.SensitivityMatrix[0].size(), 60u);
}

TEST(SensitivityMatrix, ResponseSumsModelTimesRowsWithClampedIndicesAndConstants) {
  ForwardRig rig;
  SetUpSmallTask(rig.state, 1);
  EngineState& s = rig.state;
  s.ModelValues[1][2][1][1] = 2.5;  // mesh cell (3, 2, 1), row (3 * 4 + 2) * 3 + 1 = 43
  s.TaskSettings[8] = 0.25;
  ASSERT_TRUE(ComputeResponse(rig.context, false));
  const kernel& m = s.SensitivityMatrix[1];
  for (std::size_t p = 0; p < 4; ++p)
    EXPECT_EQ(s.FieldPoints[1][p].response, static_cast<double>(m[43][p] * 2.5f) + 0.25);

  // full: padding cells (ix 4, iy 3) and the bottom layer (iz 2) repeat the edge cell, so mesh
  // cells ix 3..4, iy 2..3, iz 1..2 all carry 2.5.
  ASSERT_TRUE(ComputeResponse(rig.context, true));
  for (std::size_t p = 0; p < 4; ++p) {
    float sum = 0;
    for (std::size_t r : {43u, 44u, 46u, 47u, 55u, 56u, 58u, 59u}) sum += m[r][p] * 2.5f;
    EXPECT_NEAR(s.FieldPoints[1][p].response, sum + 0.25, 1e-6 * std::fabs(sum));
  }
  // An all-zero model gives the constant alone.
  s.ModelValues[1] = ConstantModel(3, 2, 2, 0.0);
  ASSERT_TRUE(ComputeResponse(rig.context, true));
  for (const datapoint& p : s.FieldPoints[1]) EXPECT_EQ(p.response, 0.25);
}

TEST(SensitivityMatrix, MagneticResponseAddsInducingFieldWhenAsked) {
  ForwardRig rig;
  SetUpSmallTask(rig.state, 0);
  rig.state.TaskSettings[9] = 1;
  ASSERT_TRUE(ComputeResponse(rig.context, false));
  for (const datapoint& p : rig.state.FieldPoints[0]) EXPECT_EQ(p.response, 50000);
  rig.state.TaskSettings[9] = 0;
  ASSERT_TRUE(ComputeResponse(rig.context, false));
  for (const datapoint& p : rig.state.FieldPoints[0]) EXPECT_EQ(p.response, 0);
}

TEST(SensitivityMatrix, GradientDataHoldLowerMinusUpperSensor) {
  for (int field : {0, 1}) {
    ForwardRig gradient, lower, upper;
    for (ForwardRig* rig : {&gradient, &lower, &upper}) SetUpSmallTask(rig->state, field);
    gradient.state.TaskSettings[12 + field] = 1;
    gradient.state.TaskSettings[14 + field] = 2;
    for (auto& p : gradient.state.FieldPoints[field]) p.z = -10;
    for (auto& p : lower.state.FieldPoints[field]) p.z = -9;
    for (auto& p : upper.state.FieldPoints[field]) p.z = -11;
    for (ForwardRig* rig : {&gradient, &lower, &upper}) BuildSensitivityMatrix(rig->context);
    const kernel& g = gradient.state.SensitivityMatrix[field];
    for (std::size_t r = 0; r < g.size(); ++r)
      for (std::size_t p = 0; p < 4; ++p) {
        const double expected = double(lower.state.SensitivityMatrix[field][r][p]) - upper.state.SensitivityMatrix[field][r][p];
        EXPECT_NEAR(g[r][p], expected, 1e-6 * std::fabs(lower.state.SensitivityMatrix[field][r][p]) + 1e-12);
      }
    // A base of 0 keeps single heights.
    ForwardRig single;
    SetUpSmallTask(single.state, field);
    single.state.TaskSettings[12 + field] = 1;
    BuildSensitivityMatrix(single.context);
    EXPECT_TRUE(single.state.MatrixPoints.UpperPointDepth.empty());
  }
}

TEST(SensitivityMatrix, ProgressLinesEveryFiftyColumns) {
  ForwardRig rig;
  EngineState& s = rig.state;
  s.ActiveField = 1;
  std::vector<double> xs, ys;
  for (int i = 0; i <= 10; ++i) xs.push_back(10.0 * i);
  for (int i = 0; i <= 10; ++i) ys.push_back(10.0 * i);
  s.MeshNodes = MeshFromAxes(xs, ys, {0, 10, 20});  // 100 columns
  s.FieldPoints[1] = {Point(50, 50, -1)};
  s.TaskMode = 1;
  BuildSensitivityMatrix(rig.context);
  const std::vector<std::string> expected = {"[[step] 0 ", "[[status]memory allocation",
                                             "[[status]Forward matrix calculation.... 0 %",
                                             "[[status]Forward matrix calculation.... 50 %", "[[step] 50 ",
                                             "[[status]Forward matrix calculation.... 100 %", "[[step] 100 ",
                                             "[[status]Forward matrix done", "[[step] 0 "};
  std::vector<std::string> lines = rig.TakeLines();
  // The two progress pairs come from workers and may interleave; compare as sets of lines.
  std::sort(lines.begin(), lines.end());
  std::vector<std::string> sorted = expected;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(lines, sorted);
}

}  // namespace
}  // namespace engine
