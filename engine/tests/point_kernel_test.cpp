/*
 * Checks the point-source kernels against their own finite differences and identities. Tags 1 to 3
 * are compared with central differences of tag 0, the magnetic component tags 5 to 7 are checked
 * to add up to tag 0, certain tags must give zero, and values must stay finite when distances fall
 * under the minimum.
 */
#include "engine/point_kernel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

FieldVectors ObliqueField() { return ComputeFieldVectors(-12, 57, 25, 48000); }

// The derivative tags equal central differences of tag 0 with respect to the point position.
TEST(PointKernel, DerivativeTagsMatchCentralDifferences) {
  const FieldVectors f = ObliqueField();
  const double node[3] = {13.0, -7.0, 22.0};
  const double points[][3] = {{0, 0, 0}, {30, 5, -3}, {10, -9, 40}, {-4, 11, 18}};
  // The error of a central difference shrinks with h squared, so a small h keeps it well under the
  // 1e-6 relative tolerance used below.
  const double h = 1e-4;
  for (bool gravity : {false, true}) {
    for (const auto& p : points) {
      for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(testing::Message() << (gravity ? "gravity" : "magnetic") << " axis " << axis);
        double plus[3] = {p[0], p[1], p[2]}, minus[3] = {p[0], p[1], p[2]};
        plus[axis] += h;
        minus[axis] -= h;
        const double numeric = (PointSourceKernel(gravity, f, node[0], node[1], node[2], plus[0], plus[1], plus[2], 0) -
                                PointSourceKernel(gravity, f, node[0], node[1], node[2], minus[0], minus[1], minus[2], 0)) /
                               (2 * h);
        const double closed = PointSourceKernel(gravity, f, node[0], node[1], node[2], p[0], p[1], p[2], 1 + axis);
        // The 1e-12 floor stops the check from failing where a derivative is near zero and a
        // purely relative bound would allow almost nothing.
        EXPECT_NEAR(closed, numeric, 1e-6 * std::fabs(numeric) + 1e-12);
      }
    }
  }
}

TEST(PointKernel, ComponentsSumToTotalFieldAndVerticalFieldHasNoHorizontalTerms) {
  const FieldVectors f = ObliqueField();
  const double sum = MagneticPointKernel(f, 3, -4, 12, 5) + MagneticPointKernel(f, 3, -4, 12, 6) +
                     MagneticPointKernel(f, 3, -4, 12, 7);
  EXPECT_NEAR(sum, MagneticPointKernel(f, 3, -4, 12, 0), 1e-15);
  // For this field tags 5 and 6 come out exactly zero, so tag 7 alone must equal the total tag 0.
  const FieldVectors vertical = ComputeFieldVectors(0, 90, 0, 50000);
  EXPECT_EQ(MagneticPointKernel(vertical, 3, -4, 12, 5), 0.0);
  EXPECT_EQ(MagneticPointKernel(vertical, 3, -4, 12, 6), 0.0);
  EXPECT_EQ(MagneticPointKernel(vertical, 3, -4, 12, 0), MagneticPointKernel(vertical, 3, -4, 12, 7));
}

TEST(PointKernel, TagsWithoutSensitivity) {
  const FieldVectors f = ObliqueField();
  // Tags outside the kernel's set give zero, not an error. TagHasSensitivity reports the same per
  // field, and for gravity it rejects both 4 and 5.
  for (int tag : {4, 8, -1}) EXPECT_EQ(MagneticPointKernel(f, 3, -4, 12, tag), 0.0);
  EXPECT_FALSE(TagHasSensitivity(true, 4));
  EXPECT_FALSE(TagHasSensitivity(true, 5));
  EXPECT_FALSE(TagHasSensitivity(false, 4));
  EXPECT_TRUE(TagHasSensitivity(false, 7));
  EXPECT_FALSE(TagHasSensitivity(false, -1));
}

TEST(PointKernel, MinimumDistanceKeepsValuesFinite) {
  const FieldVectors f = ObliqueField();
  // Both the node itself and a point 0.05 away lie inside the 0.1 minimum, so both get the clamped
  // distance and the same value.
  EXPECT_EQ(GravityPointKernel(0, 0, 0, 0), -10.0);            // r clamped to 0.1
  EXPECT_EQ(GravityPointKernel(0, 0, 0.05, 0), -10.0);
  // The magnetic kernel also stays finite at zero distance. In the check below, with z = 0.005,
  // 0.01 squared = 1e-4 takes the place of r squared and 0.01 to the fifth = 1e-10 takes the place
  // of r to the fifth in the tag-7 expression.
  EXPECT_TRUE(std::isfinite(MagneticPointKernel(f, 0, 0, 0, 0)));
  // Inside the minimum distance the magnetic kernel divides by 0.01 m instead of r.
  EXPECT_DOUBLE_EQ(MagneticPointKernel(f, 0, 0, 0.005, 7), f.n * (3 * 0.005 * f.Nm * 0.005 - f.Nm * 1e-4) / 1e-10);
}

}  // namespace
}  // namespace engine
