/*
 * Tests the x and y derivatives of observed values. The interpolant is checked against reference
 * values read from a data file. The checks cover the metric taken from the survey spacing, the
 * masking of coincident points, and the analytic gradient of a Gaussian bump. A single line and a
 * set of coincident points are the edge cases: the line works along its own direction, and the
 * coincident points fail without writing anything.
 */
#include "data/xy_derivatives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "data/obs_settings.h"
#include "data/tests/gravity_points.h"
#include "numerics/missing_value.h"

namespace pelvanor::data {
namespace {

using test::GravityAtSurface;
using test::ValuedPoint;

// Reference: tests/data/xy_derivatives_reference.py, the interpolant re-implemented with numpy.
TEST(XYDerivatives, InterpolantAgreesWithAnIndependentImplementation) {
  std::ifstream in(std::string(PELVANOR_TEST_DATA) + "/xy_derivatives_reference.txt");
  RbfPoints points;
  arofdoubleM values, wantX, wantY;
  arofboolM mask;
  // Each row gives x, y, z, value, a use flag (1 when the point takes part) and the expected x and
  // y derivatives; reading stops at the first row that does not parse.
  for (double x, y, z, v, flag, gx, gy; in >> x >> y >> z >> v >> flag >> gx >> gy;) {
    points.X.push_back(x);
    points.Y.push_back(y);
    points.Z.push_back(z);
    values.push_back(v);
    mask.push_back(flag == 1);
    wantX.push_back(gx);
    wantY.push_back(gy);
  }
  ASSERT_EQ(points.Size(), 31u);
  RbfMetric metric;
  // The shape and y scale of the reference run are fixed here rather than taken from the spacing.
  metric.Shape = 20;
  metric.Ay = 0.8;
  LDLState solver;
  arofdoubleM dx, dy;
  ASSERT_TRUE(BuildDerivativeInterpolant(points, values, mask, metric, solver, dx, dy));
  for (std::size_t i = 0; i < points.Size(); ++i) {  // the missing value and the duplicate included
    // The tolerance is relative for large derivatives and absolute near zero.
    EXPECT_NEAR(dx[i], wantX[i], 1e-9 * (1 + std::abs(wantX[i]))) << i;
    EXPECT_NEAR(dy[i], wantY[i], 1e-9 * (1 + std::abs(wantY[i]))) << i;
  }
}

TEST(XYDerivatives, MetricFromTheSurveySpacing) {
  struct Case {
    double px, py;
    bool ok;
    double shape, ay;
  };
  // The shape is twice the larger spacing, and Ay is px / py when both are set, else 1; for
  // example px 5 and py 10 give shape 10 and Ay 0.5. With no spacing at all the call fails.
  for (const Case& c : {Case{5, 10, true, 10, 0.5}, Case{10, 5, true, 20, 2}, Case{0, 7, true, 14, 1},
                        Case{3, 0, true, 6, 1}, Case{0, 0, false, 0, 0}}) {
    RbfMetric metric;
    ASSERT_EQ(DerivativeMetric(c.px, c.py, metric), c.ok) << c.px << " " << c.py;
    if (!c.ok) continue;
    EXPECT_EQ(metric.Shape, c.shape);
    EXPECT_EQ(metric.Ay, c.ay);
    EXPECT_EQ(metric.Scale, 1);
    EXPECT_EQ(metric.Ax, 1);
  }
}

TEST(XYDerivatives, EarlierPointsMaskLaterCoincidentOnes) {
  const tdata points{ValuedPoint(0, 0, 1), ValuedPoint(5, 0, 1), ValuedPoint(0.00005, 0.00005, 1),
                     ValuedPoint(5, 0.001, 1)};
  // Point 2 lies about 7e-5 from point 0, so it is masked at both tolerances; point 3 lies 0.001
  // from point 1, so it is kept at 1e-4 and masked at 1e-3.
  EXPECT_EQ(EarlierPointMask(points, 1e-4), (arofboolM{true, true, false, true}));
  EXPECT_EQ(EarlierPointMask(points, 1e-3), (arofboolM{true, true, false, false}));
}

// A Gaussian bump on a 21 x 21 grid of 10 m: the derivatives follow its analytic gradient inside.
TEST(XYDerivatives, GaussianBumpGradientInTheInterior) {
  const double s = 40, c = 100;
  auto bump = [&](double x, double y) { return 100 * std::exp(-((x - c) * (x - c) + (y - c) * (y - c)) / (2 * s * s)); };
  tdata points;
  for (int j = 0; j <= 20; ++j)
    for (int i = 0; i <= 20; ++i) points.push_back(ValuedPoint(10.0 * i, 10.0 * j, bump(10.0 * i, 10.0 * j)));
  // Point 5, at x 50 and y 0, loses its value, yet it must still get derivatives.
  points[5][kSlotObserved] = MissingValue;
  DataState data = GravityAtSurface(points);
  LDLState solver;
  std::string error;
  ASSERT_TRUE(ComputeXYDerivatives(data, kGravityField, solver, error)) << error;
  // The gradient of the bump is largest at distance s from its centre: 100 * e^-0.5 / 40, about
  // 1.52. The tolerance is 5% of that.
  const double peak = 100 * std::exp(-0.5) / s;  // the largest gradient
  for (const obspoint& p : data.ObsPoints[kGravityField]) {
    const double x = p[kSlotX], y = p[kSlotY];
    // Points within 50 m of the grid edge are skipped, since the analytic gradient is only checked
    // inside.
    if (x < 50 || x > 150 || y < 50 || y > 150) continue;
    const double f = bump(x, y);
    EXPECT_NEAR(p[kSlotDerivativeX], -(x - c) / (s * s) * f, 0.05 * peak) << x << " " << y;
    EXPECT_NEAR(p[kSlotDerivativeY], -(y - c) / (s * s) * f, 0.05 * peak) << x << " " << y;
  }
  EXPECT_NE(data.ObsPoints[kGravityField][5][kSlotDerivativeX], MissingValue);
}

TEST(XYDerivatives, LinesAndSinglePoints) {
  // One line along y: the shape follows the y spacing; the derivatives along the line follow the slope.
  tdata line;
  // The values are 2 * y, so the y derivative along the line should be 2.
  for (int j = 0; j < 30; ++j) line.push_back(ValuedPoint(0, 5.0 * j, 2.0 * 5.0 * j));
  DataState data = GravityAtSurface(line);
  LDLState solver;
  std::string error;
  ASSERT_TRUE(ComputeXYDerivatives(data, kGravityField, solver, error)) << error;
  // Point 15, at y 75, lies mid-line, away from the ends.
  EXPECT_NEAR(data.ObsPoints[kGravityField][15][kSlotDerivativeY], 2.0, 0.1);
  // All points at one place: no spacing, nothing written.
  DataState one = GravityAtSurface({ValuedPoint(3, 3, 1), ValuedPoint(3, 3, 2)});
  EXPECT_FALSE(ComputeXYDerivatives(one, kGravityField, solver, error));
  EXPECT_FALSE(error.empty());
  // A failed call leaves the derivatives missing.
  EXPECT_EQ(one.ObsPoints[kGravityField][0][kSlotDerivativeX], MissingValue);
}

}  // namespace
}  // namespace pelvanor::data
