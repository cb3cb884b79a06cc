/*
 * Tests the prism values for gravity and for magnetic tags on a rectangular box given as a closed
 * five-vertex polygon. Values are compared with stored reference numbers, and the magnetic
 * component tags must add up to the total. The helpers that orient and flatten the polygon and the
 * quadrant arctangent are checked too, along with finite results at points on the box's vertices,
 * edges and faces.
 */
#include "engine/prism_formulas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/tests/field_fixture.h"

namespace engine {
namespace {

using testing_support::ReferenceField;

// Builds the corners (x1, y1), (x2, y1), (x2, y2), (x1, y2) and repeats the first as a fifth
// vertex to close the polygon. Each vertex is stored y first, then x, then the shared top and
// bottom depths.
aszn Box(double x1, double x2, double y1, double y2, double top, double bottom) {
  aszn p;
  const double xs[5] = {x1, x2, x2, x1, x1}, ys[5] = {y1, y1, y2, y2, y1};
  for (int i = 0; i < 5; ++i) p[i] = {ys[i], xs[i], top, bottom};
  return p;
}

// Box x 10..30, y -5..25, depth 20..45. References from engine/tests/data/forward_reference.py:
// gravity by the Nagy closed form (equal to cubature), magnetic by Gauss-Legendre cubature
// (48^3 nodes) of the dipole kernel over the box.
TEST(PrismFormulas, RectangularBoxMatchesIndependentReferences) {
  struct Case {
    double x, y, z, gravity, magnetic;
  };
  // The points run from over the box to beside it and far off at (150, 150), so both near values
  // and small, decayed values are compared.
  const Case cases[] = {
      {0, 0, 0, 0.0520518847768, 2.34782647617},
      {20, 10, -10, 0.0547919002206, 1.17801865601},
      {35, -10, 5, 0.0550755894335, -0.230358110102},
      {150, 150, 0, 0.0004472061517, -0.00763902470706},
      {-40, 60, 30, 0.000522329293224, -0.118417774224},
  };
  const aszn box = Box(10, 30, -5, 25, 20, 45);
  const FieldVectors f = ReferenceField();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "point " << c.x << ", " << c.y << ", " << c.z);
    EXPECT_NEAR(GravityPrismValue(box, c.x, c.y, c.z), c.gravity, 1e-10 * std::fabs(c.gravity) + 1e-15);
    EXPECT_NEAR(MagneticPrismValue(f, box, c.x, c.y, c.z, 0), c.magnetic, 1e-9 * std::fabs(c.magnetic) + 1e-13);
  }
}

TEST(PrismFormulas, ComponentsAddUpToTotalField) {
  const aszn box = Box(10, 30, -5, 25, 20, 45);
  const FieldVectors f = ReferenceField();
  for (double x : {-20.0, 20.0, 60.0}) {
    const double sum = MagneticPrismValue(f, box, x, 3, -2, 5) + MagneticPrismValue(f, box, x, 3, -2, 6) +
                       MagneticPrismValue(f, box, x, 3, -2, 7);
    EXPECT_NEAR(sum, MagneticPrismValue(f, box, x, 3, -2, 0), 1e-12);
  }
  // Tag 4 and a negative tag give exactly zero for the magnetic prism value.
  EXPECT_EQ(MagneticPrismValue(f, box, 0, 0, 0, 4), 0.0);
  EXPECT_EQ(MagneticPrismValue(f, box, 0, 0, 0, -1), 0.0);
}

TEST(PrismFormulas, ValueDoesNotDependOnPolygonOrientation) {
  const FieldVectors f = ReferenceField();
  aszn forward = Box(10, 30, -5, 25, 20, 45);
  aszn reversed = forward;
  // Swapping vertices 1 and 3 reverses the direction of travel, while vertices 0 and 4 still close
  // the polygon.
  std::swap(reversed[1], reversed[3]);
  OrientPrismPolygon(forward);
  OrientPrismPolygon(reversed);
  EXPECT_NEAR(GravityPrismValue(reversed, 0, 0, 0), 0.0520518847768, 1e-12);
  EXPECT_NEAR(MagneticPrismValue(f, reversed, 0, 0, 0, 0), 2.34782647617, 1e-9);
  // Orienting the box, already in order, leaves its gravity value exactly unchanged.
  EXPECT_EQ(GravityPrismValue(forward, 0, 0, 0), GravityPrismValue(Box(10, 30, -5, 25, 20, 45), 0, 0, 0));
}

TEST(PrismFormulas, FlattenKeepsFlatCellsAndAveragesSlopingOnes) {
  aszn flat = Box(0, 10, 0, 10, 5, 15);
  const aszn before = flat;
  FlattenPrismPolygon(flat);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(flat[i].top, before[i].top);
    EXPECT_EQ(flat[i].bottom, before[i].bottom);
  }
  aszn sloping = Box(0, 10, 0, 10, 5, 15);
  // The tops over the four distinct corners become 5, 6, 6, 5, which average 22 / 4 = 5.5, and the
  // bottoms 15, 15, 15, 17 average 15.5. The closing vertex is left out of the mean but still
  // receives it.
  sloping[1].top = sloping[2].top = 6;  // top slopes along x
  sloping[3].bottom = 17;
  FlattenPrismPolygon(sloping);
  for (const szn& v : sloping) {
    EXPECT_DOUBLE_EQ(v.top, 5.5);
    EXPECT_DOUBLE_EQ(v.bottom, 15.5);
  }
}

TEST(PrismFormulas, DegenerateGeometryStaysFinite) {
  const aszn box = Box(10, 30, -5, 25, 20, 45);
  const FieldVectors f = ReferenceField();
  // Above a vertex, on an edge line seen end-on, and on the top face.
  const double points[][3] = {{10, -5, 0}, {0, -5, 0}, {20, -5, 10}, {20, 10, 20}};
  for (const auto& p : points) {
    EXPECT_TRUE(std::isfinite(GravityPrismValue(box, p[0], p[1], p[2])));
    EXPECT_TRUE(std::isfinite(MagneticPrismValue(f, box, p[0], p[1], p[2], 0)));
  }
  // Above a vertex the value stays close to the value a little beside it.
  EXPECT_NEAR(GravityPrismValue(box, 10, -5, 0), GravityPrismValue(box, 10 - 1e-4, -5 - 1e-4, 0), 1e-5 * 0.064);
}

TEST(PrismFormulas, ArcTanQuadrantCoversAllQuadrants) {
  const double pi = std::numbers::pi;
  // Each case agrees with std::atan2 taking the first argument as y: (0, -1) gives pi, and (0, 0)
  // gives 0 rather than failing.
  EXPECT_EQ(ArcTanQuadrant(0, 0), 0.0);
  EXPECT_EQ(ArcTanQuadrant(-1, 0), -pi / 2);
  EXPECT_EQ(ArcTanQuadrant(1, 0), pi / 2);
  EXPECT_EQ(ArcTanQuadrant(0, -1), pi);
  EXPECT_DOUBLE_EQ(ArcTanQuadrant(-1, -1), -3 * pi / 4);
  EXPECT_DOUBLE_EQ(ArcTanQuadrant(1, -1), 3 * pi / 4);
  EXPECT_DOUBLE_EQ(ArcTanQuadrant(1, 1), pi / 4);
}

}  // namespace
}  // namespace engine
