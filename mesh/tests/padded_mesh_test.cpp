#include "mesh/padded_mesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pelvanor::mesh {
namespace {

// Axis-parallel mesh, x = 0, 10, 20 along the first index and y = 0, 10 along the second.
ararofcomplexM SmallMesh() {
  ararofcomplexM mesh(3, arofcomplexM(2));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) mesh[i][j] = {10.0 * i, 10.0 * j};
  return mesh;
}

arofdoubleM ObsSettingsWith(double infinity) {
  arofdoubleM s(25, MissingValue);
  s[17] = infinity;
  return s;
}

TEST(PaddingWidthSum, GrowsByGrowthToThePowerOnePointOne) {
  const double q = std::pow(1.1, 1.1);
  EXPECT_EQ(PaddingWidthSum(0, 5000, 1.1), 0);
  EXPECT_EQ(PaddingWidthSum(-2, 5000, 1.1), 0);
  EXPECT_NEAR(PaddingWidthSum(1, 5000, 1.1), 5552.7, 0.05);
  EXPECT_NEAR(PaddingWidthSum(3, 100, 1.1), 100 * (q + q * q + q * q * q), 1e-9);
}

TEST(PaddedXYMesh, AxisParallelMeshPadsToLargerRectangle) {
  // Basic directions 0 and 90 degrees.
  const double s1 = 5000 * std::pow(1.1, 1.1);
  const double s2 = s1 + 5000 * std::pow(1.1, 2.2);
  ararofcomplexM padded;
  std::string error;
  ASSERT_TRUE(BuildPaddedXYMesh(2, 1.1, SmallMesh(), 0, 900, ObsSettingsWith(5000), padded, error)) << error;
  const arofdoubleM xs{-s2, -s1, 0, 10, 20, 20 + s1, 20 + s2};
  const arofdoubleM ys{-s2, -s1, 0, 10, 10 + s1, 10 + s2};
  ASSERT_EQ(padded.size(), xs.size());
  for (std::size_t a = 0; a < xs.size(); ++a) {
    ASSERT_EQ(padded[a].size(), ys.size());
    for (std::size_t b = 0; b < ys.size(); ++b) {
      EXPECT_NEAR(padded[a][b].re, xs[a], 1e-8) << a << " " << b;
      EXPECT_NEAR(padded[a][b].im, ys[b], 1e-8) << a << " " << b;
    }
  }
}

// Bent edges: nodes [0][1] and [1][0] of a 3 x 3 axis-parallel mesh lie 4 m outside their edges.
// With three padding rows, row n keeps (P - n) / P of the bend (n = 1: 8/3 m, n = 2: 4/3 m) and
// the outermost row is straight; measured against the padding node of the straight neighbour
// [0][0], so the mean edge line and the widths cancel.
TEST(PaddedXYMesh, PaddingRowsBlendABentEdgeIntoAStraightLine) {
  ararofcomplexM mesh(3, arofcomplexM(3));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) mesh[i][j] = {10.0 * i, 10.0 * j};
  mesh[0][1].re = -4;
  mesh[1][0].im = -4;
  const int P = 3;
  ararofcomplexM padded;
  std::string error;
  ASSERT_TRUE(BuildPaddedXYMesh(P, 1.1, mesh, 0, 900, ObsSettingsWith(5000), padded, error)) << error;
  for (int n = 1; n <= P; ++n) {
    SCOPED_TRACE(n);
    const complexM bentI = padded[P - n][P + 1], straightI = padded[P - n][P];
    EXPECT_NEAR(bentI.re - straightI.re, -4.0 * (P - n) / P, 1e-9);
    EXPECT_NEAR(bentI.im, 10.0, 1e-9);
    const complexM bentJ = padded[P + 1][P - n], straightJ = padded[P][P - n];
    EXPECT_NEAR(bentJ.im - straightJ.im, -4.0 * (P - n) / P, 1e-9);
    EXPECT_NEAR(bentJ.re, 10.0, 1e-9);
  }
}

TEST(PaddedXYMesh, FirstWidthFallsBackToTheDiagonal) {
  const double diagonal = std::hypot(20, 10);
  for (const arofdoubleM& settings :
       {ObsSettingsWith(1), ObsSettingsWith(1e6), ObsSettingsWith(MissingValue), arofdoubleM(17, 5000.0)}) {
    EXPECT_DOUBLE_EQ(FirstPaddingWidth(SmallMesh(), settings), diagonal);
    ararofcomplexM padded;
    std::string error;
    ASSERT_TRUE(BuildPaddedXYMesh(1, 1.1, SmallMesh(), 0, 900, settings, padded, error));
    EXPECT_NEAR(padded[0][1].re, -diagonal * std::pow(1.1, 1.1), 1e-9);
  }
}

TEST(PaddedXYMesh, NoPaddingCopiesTheMesh) {
  ararofcomplexM padded;
  std::string error;
  ASSERT_TRUE(BuildPaddedXYMesh(0, 1.1, SmallMesh(), 300, 1200, {}, padded, error));
  ASSERT_EQ(padded.size(), 3u);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) {
      EXPECT_NEAR(padded[i][j].re, SmallMesh()[i][j].re, 1e-12);
      EXPECT_NEAR(padded[i][j].im, SmallMesh()[i][j].im, 1e-12);
    }
}

TEST(PaddedXYMesh, DegenerateInputsEndWithAnError) {
  ararofcomplexM padded{{{1, 1}}};
  const ararofcomplexM before = padded;
  std::string error;
  // Equal and parallel basic directions.
  EXPECT_FALSE(BuildPaddedXYMesh(1, 1.1, SmallMesh(), 0, 0, {}, padded, error));
  EXPECT_NE(error.find("parallel"), std::string::npos);
  EXPECT_FALSE(BuildPaddedXYMesh(1, 1.1, SmallMesh(), 300, 2100, {}, padded, error));
  // Too few rows, a ragged mesh, a collapsed mesh.
  EXPECT_FALSE(BuildPaddedXYMesh(1, 1.1, {{{0, 0}, {0, 1}}}, 0, 900, {}, padded, error));
  ararofcomplexM ragged = SmallMesh();
  ragged[1].pop_back();
  EXPECT_FALSE(BuildPaddedXYMesh(1, 1.1, ragged, 0, 900, {}, padded, error));
  EXPECT_FALSE(BuildPaddedXYMesh(1, 1.1, ararofcomplexM(2, arofcomplexM(2)), 0, 900, {}, padded, error));
  EXPECT_EQ(padded, before);
}

}  // namespace
}  // namespace pelvanor::mesh
