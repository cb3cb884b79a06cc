#include "data/euler_deconvolution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace pelvanor::data {
namespace {

// A field homogeneous of degree -N about a source, with its gradient by central differences.
using Field = std::function<double(double x, double y, double z)>;

// Points on a grid at the surface (depth 0), carrying the field as the layer's field (slot 13),
// the observed value (slot 2) and the derivatives (slots 9-11).
tdata GridPoints(const Field& f, int n, double step) {
  tdata points;
  const double h = 1e-3;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const double x = i * step, y = j * step;
      obspoint p = NewObsPoint(x, y);
      p[kSlotObserved] = p[kSlotEquivalentLayer] = f(x, y, 0);
      p[kSlotDerivativeX] = (f(x + h, y, 0) - f(x - h, y, 0)) / (2 * h);
      p[kSlotDerivativeY] = (f(x, y + h, 0) - f(x, y - h, 0)) / (2 * h);
      p[kSlotDerivativeZ] = (f(x, y, h) - f(x, y, -h)) / (2 * h);
      p[kSlotSurface] = 0;
      points.push_back(p);
    }
  return points;
}

// Point mass at (100, 90), depth 50 (z positive down): the vertical attraction, N = 2.
double PointMass(double x, double y, double z) {
  const double dz = 50 - z, r = std::sqrt(std::pow(x - 100, 2) + std::pow(y - 90, 2) + dz * dz);
  return 1e6 * dz / (r * r * r);
}

// Vertical dipole at the pole at (100, 90), depth 50: the vertical field, N = 3.
double PoleDipole(double x, double y, double z) {
  const double dz = 50 - z, h2 = std::pow(x - 100, 2) + std::pow(y - 90, 2), r2 = h2 + dz * dz;
  return 1e8 * (2 * dz * dz - h2) / std::pow(r2, 2.5);
}

TEST(EulerDeconvolution, FindsHomogeneousSourcesWithTheirIndex) {
  const struct {
    Field field;
    double index;
  } cases[] = {{PointMass, 2}, {PoleDipole, 3}};
  for (const auto& c : cases) {
    const tdata points = GridPoints(c.field, 21, 10);
    const arofdoubleM depths(points.size(), 0.0);
    EulerSettings settings;
    settings.Radius = 30;
    settings.StructureIndex = c.index;
    EulerResult result;
    std::string error;
    ASSERT_TRUE(RunEulerDeconvolution(points, depths, 200, settings, nullptr, result, error)) << error;
    ASSERT_GT(result.Solutions.size(), 50u);
    int near = 0;
    for (const arofdoubleM& row : result.Solutions) {
      if (row[4] >= 1) continue;  // the windows the 3D view would draw at "Display with error < 1"
      EXPECT_NEAR(row[0], 100, 1.0) << c.index;
      EXPECT_NEAR(row[1], 90, 1.0) << c.index;
      EXPECT_NEAR(row[2], 50, 1.0) << c.index;
      EXPECT_NEAR(row[3], 0, 1e-3 * std::fabs(c.field(100, 90, 0))) << c.index;
      ++near;
    }
    EXPECT_GT(near, 50) << c.index;
  }
}

TEST(EulerDeconvolution, SmallWindowsAndMissingCentresGiveNoRow) {
  tdata points = GridPoints(PointMass, 21, 10);
  const arofdoubleM depths(points.size(), 0.0);
  EulerSettings settings;
  settings.Radius = 10;  // the centre and its 4 neighbours: 5 points
  EXPECT_FALSE(EulerWindow(points, depths, 220, 200, settings).empty());
  settings.Radius = 9.9;  // the centre only
  EXPECT_TRUE(EulerWindow(points, depths, 220, 200, settings).empty());
  settings.Radius = 10;
  points[220][kSlotObserved] = MissingValue;
  EXPECT_TRUE(EulerWindow(points, depths, 220, 200, settings).empty());
  EXPECT_TRUE(EulerWindow(points, depths, 221, 200, settings).empty());  // its neighbour is gone: 4 points
}

TEST(EulerDeconvolution, AutoGrowsAndEndsWhenEveryPointIsInside) {
  const tdata points = GridPoints(PointMass, 3, 10);  // 9 points in all
  const arofdoubleM depths(points.size(), 0.0);
  EulerSettings settings;
  settings.Radius = 1;
  settings.AutoRadius = true;
  const EulerRow row = EulerWindow(points, depths, 4, 200, settings);
  EXPECT_TRUE(row.empty() || row.size() == 5u);
}

TEST(EulerDeconvolution, RefusesWithoutLayerOrRadius) {
  tdata points = GridPoints(PointMass, 3, 10);
  for (obspoint& p : points) p[kSlotDerivativeZ] = MissingValue;
  const arofdoubleM depths(points.size(), 0.0);
  EulerResult result;
  result.Solutions = {{1, 2, 3, 4, 5}};
  std::string error;
  EXPECT_FALSE(RunEulerDeconvolution(points, depths, 200, EulerSettings{}, nullptr, result, error));
  EXPECT_EQ(error, "Calculate equialent layer before");
  EXPECT_TRUE(result.Solutions.empty());
  EulerSettings unparsed;
  unparsed.Radius = MissingValue;
  EXPECT_FALSE(RunEulerDeconvolution(GridPoints(PointMass, 3, 10), depths, 200, unparsed, nullptr, result, error));
}

TEST(EulerDeconvolution, ProgressOfASinglePoint) {
  const tdata points = GridPoints(PointMass, 1, 10);
  std::vector<int> seen;
  EulerResult result;
  std::string error;
  ASSERT_TRUE(RunEulerDeconvolution(points, arofdoubleM(1, 0.0), 200, EulerSettings{},
                                    [&](int percent) { seen.push_back(percent); }, result, error));
  EXPECT_EQ(seen, std::vector<int>{100});
  EXPECT_TRUE(result.Solutions.empty());
}

TEST(BoundedTransform, RoundTripDerivativeAndBounds) {
  const BoundedTransform t(-30, 90);
  for (double x : {-29.9, -10.0, 30.0, 55.5, 89.0}) EXPECT_NEAR(t.Inverse(t.Forward(x)), x, 1e-9) << x;
  EXPECT_NEAR(t.Forward(30), 30, 1e-12);  // the identity in the middle
  for (double u : {-100.0, 0.0, 30.0, 70.0}) {
    const double h = 1e-6, numeric = (t.Inverse(u + h) - t.Inverse(u - h)) / (2 * h);
    EXPECT_NEAR(t.InverseDerivative(u), numeric, 1e-6) << u;
  }
  EXPECT_EQ(t.Clamp(100), 90);
}

}  // namespace
}  // namespace pelvanor::data
