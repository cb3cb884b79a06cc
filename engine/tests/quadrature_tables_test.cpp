/*
 * Checks the tables from InitQuadratureTables: the four rules integrate low-degree polynomials
 * exactly on [0, 1], and the vertical pair weights depend on the flag. It also checks that the
 * trilinear weights sum to one and land on mesh corners, and that the corner edge lists step
 * through the lattice.
 */
#include "engine/quadrature_tables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

TEST(QuadratureTables, RulesIntegratePolynomialsOnUnitInterval) {
  const QuadratureTables t = InitQuadratureTables(false);
  // This is the highest exact degree for each rule slot. A rule's weighted sum of the position to
  // the power k must equal the integral 1 / (k + 1); for example, k = 3 gives 0.25.
  const int exactUpTo[4] = {1, 1, 3, 5};
  for (int slot = 0; slot < 4; ++slot) {
    const QuadratureRule& r = t.Rules[slot];
    for (int k = 0; k <= exactUpTo[slot]; ++k) {
      double sum = 0;
      for (int i = 0; i < r.Count; ++i) sum += r.Weights[i] * std::pow(t.BasePositions[r.Positions[i]], k);
      EXPECT_NEAR(sum, 1.0 / (k + 1), 1e-12) << "slot " << slot << " power " << k;
    }
  }
}

TEST(QuadratureTables, FieldSpecificVerticalWeights) {
  EXPECT_EQ(InitQuadratureTables(true).VerticalPairWeights, (std::array<double, 2>{-1.0, 1.0}));
  EXPECT_EQ(InitQuadratureTables(false).VerticalPairWeights, (std::array<double, 2>{0.5, 0.5}));
}

TEST(QuadratureTables, TrilinearWeightsPartitionUnityAndHitCorners) {
  const QuadratureTables t = InitQuadratureTables(true);
  for (int n = 0; n < kBaseNodes; ++n) {
    double sum = 0;
    for (double w : t.TrilinearWeights[n]) sum += w;
    EXPECT_NEAR(sum, 1.0, 1e-15);
  }
  EXPECT_EQ(t.TrilinearWeights[0][0], 1.0);
  // Lattice nodes are numbered 25 a + 5 b + c, so node 124 is (4, 4, 4), the far corner, with all
  // its weight on corner 7.
  EXPECT_EQ(t.TrilinearWeights[124][7], 1.0);
  EXPECT_EQ(t.TrilinearWeights[20][2], 1.0);  // (a, b, c) = (0, 4, 0) is mesh node (ix, iy + 1, iz)
}

// The edges through each top corner, as lattice nodes in any order.
TEST(QuadratureTables, CornerEdgesRunAlongTheCellEdges) {
  const QuadratureTables t = InitQuadratureTables(false);
  const int xEdges[4][5] = {{0, 25, 50, 75, 100}, {20, 45, 70, 95, 120}, {100, 75, 50, 25, 0}, {120, 95, 70, 45, 20}};
  const int yEdges[4][5] = {{0, 5, 10, 15, 20}, {20, 15, 10, 5, 0}, {100, 105, 110, 115, 120}, {120, 115, 110, 105, 100}};
  const int zStart[4] = {0, 20, 100, 120};
  for (int q = 0; q < 4; ++q)
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(t.CornerLocalNodes[q][25 * i], xEdges[q][i]);
      EXPECT_EQ(t.CornerLocalNodes[q][5 * i], yEdges[q][i]);
      EXPECT_EQ(t.CornerLocalNodes[q][i], zStart[q] + i);
    }
}

}  // namespace
}  // namespace engine
