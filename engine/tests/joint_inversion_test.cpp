// Joint inversion and the layered term end to end in the engine's inversion driver: two fields
// from one synthetic body inverted separately and jointly, and a single-field run with the
// layered term.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/inversion_driver.h"
#include "engine/layered_term.h"
#include "engine/sensitivity_matrix.h"
#include "engine/tests/inversion_scene.h"
#include "exchange/result_file.h"

namespace engine {
namespace {

using testing_support::InversionScene;
using testing_support::TwoFieldScene;
using testing_support::kSceneNx;
using testing_support::kSceneNy;
using testing_support::kSceneNz;

// The data misfit of field f relative to that of the noise alone (both in the field's data units).
double MisfitOverNoise(const EngineState& s, int f, double noiseSquares) {
  double sum = 0;
  for (const datapoint& p : s.FieldPoints[f]) sum += (p.value - p.response) * (p.value - p.response);
  return sum / noiseSquares;
}

// Sum over the cells with all three forward neighbours of |grad a x grad b|^2, each model divided
// by its largest magnitude first (cell-index differences).
double CrossGradientMeasure(const Array3<double>& a, const Array3<double>& b) {
  auto peak = [](const Array3<double>& m) {
    double p = 0;
    for (const auto& plane : m)
      for (const auto& column : plane)
        for (double v : column) p = std::max(p, std::fabs(v));
    return p > 0 ? p : 1.0;
  };
  const double pa = peak(a), pb = peak(b);
  double sum = 0;
  for (int x = 0; x + 1 < kSceneNx; ++x)
    for (int y = 0; y + 1 < kSceneNy; ++y)
      for (int z = 0; z + 1 < kSceneNz; ++z) {
        const double ga[3] = {(a[x + 1][y][z] - a[x][y][z]) / pa, (a[x][y + 1][z] - a[x][y][z]) / pa,
                              (a[x][y][z + 1] - a[x][y][z]) / pa};
        const double gb[3] = {(b[x + 1][y][z] - b[x][y][z]) / pb, (b[x][y + 1][z] - b[x][y][z]) / pb,
                              (b[x][y][z + 1] - b[x][y][z]) / pb};
        const double c[3] = {ga[1] * gb[2] - ga[2] * gb[1], ga[2] * gb[0] - ga[0] * gb[2], ga[0] * gb[1] - ga[1] * gb[0]};
        sum += c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
      }
  return sum;
}

TEST(JointInversion, CouplesTheModelsOfBothFieldsAndFitsBothData) {
  std::array<double, 2> noise{};
  std::array<Array3<double>, 2> separate;
  for (const int f : {kFieldGravity, kFieldMagnetic}) {
    auto scene = TwoFieldScene(noise);
    EngineState& s = scene->rig.state;
    s.ActiveField = f;
    s.OtherField = 1 - f;
    ASSERT_TRUE(RunInversion(scene->rig.context));
    EXPECT_LT(MisfitOverNoise(s, f, noise[f]), 1.5) << f;
    separate[f] = s.ModelValues[f];
  }

  auto scene = TwoFieldScene(noise);
  EngineState& s = scene->rig.state;
  s.JointActive = true;
  // A weight of 0.01 makes the models' structure alike (cross-gradient about 1/1000 of the separate
  // runs') while both data stay fitted; a weight of 1 holds the misfits at several times the noise.
  s.CrossGradientWeight = 0.01;
  ASSERT_TRUE(RunInversion(scene->rig.context));
  for (const int f : {kFieldGravity, kFieldMagnetic}) EXPECT_LT(MisfitOverNoise(s, f, noise[f]), 1.5) << f;
  const double joint = CrossGradientMeasure(s.ModelValues[kFieldGravity], s.ModelValues[kFieldMagnetic]);
  const double apart = CrossGradientMeasure(separate[kFieldGravity], separate[kFieldMagnetic]);
  EXPECT_LT(joint, 0.1 * apart);

  // The published result carries both fields' responses and models.
  exchange::ResultFileData result;
  std::string error;
  ASSERT_TRUE(exchange::LoadResultFile(scene->Folder() / exchange::kResultFileName, {100, 100}, true, result, error))
      << error;
  EXPECT_EQ(result.ActiveModel, s.ModelValues[kFieldGravity]);
  EXPECT_EQ(result.OtherModel, s.ModelValues[kFieldMagnetic]);
  for (std::size_t i = 0; i < result.OtherValues.size(); ++i)
    EXPECT_EQ(result.OtherValues[i], s.FieldPoints[kFieldMagnetic][i].response);
}

// |Pearson correlation| of two models over all cells.
double ModelCorrelation(const Array3<double>& a, const Array3<double>& b) {
  std::vector<double> x, y;
  for (int i = 0; i < kSceneNx; ++i)
    for (int j = 0; j < kSceneNy; ++j)
      for (int k = 0; k < kSceneNz; ++k) x.push_back(a[i][j][k]), y.push_back(b[i][j][k]);
  const double n = static_cast<double>(x.size());
  double mx = 0, my = 0;
  for (std::size_t i = 0; i < x.size(); ++i) mx += x[i] / n, my += y[i] / n;
  double sxy = 0, sxx = 0, syy = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sxy += (x[i] - mx) * (y[i] - my);
    sxx += (x[i] - mx) * (x[i] - mx);
    syy += (y[i] - my) * (y[i] - my);
  }
  return std::fabs(sxy) / std::sqrt(sxx * syy);
}

// The correlation coupling makes the two models more alike than the same joint run without it
// (weight 0) leaves them (|correlation| about 0.80 against 0.63), while both data stay fitted.
TEST(JointInversion, CorrelationCouplingMakesTheModelsCorrelate) {
  std::array<double, 2> correlation{};
  for (const double weight : {0.0, 1.0}) {
    SCOPED_TRACE(weight);
    std::array<double, 2> noise{};
    auto scene = TwoFieldScene(noise);
    EngineState& s = scene->rig.state;
    s.JointActive = true;
    s.CCCriterion = true;
    s.CrossGradientWeight = weight;
    s.IterationLimit = 3;
    ASSERT_TRUE(RunInversion(scene->rig.context));
    EXPECT_EQ(s.InversionRun.IterationNumber, 3);
    for (const int f : {kFieldGravity, kFieldMagnetic}) EXPECT_LT(MisfitOverNoise(s, f, noise[f]), 3.0) << f;
    correlation[weight > 0] = ModelCorrelation(s.ModelValues[kFieldGravity], s.ModelValues[kFieldMagnetic]);
  }
  EXPECT_LT(1 - correlation[1], 0.7 * (1 - correlation[0]));
}

// Limit-based joint run: both fields' update parts are tested against their own bounds, so both
// models stay inside them while the block grows towards them.
TEST(JointInversion, LimitBasedRunKeepsBothFieldsInTheirBounds) {
  std::array<double, 2> noise{};
  auto scene = TwoFieldScene(noise);
  EngineState& s = scene->rig.state;
  s.JointActive = true;
  s.CrossGradientWeight = 0.01;
  s.LimitBased = true;
  s.IterationLimit = 3;
  s.ParamLower = {-0.05, -0.1};
  s.ParamUpper = {0.4, 0.6};
  ASSERT_TRUE(RunInversion(scene->rig.context));
  for (const int f : {kFieldGravity, kFieldMagnetic}) {
    SCOPED_TRACE(f);
    double peak = 0;
    for (const auto& plane : s.ModelValues[f])
      for (const auto& column : plane)
        for (double v : column) {
          EXPECT_GE(v, s.ParamLower[f]);
          EXPECT_LE(v, s.ParamUpper[f]);
          peak = std::max(peak, v);
        }
    EXPECT_GT(peak, 0.1);
  }
}

// The layered term pulls neighbouring columns towards one profile: the final model's layered
// residual is smaller with the term than without it, and the data are still fitted.
TEST(LayeredInversion, MakesColumnsMoreAlike) {
  std::array<double, 2> layered{};
  for (const bool on : {false, true}) {
    InversionScene scene(kFieldGravity);
    EngineState& s = scene.rig.state;
    s.LayeredTermOn = on;
    s.LayeredTermWeight = 1.0;
    s.LayeredTermSkipLayers = 0;
    s.LayeredTermWindowSize = 1;
    s.IterationLimit = 5;
    ASSERT_TRUE(RunInversion(scene.rig.context));
    EXPECT_LT(scene.DataMisfit(), 2.0 * scene.NoiseMisfit()) << on;
    s.LayeredTermOn = true;
    arofsinglem r;
    LayeredResidual(s, r, s.Inversion.GroupVector[kFieldGravity]);
    for (const float v : r) layered[on] += double(v) * v;
  }
  EXPECT_LT(layered[1], layered[0]);
}

}  // namespace
}  // namespace engine
