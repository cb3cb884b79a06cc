#include "engine/field_direction.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

TEST(FieldDirection, AxesFollowEastingNorthingDepth) {
  struct Case {
    double declination, inclination, azimuth, l, m, n;
  };
  const Case cases[] = {
      {0, 90, 0, 0, 0, 1},      // vertical field: l = m = 0 exactly
      {0, 0, 0, 0, 1, 0},       // horizontal, pointing north = +y
      {90, 0, 0, 1, 0, 0},      // pointing east = +x
      {90, 0, 90, 0, 1, 0},     // grid y axis turned east: the field lies along y
      {0, -90, 0, 0, 0, -1},    // southern magnetic pole
  };
  for (const Case& c : cases) {
    const FieldVectors f = ComputeFieldVectors(c.declination, c.inclination, c.azimuth, 50000);
    SCOPED_TRACE(testing::Message() << "D " << c.declination << " I " << c.inclination << " az " << c.azimuth);
    EXPECT_EQ(f.l, c.l);
    EXPECT_EQ(f.m, c.m);
    EXPECT_EQ(f.n, c.n);
    EXPECT_EQ(f.Lm, 5 * c.l);
    EXPECT_EQ(f.Mm, 5 * c.m);
    EXPECT_EQ(f.Nm, 5 * c.n);
  }
}

TEST(FieldDirection, SettingsEntries) {
  std::vector<double> settings(25, 0.0);
  settings[1] = 30;     // declination
  settings[2] = 40000;  // strength
  settings[3] = 10;     // y azimuth
  settings[5] = 60;     // inclination
  const FieldVectors a = FieldVectorsFromSettings(settings);
  const FieldVectors b = ComputeFieldVectors(30, 60, 10, 40000);
  EXPECT_EQ(a.l, b.l);
  EXPECT_EQ(a.m, b.m);
  EXPECT_EQ(a.Nm, b.Nm);
  EXPECT_NEAR(a.l, 0.5 * std::sin(20 * 3.14159265358979323846 / 180), 1e-15);
}

}  // namespace
}  // namespace engine
