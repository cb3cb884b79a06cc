/*
 * Checks the layer kernel against closed forms and finite differences: field directions from the
 * settings vector, a dipole's response and its tags, the analytic derivatives, and a point mass
 * with its distance floor. Each test builds its own source and calls LayerKernel or
 * LayerKernelDerivative directly, so the tests share no state.
 */
#include "data/layer_kernel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pelvanor::data {
namespace {

// A settings vector of 25 zeros with inclination at 5, declination at 1 and azimuth at 3, the
// slots FieldDirectionsFrom reads here.
arofdoubleM Settings(double inclination, double declination, double azimuth) {
  arofdoubleM s(25, 0.0);
  s[5] = inclination;
  s[1] = declination;
  s[3] = azimuth;
  return s;
}

TEST(FieldDirections, FromInclinationDeclinationAndAzimuth) {
  const FieldDirections pole = FieldDirectionsFrom(Settings(90, 0, 0));
  EXPECT_EQ(pole.Field, (Vector3{0, 0, 1}));  // cos 90 degrees is below 1e-10: exactly 0
  // Inclination 60 puts 0.5 of the unit vector in the horizontal and sqrt(3)/2 in the vertical;
  // the horizontal part lies 30 degrees from x, which is azimuth 40 less declination 10.
  const FieldDirections f = FieldDirectionsFrom(Settings(60, 10, 40));
  EXPECT_NEAR(f.Field[0], 0.5 * std::cos(30 * M_PI / 180), 1e-15);
  EXPECT_NEAR(f.Field[1], 0.5 * std::sin(30 * M_PI / 180), 1e-15);
  EXPECT_NEAR(f.Field[2], std::sqrt(3) / 2, 1e-15);
  EXPECT_EQ(f.Magnetization, f.Field);
}

// A vertical dipole seen vertically: f.B = (3 dz^2 - r^2) / r^5 (the pole anomaly's closed form),
// and the horizontal components' tags.
TEST(LayerKernel, MagneticClosedForms) {
  const LayerSource pole{true, FieldDirectionsFrom(Settings(90, 0, 0))};
  const Vector3 s{10, 20, 50}, p{40, -20, 0};
  // These are source minus point, (10 - 40, 20 + 20, 50 - 0), so r2 = 900 + 1600 + 2500 = 5000.
  const double dx = -30, dy = 40, dz = 50, r2 = dx * dx + dy * dy + dz * dz;
  EXPECT_NEAR(LayerKernel(pole, s, 0, p), (3 * dz * dz - r2) / std::pow(r2, 2.5), 1e-18);
  EXPECT_NEAR(LayerKernel(pole, s, 7, p), -(3 * dz * dz - r2) / std::pow(r2, 2.5), 1e-18);
  EXPECT_EQ(LayerKernel(pole, s, 5, p), 0);  // no field along x
  const LayerSource inclined{true, FieldDirectionsFrom(Settings(60, 10, 0))};
  double sum = 0;
  // For a field that is not vertical, minus the sum of tags 5 to 7 gives back tag 0.
  for (int tag : {5, 6, 7}) sum -= LayerKernel(inclined, s, tag, p);
  EXPECT_NEAR(sum, LayerKernel(inclined, s, 0, p), 1e-18);
}

TEST(LayerKernel, MagneticDerivativesMatchCentralDifferences) {
  const LayerSource inclined{true, FieldDirectionsFrom(Settings(60, 10, 25))};
  const Vector3 s{10, 20, 50};
  for (const Vector3& p : {Vector3{40, -20, 0}, Vector3{12, 18, 1}, Vector3{-100, 60, -5}}) {
    for (int axis = 0; axis < 3; ++axis) {
      const double h = 1e-4;
      Vector3 plus = p, minus = p;
      plus[axis] += h;
      minus[axis] -= h;
      const double numeric = (LayerKernel(inclined, s, 0, plus) - LayerKernel(inclined, s, 0, minus)) / (2 * h);
      const double analytic = LayerKernel(inclined, s, axis + 1, p);
      EXPECT_NEAR(analytic, numeric, 1e-7 * std::fabs(numeric) + 1e-16) << axis;
      // For a magnetic source, the derivative is exactly the analytic tag axis + 1; the step of
      // 0.01 does not change it.
      EXPECT_EQ(LayerKernelDerivative(inclined, s, 0, p, axis, 0.01), analytic);
    }
  }
}

TEST(LayerKernel, GravityPointMassWithItsDistanceFloor) {
  const LayerSource mass{false, {}};
  const Vector3 s{0, 0, 30}, p{40, 0, 0};
  EXPECT_NEAR(LayerKernel(mass, s, 0, p), 30 / std::pow(50, 3), 1e-18);
  EXPECT_NEAR(LayerKernel(mass, s, 1, p), -40 / std::pow(50, 3), 1e-18);
  EXPECT_EQ(LayerKernel(mass, s, 5, p), 0);
  // With the source 0.01 above the point, the cube of the distance is held at 1e-3, so the kernel
  // gives 10 rather than 1e4.
  EXPECT_NEAR(LayerKernel(mass, Vector3{0, 0, 0.01}, 0, Vector3{0, 0, 0}), 0.01 / 1e-3, 1e-12);
  const double h = 0.1;
  EXPECT_NEAR(LayerKernelDerivative(mass, s, 0, p, 0, h),
              (LayerKernel(mass, s, 0, {40 + h, 0, 0}) - LayerKernel(mass, s, 0, {40 - h, 0, 0})) / (2 * h), 1e-18);
}

}  // namespace
}  // namespace pelvanor::data
