// Whole-pipeline physics of the forward problem: matrix build plus response against physical
// closed forms.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/sensitivity_matrix.h"
#include "engine/tests/forward_fixture.h"

namespace engine {
namespace {

using testing_support::ConstantModel;
using testing_support::ForwardRig;
using testing_support::MeshFromAxes;
using testing_support::Point;

constexpr double kG = 0.0066732;

// A slab of density 1 and thickness 10 m whose padding ring reaches 1000 km: at its centre the
// attraction is the Bouguer value 2 pi G rho h = 0.041929 rho h mGal.
TEST(ForwardPhysics, BouguerSlabWithInfiniteBorders) {
  ForwardRig rig;
  EngineState& s = rig.state;
  s.ActiveField = 1;
  const std::vector<double> axis = {-1e6, 0, 10, 20, 30, 40, 50, 1e6};
  s.MeshNodes = MeshFromAxes(axis, axis, {0, 10, 20, 30});
  s.ModelValues[1] = ConstantModel(5, 5, 2, 0.0);
  for (auto& plane : s.ModelValues[1])
    for (auto& column : plane) column[0] = 2.0;  // rho = 2 in the top layer
  s.FieldPoints[1] = {Point(25, 25, -1), Point(5, 45, -0.5), Point(25, 25, -30)};
  ASSERT_TRUE(ComputeResponse(rig.context, true));
  for (const datapoint& p : s.FieldPoints[1]) EXPECT_NEAR(p.response, 0.041929 * 2 * 10, 2e-4);
  // Without the borders the 50 m wide interior block gives clearly less.
  ASSERT_TRUE(ComputeResponse(rig.context, false));
  EXPECT_LT(s.FieldPoints[1][0].response, 0.85 * 0.041929 * 2 * 10);
}

// The same slab magnetised by a vertical field gives almost nothing above its middle.
TEST(ForwardPhysics, WideMagnetisedSlabIsSilentAboveItsMiddle) {
  ForwardRig rig;
  EngineState& s = rig.state;
  s.ActiveField = 0;
  s.TaskSettings[2] = 50000;
  s.TaskSettings[5] = 90;
  const std::vector<double> axis = {-1e6, 0, 10, 20, 30, 40, 50, 1e6};
  s.MeshNodes = MeshFromAxes(axis, axis, {0, 10, 20, 30});
  s.ModelValues[0] = ConstantModel(5, 5, 2, 0.0);
  for (auto& plane : s.ModelValues[0])
    for (auto& column : plane) column[0] = 1.0;
  s.FieldPoints[0] = {Point(25, 25, -1)};
  ASSERT_TRUE(ComputeResponse(rig.context, true));
  // One 10 m cell alone gives about 2 at this distance; the slab cancels to a tiny fraction.
  EXPECT_NEAR(s.FieldPoints[0][0].response, 0.0, 1e-3);
}

struct CubeScene {
  ForwardRig rig;
  // One 10 m cube at depth 100..110 around (0, 0), as the interior cell of a 3 x 3 x 1 model.
  explicit CubeScene(int field) {
    EngineState& s = rig.state;
    s.ActiveField = field;
    s.MeshNodes = MeshFromAxes({-200, -15, -5, 5, 15, 200}, {-200, -15, -5, 5, 15, 200}, {100, 110, 300});
    s.ModelValues[field] = ConstantModel(3, 3, 1, 0.0);
    s.ModelValues[field][1][1][0] = 1.0;
  }
};

// A compact body far away acts as a point mass or a point dipole of the same volume. The adaptive
// quadrature accepts a rule when it agrees with the next to 5e-4, so far cells are good to about
// 1e-3.
TEST(ForwardPhysics, FarSmallBodyMatchesPointSource) {
  const double volume = 1000, cz = 105;
  const double points[][3] = {{300, 0, 0}, {-150, 220, -20}, {40, -90, 0}, {0, 0, -300}};
  {
    CubeScene scene(1);
    for (const auto& p : points) scene.rig.state.FieldPoints[1].push_back(Point(p[0], p[1], p[2]));
    ASSERT_TRUE(ComputeResponse(scene.rig.context, false));
    for (std::size_t i = 0; i < 4; ++i) {
      const double dx = -points[i][0], dy = -points[i][1], dz = cz - points[i][2];
      const double r = std::sqrt(dx * dx + dy * dy + dz * dz);
      const double expected = kG * volume * dz / (r * r * r);
      EXPECT_NEAR(scene.rig.state.FieldPoints[1][i].response, expected, 1e-3 * expected) << "point " << i;
    }
  }
  {
    CubeScene scene(0);
    EngineState& s = scene.rig.state;
    s.TaskSettings[1] = 20;
    s.TaskSettings[2] = 50000;
    s.TaskSettings[5] = 60;
    for (const auto& p : points) s.FieldPoints[0].push_back(Point(p[0], p[1], p[2]));
    ASSERT_TRUE(ComputeResponse(scene.rig.context, false));
    // Dipole of moment V F 1e-4 u along the field u: dT = u . (3 d (m . d) - m r^2) / r^5.
    const double inc = 60 * std::numbers::pi / 180, dec = 20 * std::numbers::pi / 180;
    const double u[3] = {std::cos(inc) * std::sin(dec), std::cos(inc) * std::cos(dec), std::sin(inc)};
    for (std::size_t i = 0; i < 4; ++i) {
      const double d[3] = {-points[i][0], -points[i][1], cz - points[i][2]};
      const double r2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
      const double ud = u[0] * d[0] + u[1] * d[1] + u[2] * d[2];
      const double expected = volume * 5 * (3 * ud * ud - r2) / std::pow(r2, 2.5);
      EXPECT_NEAR(s.FieldPoints[0][i].response, expected, 1e-3 * std::fabs(expected)) << "point " << i;
    }
  }
}

// Total-field anomaly of a susceptible cube in a field of inclination 45 degrees: in the northern
// hemisphere the positive lobe lies on the side the field comes from (south for D = 0), the
// negative lobe on the other; turning the declination turns the pattern, and turning the grid's y
// axis by the same angle gives back the original pattern on the grid.
TEST(ForwardPhysics, DipoleLobesFollowDeclinationAndGridAzimuth) {
  struct Case {
    double declination, azimuth;
    double dirX, dirY;  // unit vector on the grid towards which the negative lobe must lie
  };
  const Case cases[] = {{0, 0, 0, 1}, {90, 0, 1, 0}, {-90, 0, -1, 0}, {90, 90, 0, 1}, {180, 0, 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "D " << c.declination << " azimuth " << c.azimuth);
    CubeScene scene(0);
    EngineState& s = scene.rig.state;
    s.TaskSettings[1] = c.declination;
    s.TaskSettings[2] = 50000;
    s.TaskSettings[3] = c.azimuth;
    s.TaskSettings[5] = 45;
    // A line through the body along the expected axis, and the same line turned by 90 degrees.
    for (int i = -40; i <= 40; ++i) s.FieldPoints[0].push_back(Point(10.0 * i * c.dirX, 10.0 * i * c.dirY, 0));
    for (int i = -40; i <= 40; ++i) s.FieldPoints[0].push_back(Point(-10.0 * i * c.dirY, 10.0 * i * c.dirX, 0));
    ASSERT_TRUE(ComputeResponse(scene.rig.context, false));
    const tdata& pts = s.FieldPoints[0];
    auto byResponse = [](const datapoint& a, const datapoint& b) { return a.response < b.response; };
    const auto along = pts.begin(), across = pts.begin() + 81;
    const datapoint& high = *std::max_element(along, across, byResponse);
    const datapoint& low = *std::min_element(along, across, byResponse);
    EXPECT_LT(high.x * c.dirX + high.y * c.dirY, 0);  // positive lobe behind the body
    EXPECT_GT(low.x * c.dirX + low.y * c.dirY, 0);    // negative lobe ahead of it
    EXPECT_GT(high.response, 0);
    EXPECT_LT(low.response, 0);
    // Across the field direction the profile is symmetric.
    for (int i = 0; i < 81; ++i)
      EXPECT_NEAR(pts[81 + i].response, pts[81 + 80 - i].response, 1e-4 * std::fabs(high.response));
  }
}

}  // namespace
}  // namespace engine
