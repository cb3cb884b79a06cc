#include "mesh/mesh_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace pelvanor::mesh {
namespace {

TEST(PseudoInverse, MatchesNumpyPinv) {
  // Reference values: numpy.linalg.pinv of the same matrices.
  struct Case {
    ararofdoubleM a, expected;
  };
  for (const Case& c : {Case{{{1, 2}, {2, 4}}, {{0.04, 0.08}, {0.08, 0.16}}},  // rank 1
                        Case{{{3, 1}, {1, 2}}, {{0.4, -0.2}, {-0.2, 0.6}}},
                        Case{{{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}}}) {
    const ararofdoubleM p = PseudoInverse(c.a);
    ASSERT_EQ(p.size(), 2u);
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) EXPECT_NEAR(p[i][j], c.expected[i][j], 1e-14);
  }
  EXPECT_TRUE(PseudoInverse({}).empty());
  EXPECT_TRUE(PseudoInverse({{1, 2}}).empty());
}

TEST(MeshFrame, RoundTripAndCollapse) {
  EXPECT_EQ(SinCosTenths(900), (complexM{1, 0}));
  EXPECT_EQ(SinCosTenths(-900), (complexM{-1, 0}));
  EXPECT_EQ(SinCosTenths(2700 + 3600 * 5), (complexM{-1, 0}));
  EXPECT_NEAR(SinCosTenths(300).re, 0.5, 1e-15);
  // Directions 30 and 100 degrees: an oblique frame that maps back exactly.
  const MeshFrame frame = BasicMeshFrame(300, 1000);
  ASSERT_FALSE(frame.Collapsed());
  const complexM p{1234.5, -678.25};
  const complexM back = frame.FromFrame(frame.ToFrame(p));
  EXPECT_NEAR(back.re, p.re, 1e-9);
  EXPECT_NEAR(back.im, p.im, 1e-9);
  // u is constant along the first basic direction, v along the second.
  const complexM along1{std::cos(std::numbers::pi / 6), std::sin(std::numbers::pi / 6)};
  EXPECT_NEAR(frame.ToFrame(along1).re, frame.ToFrame({0, 0}).re, 1e-12);
  EXPECT_TRUE(BasicMeshFrame(300, 300).Collapsed());
  EXPECT_TRUE(BasicMeshFrame(300, 2100).Collapsed());
}

}  // namespace
}  // namespace pelvanor::mesh
