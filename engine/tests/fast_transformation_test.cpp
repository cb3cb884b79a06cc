#include "engine/fast_transformation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <random>

#include "engine/tests/forward_fixture.h"
#include "engine/tests/pipe_tokens.h"
#include "exchange/result_file.h"

namespace engine {
namespace {

using testing_support::ConstantModel;
using testing_support::ForwardRig;
using testing_support::GaugeValues;
using testing_support::MeshFromAxes;

// A small transformation task: an nx x ny x nz model under a mesh with its padding ring, random
// positive sensitivities, and data of a known model.
class TransformationTest : public ::testing::Test {
 protected:
  static constexpr int nx = 3, ny = 2, nz = 2, hx = nx + 2, hy = ny + 2, hz = nz + 1;
  static constexpr std::size_t kPoints = 16;

  void SetUp() override {
    static int counter = 0;
    folder_ = std::filesystem::temp_directory_path() /
              ("pelvanor_transform_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(folder_);
    EngineState& s = rig_.state;
    s.ExchangeFolder = folder_;
    s.TaskMode = 1;
    s.Method = 10;
    s.MeshNodes = MeshFromAxes({0, 10, 20, 30, 40, 50}, {0, 10, 20, 30, 40}, {0, 10, 20, 30});
    s.MatrixState = {0, 0};
    s.ParamLower = {-5, -5};
    s.ParamUpper = {5, 5};
    for (int f = 0; f < 2; ++f) {
      s.ModelValues[f] = ConstantModel(nx, ny, nz, 0.0);
      s.FieldPoints[f].assign(kPoints, testing_support::Point(0, 0, 0));
      s.SensitivityMatrix[f] = RandomMatrix(100 + f);
    }
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  static kernel RandomMatrix(std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(0.1f, 1.0f);
    kernel m(hx * hy * hz, iparoffloatM(kPoints));
    for (auto& row : m)
      for (float& v : row) v = u(rng);
    return m;
  }

  // The response of a model at every point, without the padding ring, in double.
  std::vector<double> ResponseOf(int f, const std::function<double(int, int, int)>& model) const {
    std::vector<double> out(kPoints, 0.0);
    for (int x = 1; x < hx - 1; ++x)
      for (int y = 1; y < hy - 1; ++y)
        for (int z = 0; z < hz - 1; ++z)
          for (std::size_t i = 0; i < kPoints; ++i)
            out[i] += rig_.state.SensitivityMatrix[f][(x * hy + y) * hz + z][i] * model(x - 1, y - 1, z);
    return out;
  }

  // Sets the observed data of the active field to the response of model.
  void SetData(const std::function<double(int, int, int)>& model) {
    const std::vector<double> d = ResponseOf(0, model);
    for (std::size_t i = 0; i < kPoints; ++i) rig_.state.FieldPoints[0][i].value = d[i];
  }

  double L1Misfit(const std::function<double(int, int, int)>& model) const {
    const std::vector<double> r = ResponseOf(0, model);
    double sum = 0;
    for (std::size_t i = 0; i < kPoints; ++i)
      if (rig_.state.FieldPoints[0][i].value != MissingValue) sum += std::fabs(rig_.state.FieldPoints[0][i].value - r[i]);
    return sum;
  }

  std::function<double(int, int, int)> Model() const {
    const Array3<double> m = rig_.state.ModelValues[0];
    return [m](int x, int y, int z) { return m[x][y][z]; };
  }

  static double TrueModel(int x, int y, int z) { return 1.5 * std::sin(1.0 + x + 2.0 * y + 0.5 * z); }

  ForwardRig rig_{1};
  std::filesystem::path folder_;
};

TEST_F(TransformationTest, FiftyPassesReduceTheMisfitAndReportEachPass) {
  SetData(TrueModel);
  const double start = L1Misfit([](int, int, int) { return 0.0; });
  ASSERT_TRUE(RunFastTransformation(rig_.context));
  EXPECT_LT(L1Misfit(Model()), 0.3 * start);

  const std::vector<std::string> lines = rig_.TakeLines();
  ASSERT_EQ(lines.size(), 2u + 2 * kTransformationPasses + 3);
  EXPECT_EQ(lines[0], "[[step] 0 ");
  EXPECT_EQ(lines[1], "[[status]Transformation");
  EXPECT_EQ(lines[2 + 2 * 6], "[[step] 14.0 ");  // pass 7: 0.14 x 100 is not an integer in double
  EXPECT_EQ(lines[3 + 2 * 6], "[[status]Transformation 14.0%");
  EXPECT_EQ(lines[2 + 2 * 7], "[[step] 16 ");
  EXPECT_EQ(lines[lines.size() - 3], "[[step] 0 ");
  EXPECT_EQ(lines[lines.size() - 2], "[[mdupdate]");
  EXPECT_EQ(lines.back(), "[[status]Transformation done");

  // Every step line reaches the main program's gauge, one chunk per line.
  std::vector<double> gauge;
  for (const std::string& line : lines)
    for (double v : GaugeValues(line + "\n")) gauge.push_back(v);
  std::vector<double> expected{0};
  for (int pass = 1; pass <= kTransformationPasses; ++pass) expected.push_back(2.0 * pass);
  expected.push_back(0);
  EXPECT_EQ(gauge, expected);
  EXPECT_TRUE(GaugeValues("[[step] 14.0\n").empty());  // the number needs its blank

  // The published result holds the final model and its responses.
  exchange::ResultFileData result;
  std::string error;
  ASSERT_TRUE(exchange::LoadResultFile(folder_ / exchange::kResultFileName, {kPoints, kPoints}, false, result, error))
      << error;
  EXPECT_EQ(result.ActiveModel, rig_.state.ModelValues[0]);
  const std::vector<double> response = ResponseOf(0, Model());
  for (std::size_t i = 0; i < kPoints; ++i) EXPECT_NEAR(result.ActiveValues[i].value, response[i], 1e-4);
}

TEST_F(TransformationTest, BothVariantsKeepTheBounds) {
  // Data of a model three times beyond the bounds pull every cell against them.
  SetData([](int x, int y, int z) { return 3 * TrueModel(x, y, z); });
  struct Case {
    const char* name;
    bool bounded;
    int method;
  } cases[] = {{"plain", false, 10}, {"bounded", true, 10}, {"bounded compact", true, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig_.state.LimitBased = c.bounded;
    rig_.state.Method = c.method;
    rig_.state.ParamLower[0] = -1.0;
    rig_.state.ParamUpper[0] = 2.0;
    rig_.state.ModelValues[0] = ConstantModel(nx, ny, nz, 7.0);  // the bounded start is clamped
    ASSERT_TRUE(RunFastTransformation(rig_.context));
    bool moved = false;
    for (const auto& plane : rig_.state.ModelValues[0])
      for (const auto& column : plane)
        for (double v : column) {
          EXPECT_GE(v, -1.0);
          EXPECT_LE(v, 2.0);
          moved = moved || v != 2.0;
        }
    EXPECT_TRUE(moved);
  }
}

TEST_F(TransformationTest, DataFittedByTheStartModelEndAtOnce) {
  SetData([](int, int, int) { return 0.0; });
  ASSERT_TRUE(RunFastTransformation(rig_.context));
  EXPECT_EQ(rig_.state.ModelValues[0], ConstantModel(nx, ny, nz, 0.0));
  EXPECT_EQ(rig_.TakeLines(), (std::vector<std::string>{"[[step] 0 ", "[[status]Transformation", "[[step] 0 ",
                                                        "[[mdupdate]", "[[status]Transformation done"}));
}

TEST_F(TransformationTest, MissingPointsTakeNoPart) {
  SetData(TrueModel);
  ASSERT_TRUE(RunFastTransformation(rig_.context));
  const Array3<double> without = rig_.state.ModelValues[0];

  // The same task with one more point whose value is missing and whose sensitivities are large:
  // counted as data 0, it would pull the steps towards a zero response there.
  rig_.state.ModelValues[0] = ConstantModel(nx, ny, nz, 0.0);
  datapoint missing = testing_support::Point(0, 0, 0);
  missing.value = MissingValue;
  missing.weight = 0;
  rig_.state.FieldPoints[0].push_back(missing);
  for (auto& row : rig_.state.SensitivityMatrix[0]) row.push_back(50.0f);
  ASSERT_TRUE(RunFastTransformation(rig_.context));
  for (int x = 0; x < nx; ++x)
    for (int y = 0; y < ny; ++y)
      for (int z = 0; z < nz; ++z) EXPECT_NEAR(rig_.state.ModelValues[0][x][y][z], without[x][y][z], 1e-4);
}

TEST_F(TransformationTest, ACellNoPointSeesKeepsItsValue) {
  SetData(TrueModel);
  // Model cell (1, 0, 1) is mesh cell (2, 1, 1): no valid point sees it.
  std::fill(rig_.state.SensitivityMatrix[0][(2 * hy + 1) * hz + 1].begin(),
            rig_.state.SensitivityMatrix[0][(2 * hy + 1) * hz + 1].end(), 0.0f);
  ASSERT_TRUE(RunFastTransformation(rig_.context));
  EXPECT_EQ(rig_.state.ModelValues[0][1][0][1], 0.0);
  for (const auto& plane : rig_.state.ModelValues[0])
    for (const auto& column : plane)
      for (double v : column) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(TransformationTest, JointTaskPublishesTheComputedResponsesOfBothFields) {
  SetData(TrueModel);
  rig_.state.JointActive = true;
  rig_.state.ModelValues[1] = ConstantModel(nx, ny, nz, 0.25);
  for (datapoint& p : rig_.state.FieldPoints[1]) p.response = 999.0;  // stale values of an earlier task
  ASSERT_TRUE(RunFastTransformation(rig_.context));
  const std::vector<double> other = ResponseOf(1, [](int, int, int) { return 0.25; });
  exchange::ResultFileData result;
  std::string error;
  ASSERT_TRUE(exchange::LoadResultFile(folder_ / exchange::kResultFileName, {kPoints, kPoints}, true, result, error))
      << error;
  ASSERT_EQ(result.OtherValues.size(), kPoints);
  for (std::size_t i = 0; i < kPoints; ++i) EXPECT_NEAR(result.OtherValues[i], other[i], 1e-4);
  EXPECT_EQ(result.OtherModel, ConstantModel(nx, ny, nz, 0.25));
}

TEST_F(TransformationTest, AMatrixThatDoesNotFitTheTaskIsRejected) {
  SetData(TrueModel);
  // Model cell (0, 0, 0) holds mesh row 15; a row shorter than the points is refused before any pass.
  rig_.state.SensitivityMatrix[0][15].resize(3);
  EXPECT_FALSE(RunTransformation(rig_.context));
  EXPECT_EQ(rig_.TakeLines(), std::vector<std::string>{"[[status]Error in sensitivity matrix"});
  EXPECT_FALSE(std::filesystem::exists(folder_ / exchange::kResultFileName));
}

TEST(GoldenSectionSearchTest, FindsTheMinimumInTwelveRounds) {
  int evaluations = 0;
  const double step = GoldenSectionSearch(kTransformationLnLow, kTransformationLnHigh, kTransformationLnTolerance,
                                          [&](double s) {
                                            ++evaluations;
                                            return std::pow(std::log(s) - std::log(0.37), 2);
                                          });
  EXPECT_NEAR(std::log(step), std::log(0.37), 0.05);
  EXPECT_EQ(evaluations, 24);  // (ln 1000 - ln 1e-7) / 1.618^12 < 0.1 < ... / 1.618^11
  // A misfit that keeps falling towards the smallest step ends at the lower end.
  const double low = GoldenSectionSearch(kTransformationLnLow, kTransformationLnHigh, kTransformationLnTolerance,
                                         [](double s) { return s; });
  EXPECT_NEAR(std::log(low), kTransformationLnLow, 0.1);
}

TEST(TransformationCoefficientTest, NormalisedCorrelationCubedForTheCompactMethod) {
  struct Case {
    double dot, F, a;
    int method;
    double expected;
  } cases[] = {
      {2.0, 4.0, 1.0, 10, 1.0},     // dot / sqrt(F a)
      {-1.0, 4.0, 1.0, 10, -0.5},
      {-1.0, 4.0, 1.0, 11, -0.125},  // cubed
      {0.0, 4.0, 0.0, 10, 0.0},     // a cell no valid point sees: 0, not 0 / 0
      {0.0, 4.0, 0.0, 11, 0.0},
      {1.0, 4.0, std::nan(""), 10, 0.0},
  };
  for (const Case& c : cases) EXPECT_EQ(TransformationCoefficient(c.dot, c.F, c.a, c.method), c.expected);
}

}  // namespace
}  // namespace engine
