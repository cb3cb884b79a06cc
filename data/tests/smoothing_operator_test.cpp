/*
 * Tests the smoothing operator in three steps: FitSmoothing builds a fit from a field's observed
 * values in a DataState using an LDLState solver, SmoothedValues evaluates that fit at a given
 * radius, and StoreSmoothedValues writes the results back into the field's observed slot. The
 * cases check agreement with a reference table, that a constant field stays constant, which points
 * the processing mask admits, refusal when nothing is observed, and the helpers for centre step,
 * mean spacing and default radius.
 */
#include "data/smoothing_operator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "data/obs_settings.h"
#include "data/tests/gravity_points.h"
#include "numerics/missing_value.h"

namespace pelvanor::data {
namespace {

obspoint Point(double x, double y, double value, double surface = 0) {
  return test::ValuedPoint(x, y, value, surface);
}

DataState State(tdata points) { return test::GravityAtSurface(std::move(points)); }

// Reference: tests/data/smoothing_reference.py, the operator re-implemented with numpy.
TEST(SmoothingOperator, AgreesWithAnIndependentImplementation) {
  // Each line holds x, y, surface z, the observed value, and the expected smoothed values at radii
  // 25 and 60.
  std::ifstream in(std::string(PELVANOR_TEST_DATA) + "/smoothing_reference.txt");
  tdata points;
  std::vector<std::array<double, 2>> expected;
  for (double x, y, z, v, r25, r60; in >> x >> y >> z >> v >> r25 >> r60;) {
    points.push_back(Point(x, y, v, z));
    expected.push_back({r25, r60});
  }
  // A missing or short reference file reads fewer rows and stops the test here.
  ASSERT_EQ(points.size(), 35u);
  DataState data = State(points);
  LDLState solver;
  SmoothingFit fit;
  ASSERT_TRUE(FitSmoothing(data, kGravityField, solver, fit));
  EXPECT_EQ(fit.CentreCount(), 35u);
  for (const int pass : {0, 1, 0}) {  // the weights stay those of the fit: a repeat gives the same
    // Pass 0 uses radius 25 and column 0; pass 1 uses radius 60 and column 1.
    const arofdoubleM values = SmoothedValues(fit, pass == 0 ? 25.0 : 60.0);
    StoreSmoothedValues(data, kGravityField, values);
    for (std::size_t i = 0; i < points.size(); ++i) {
      const double want = expected[i][pass];
      EXPECT_NEAR(data.ObsPoints[kGravityField][i][kSlotObserved], want, 1e-9 * std::abs(want));
      // After every store, the first-observed slot still holds the value read from the file, while
      // the observed slot takes the smoothed value.
      EXPECT_EQ(data.ObsPoints[kGravityField][i][kSlotFirstObserved], points[i][kSlotObserved]);
    }
  }
}

TEST(SmoothingOperator, ConstantFieldStaysConstantAndMaskRules) {
  tdata points;
  // Twenty points spaced 7 apart in x, in four rows 5 apart in y, all with the same value.
  for (int i = 0; i < 20; ++i) points.push_back(Point(i * 7.0, (i % 4) * 5.0, 42.5));
  points.push_back(Point(0.05, 0.05, 42.5));           // coincides with point 0: point 0 leaves the list
  points.push_back(Point(300, 300, MissingValue));      // stays missing
  DataState data = State(points);
  LDLState solver;
  SmoothingFit fit;
  ASSERT_TRUE(FitSmoothing(data, kGravityField, solver, fit));
  EXPECT_FALSE(data.ProcessingPointMask[0]);
  EXPECT_TRUE(data.ProcessingPointMask[20]);
  EXPECT_FALSE(data.ProcessingPointMask[21]);
  // The fit holds 20 values: the 22 points less the coincident point 0 and the missing point 21.
  EXPECT_EQ(fit.Value.size(), 20u);
  data.ObsPoints[kGravityField][0][kSlotObserved] = 1;  // not in the list: keeps its value
  StoreSmoothedValues(data, kGravityField, SmoothedValues(fit, 30));
  const tdata& g = data.ObsPoints[kGravityField];
  EXPECT_EQ(g[0][kSlotObserved], 1);
  for (int i = 1; i <= 20; ++i) EXPECT_DOUBLE_EQ(g[i][kSlotObserved], 42.5);
  EXPECT_EQ(g[21][kSlotObserved], MissingValue);
}

TEST(SmoothingOperator, NothingToFitWithoutObservedValues) {
  DataState data = State({Point(0, 0, MissingValue), Point(1, 1, MissingValue)});
  LDLState solver;
  SmoothingFit fit;
  // Both an all-missing field and an empty field give no fit.
  EXPECT_FALSE(FitSmoothing(data, kGravityField, solver, fit));
  data.ObsPoints[kGravityField].clear();
  EXPECT_FALSE(FitSmoothing(data, kGravityField, solver, fit));
}

TEST(SmoothingOperator, CentreThinningAndSpacing) {
  // Pairs of point count and expected step.
  const std::pair<std::size_t, std::size_t> steps[] = {{1, 1}, {2500, 1}, {3001, 2}, {5000, 2}, {5001, 2}, {7001, 4}};
  for (const auto& [m, k] : steps) EXPECT_EQ(SmoothingCentreStep(m), k) << m;
  tdata line = {Point(0, 5, 1), Point(50, 5, 1), Point(20, 5, 1), Point(10, 5, 1)};
  EXPECT_DOUBLE_EQ(MeanPointSpacing(line), 50.0 / 4);  // on a line along x: its length over n
  tdata box = {Point(0, 0, 1), Point(10, 40, 1), Point(5, 5, 1), Point(2, 3, 1)};
  // The box spans 10 by 40, so its area is 400; 400 over 4 points is 100, and its root gives a
  // spacing of 10.
  EXPECT_DOUBLE_EQ(MeanPointSpacing(box), std::sqrt(400.0 / 4));
  EXPECT_EQ(MeanPointSpacing({}), 0);
  SmoothingFit fit;
  fit.Value.assign(100, 0);
  fit.Weights.assign(25, 0);
  // With 100 values, 25 weights and an argument of 3, the expected radius is 2 × sqrt(9 × 100 /
  // 25) = 2 × 6 = 12.
  EXPECT_DOUBLE_EQ(DefaultSmoothingRadius(fit, 3), 2 * std::sqrt(9.0 * 100 / 25));
}

}  // namespace
}  // namespace pelvanor::data
