/*
 * Tests the plane helpers: the crossing-number point-in-polygon test, the inverse and derivatives
 * of the bilinear quadrilateral map, and value interpolation over a node grid. Position is the
 * forward bilinear map that the inverse and derivative tests are checked against. The
 * interpolation test builds a skewed grid in which both position and height are bilinear in the
 * grid indices, so exact answers are known.
 */
#include "mesh/plane_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace pelvanor::mesh {
namespace {

TEST(PointInPolygon, CrossingNumberCases) {
  const arofcomplexM square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // An L shape: the notch (5..10, 5..10) is outside.
  const arofcomplexM ell{{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}};
  struct Case {
    std::string name;
    const arofcomplexM* polygon;
    complexM point;
    bool inside;
  };
  const arofcomplexM empty;
  // Points on the left and bottom edges count as inside and points on the right and top edges as
  // outside, so a point on an edge shared by two cells falls in exactly one.
  const Case cases[] = {
      {"centre", &square, {5, 5}, true},
      {"left of it", &square, {-1, 5}, false},
      {"above it", &square, {5, 11}, false},
      {"on the left edge", &square, {0, 5}, true},
      {"on the right edge", &square, {10, 5}, false},
      {"on the bottom edge", &square, {5, 0}, true},
      {"on the top edge", &square, {5, 10}, false},
      {"in the L's arm", &ell, {2, 8}, true},
      {"in the L's notch", &ell, {8, 8}, false},
      {"empty polygon", &empty, {0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PointInPolygon(c.point, *c.polygon), c.inside);
  }
}

// A quadrilateral that is not a parallelogram, so the map is truly bilinear.
const QuadCorners kQuad{complexM{0, 0}, complexM{10, 1}, complexM{12, 9}, complexM{-1, 7}};

// The weights of corners 0 to 3 belong to local positions (0,0), (1,0), (1,1) and (0,1);
// InvertBilinear must return its weights in the same order.
complexM Position(const QuadCorners& c, double u, double v) {
  const double w[4] = {(1 - u) * (1 - v), u * (1 - v), u * v, (1 - u) * v};
  complexM p;
  for (int k = 0; k < 4; ++k) {
    p.re += w[k] * c[k].re;
    p.im += w[k] * c[k].im;
  }
  return p;
}

TEST(InvertBilinear, RecoversLocalCoordinates) {
  for (auto [u, v] :
       {std::pair{0.5, 0.5}, {0.1, 0.9}, {0.95, 0.05}, {0.0, 0.0}, {1.0, 1.0}, {0.3, 0.7}}) {
    SCOPED_TRACE(std::to_string(u) + ", " + std::to_string(v));
    // Corners (u, v) = (0, 0) and (1, 1) are included, so the inverse must also hold on the
    // quadrilateral's boundary.
    const std::array<double, 4> w = InvertBilinear(kQuad, Position(kQuad, u, v));
    EXPECT_NEAR(w[0], (1 - u) * (1 - v), 1e-9);
    EXPECT_NEAR(w[1], u * (1 - v), 1e-9);
    EXPECT_NEAR(w[2], u * v, 1e-9);
    EXPECT_NEAR(w[3], (1 - u) * v, 1e-9);
  }
}

TEST(InvertBilinear, DegenerateQuadrilateralGivesFiniteWeights) {
  const QuadCorners flat{complexM{0, 0}, complexM{1, 0}, complexM{2, 0}, complexM{3, 0}};
  // All four corners are collinear, so the map has no inverse; only finite weights are required.
  for (double w : InvertBilinear(flat, complexM{1, 0})) EXPECT_TRUE(std::isfinite(w));
}

TEST(BilinearShape, DerivativesMatchDifferences) {
  const double u = 0.3, v = 0.6, h = 1e-6;
  double xu, yu, xv, yv;
  // Selector 1 gives the derivatives by u and selector 2 the derivatives by v.
  BilinearShape(1, u, v, kQuad, xu, yu);
  BilinearShape(2, u, v, kQuad, xv, yv);
  const complexM a = Position(kQuad, u + h, v), b = Position(kQuad, u - h, v);
  const complexM c = Position(kQuad, u, v + h), d = Position(kQuad, u, v - h);
  // A central difference is exact for a map that is linear in each variable, so the 1e-6 tolerance
  // only has to absorb rounding.
  EXPECT_NEAR(xu, (a.re - b.re) / (2 * h), 1e-6);
  EXPECT_NEAR(yu, (a.im - b.im) / (2 * h), 1e-6);
  EXPECT_NEAR(xv, (c.re - d.re) / (2 * h), 1e-6);
  EXPECT_NEAR(yv, (c.im - d.im) / (2 * h), 1e-6);
}

TEST(InterpolateGridValue, ExactNodeBilinearCellAndNearestNode) {
  // A skewed 4 x 3 node grid; the height is a bilinear function of the grid indices, so inside
  // a cell it is bilinear in the cell's local coordinates.
  auto nodeX = [](double i, double j) { return 100 * i + 20 * j + 3 * i * j; };
  auto nodeY = [](double i, double j) { return 10 * i + 80 * j; };
  auto height = [](double i, double j) { return -50 + 7 * i - 4 * j + 2 * i * j; };
  // Each column holds a single node whose z carries the height being interpolated.
  arararoffloat3dM nodes(4, std::vector<std::vector<float3d>>(3));
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j)
      nodes[i][j] = {float3d{nodeX(i, j), nodeY(i, j), height(i, j), 0, 0}};

  // Node (2, 1) lies at (223, 90) with height −36. A point 5e-5 from it must return exactly −36,
  // not a bilinear value a few millionths away, so a point this close to a node is taken as the
  // node.
  EXPECT_DOUBLE_EQ(InterpolateGridValue(nodes, nodeX(2, 1) + 5e-5, nodeY(2, 1)), height(2, 1));

  for (auto [i, j, u, v] :
       {std::array{0.0, 0.0, 0.5, 0.5}, {2.0, 1.0, 0.2, 0.7}, {1.0, 0.0, 0.9, 0.1}}) {
    SCOPED_TRACE(std::to_string(i) + ", " + std::to_string(j));
    // Corners run (i, j), (i+1, j), (i+1, j+1), (i, j+1), matching the weight order of Position.
    const QuadCorners q{complexM{nodeX(i, j), nodeY(i, j)},
                        complexM{nodeX(i + 1, j), nodeY(i + 1, j)},
                        complexM{nodeX(i + 1, j + 1), nodeY(i + 1, j + 1)},
                        complexM{nodeX(i, j + 1), nodeY(i, j + 1)}};
    const complexM p = Position(q, u, v);
    // Because nodeX and nodeY are bilinear in i and j, the point at local (u, v) is grid position
    // (i + u, j + v), where the height is known exactly.
    EXPECT_NEAR(InterpolateGridValue(nodes, p.re, p.im), height(i + u, j + v), 1e-9);
  }

  // Points far outside the grid take the height of the nearest corner node: −50 at (0, 0) and −25
  // at (3, 2).
  EXPECT_DOUBLE_EQ(InterpolateGridValue(nodes, -500, -500), height(0, 0));
  EXPECT_DOUBLE_EQ(InterpolateGridValue(nodes, 5000, 5000), height(3, 2));
  // An empty grid gives 0.
  EXPECT_EQ(InterpolateGridValue({}, 1, 1), 0);
}

}  // namespace
}  // namespace pelvanor::mesh
