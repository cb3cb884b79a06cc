#include "engine/cell_integration.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/point_kernel.h"
#include "engine/tests/field_fixture.h"

namespace engine {
namespace {

using testing_support::ReferenceField;

// Corners of a cell over x1..x2, y1..y2 with depths tops[A][B] and bottoms[A][B].
CellCorners Cell(double x1, double x2, double y1, double y2, const double tops[2][2], const double bottoms[2][2]) {
  CellCorners c;
  for (int k = 0; k < 8; ++k) {
    const int A = k >> 2, B = (k >> 1) & 1, C = k & 1;
    c[k] = {A ? x2 : x1, B ? y2 : y1, C ? bottoms[A][B] : tops[A][B]};
  }
  return c;
}

CellCorners Box(double x1, double x2, double y1, double y2, double top, double bottom) {
  const double tops[2][2] = {{top, top}, {top, top}}, bottoms[2][2] = {{bottom, bottom}, {bottom, bottom}};
  return Cell(x1, x2, y1, y2, tops, bottoms);
}

struct Evaluation {
  std::vector<float> values;
  std::vector<int> routes;
};

// Entries of one cell at the given points (x, y, depth, tag).
Evaluation Evaluate(bool gravity, const CellCorners& corners, bool interior,
                    const std::vector<std::array<double, 4>>& pts, const FieldVectors& f = ReferenceField()) {
  const QuadratureTables tables = InitQuadratureTables(gravity);
  CellWork work;
  PrepareCell(work, 1, 1, 1, interior, gravity, corners);
  PrepareCellQuadrature(work, tables, corners);
  ForwardPoints points;
  for (const auto& p : pts) {
    points.PointX.push_back(p[0]);
    points.PointY.push_back(p[1]);
    points.PointDepth.push_back(p[2]);
    points.PointTag.push_back(static_cast<int>(p[3]));
  }
  Evaluation e;
  e.values.assign(pts.size(), 0.0f);
  CellIntegrator integrator(tables, f);
  integrator.AddCellSensitivities(work, points, points.PointDepth, false, e.values.data(), &e.routes);
  return e;
}

TEST(CellIntegration, FarFlatCellQuadratureMatchesPrism) {
  const CellCorners box = Box(10, 30, -5, 25, 20, 45);
  const Evaluation quad = Evaluate(true, box, true, {{150, 150, 0, 0}});
  const Evaluation prism = Evaluate(true, box, false, {{150, 150, 0, 0}});
  EXPECT_EQ(quad.routes[0], 332);
  EXPECT_EQ(prism.routes[0], kRoutePrism);
  // Nagy closed form 0.0004472061517 (forward_reference.py).
  EXPECT_NEAR(prism.values[0], 0.0004472061517, 1e-10);
  EXPECT_NEAR(quad.values[0], 0.0004472061517, 3e-4 * 0.0004472061517);
}

TEST(CellIntegration, RouteSwitchesAtDiagonalRatio) {
  // Diagonal 3 (cell 1 x 2 x 2); centre (0.5, 1, 11); distance 7.5 gives the ratio 0.4 exactly.
  const CellCorners c = Box(0, 1, 0, 2, 10, 12);
  const Evaluation e = Evaluate(true, c, true, {{0.5, 1, 3.5, 0}, {0.5, 1, 3.5001, 0}});
  EXPECT_NE(e.routes[0], kRoutePrism);
  EXPECT_EQ(e.routes[1], kRoutePrism);
  // Border cells take the prism route however far.
  EXPECT_EQ(Evaluate(true, c, false, {{5000, 0, 0, 0}}).routes[0], kRoutePrism);
}

// Both routes give the same quantity for every tag. At the switching distance itself a point may
// still go to the prism route when its rules disagree; at three times that distance every tag takes the
// quadrature. The magnetic product rule of orders 3 is accurate to about 1 % at the switch.
TEST(CellIntegration, RoutesAgreeAtSwitchingDistanceForEveryTag) {
  const CellCorners box = Box(10, 30, -5, 25, 20, 45);
  CellWork work;
  PrepareCell(work, 1, 1, 1, true, true, box);
  const double reach = work.CellDiagonal / 0.4;
  const double dirs[][3] = {{0.6, 0.48, -0.64}, {-0.8, 0, -0.6}, {0, 0.6, -0.8}};
  for (bool gravity : {true, false}) {
    const double tolerance = gravity ? 2e-3 : 1e-2;
    for (int tag : gravity ? std::vector<int>{0, 1, 2, 3} : std::vector<int>{0, 1, 2, 3, 5, 6, 7}) {
      for (const auto& d : dirs) {
        for (double scale : {1.0, 3.0}) {
          const std::array<double, 4> p = {work.CellCentreX + scale * reach * d[0], work.CellCentreY + scale * reach * d[1],
                                           work.CellCentreZ + scale * reach * d[2], double(tag)};
          const Evaluation quad = Evaluate(gravity, box, true, {p});
          const Evaluation prism = Evaluate(gravity, box, false, {p});
          SCOPED_TRACE(testing::Message() << (gravity ? "gravity" : "magnetic") << " tag " << tag << " dir " << d[0]
                                          << " scale " << scale);
          if (scale > 1) {
            EXPECT_NE(quad.routes[0], kRoutePrism);
          }
          EXPECT_NEAR(quad.values[0], prism.values[0], tolerance * std::fabs(prism.values[0]) + 1e-9);
        }
      }
    }
  }
}

// A cell whose top slopes by 1 m over 20 m, against Gauss-Legendre cubature (64^3) of the
// trilinear cell (forward_reference.py). The near-cell route evaluates one flat prism with the
// mean top, the far route integrates the trilinear cell itself.
TEST(CellIntegration, SlopingCellMatchesNumericalIntegration) {
  const double tops[2][2] = {{20, 20}, {21, 21}}, bottoms[2][2] = {{45, 45}, {45, 45}};
  const CellCorners cell = Cell(10, 30, -5, 25, tops, bottoms);
  struct Case {
    double x, y, z, gravity, magnetic;
  };
  const Case cases[] = {
      {20, 10, -10, 0.0529327111516, 1.11890585312},
      {80, 60, 0, 0.00527268518766, -0.117006491394},
      {150, 150, 0, 0.000441220615672, -0.00749804336653},
      {400, 0, 0, 5.77652015925e-05, -0.00072107470243},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "point " << c.x << ", " << c.y << ", " << c.z);
    for (bool interior : {false, true}) {
      const double g = Evaluate(true, cell, interior, {{c.x, c.y, c.z, 0}}).values[0];
      const double m = Evaluate(false, cell, interior, {{c.x, c.y, c.z, 0}}).values[0];
      EXPECT_NEAR(g, c.gravity, 3e-3 * std::fabs(c.gravity));
      EXPECT_NEAR(m, c.magnetic, 1.2e-2 * std::fabs(c.magnetic));
    }
  }
}

// A transposed node grid (ix along y, iy along x) reverses the cell polygon; the entries stay.
TEST(CellIntegration, TransposedNodeGridGivesTheSameEntries) {
  const CellCorners box = Box(10, 30, -5, 25, 20, 45);
  CellCorners transposed;
  for (int k = 0; k < 8; ++k) {
    const int A = k >> 2, B = (k >> 1) & 1, C = k & 1;
    transposed[4 * B + 2 * A + C] = box[k];
  }
  const std::vector<std::array<double, 4>> pts = {{0, 0, 0, 0}, {26, 10, -10, 1}, {150, 150, 0, 0}, {-200, 90, 0, 3}};
  for (bool gravity : {true, false})
    for (bool interior : {true, false}) {
      const Evaluation a = Evaluate(gravity, box, interior, pts);
      const Evaluation b = Evaluate(gravity, transposed, interior, pts);
      for (std::size_t p = 0; p < pts.size(); ++p) {
        EXPECT_GT(std::fabs(a.values[p]), 0.0f);
        EXPECT_NEAR(a.values[p], b.values[p], 1e-6 * std::fabs(a.values[p])) << "point " << p;
      }
    }
}

TEST(CellIntegration, GradientPassStoresLowerMinusUpper) {
  const CellCorners box = Box(10, 30, -5, 25, 20, 45);
  for (bool interior : {false, true}) {
    const QuadratureTables tables = InitQuadratureTables(true);
    CellWork work;
    PrepareCell(work, 1, 1, 1, interior, true, box);
    PrepareCellQuadrature(work, tables, box);
    ForwardPoints points;
    points.PointX = {150, 20};
    points.PointY = {150, 10};
    points.PointDepth = {-9, -9};
    points.UpperPointDepth = {-11, -11};
    points.PointTag = {0, 0};
    std::vector<float> row(2);
    CellIntegrator integrator(tables, ReferenceField());
    integrator.AddCellSensitivities(work, points, points.PointDepth, false, row.data());
    const std::vector<float> lower = row;
    integrator.AddCellSensitivities(work, points, points.UpperPointDepth, true, row.data());
    std::vector<float> upper(2);
    integrator.AddCellSensitivities(work, points, points.UpperPointDepth, false, upper.data());
    for (int p = 0; p < 2; ++p) EXPECT_NEAR(row[p], double(lower[p]) - upper[p], 1e-6 * std::fabs(lower[p]));
    EXPECT_GT(row[1], 0.0f);  // above the body the lower sensor sees more attraction
    EXPECT_LT(row[0], 0.0f);  // far to the side the attraction falls towards the body's depth
  }
}

TEST(CellIntegration, TagsWithoutSensitivityGiveZeroAndComponentsAddUp) {
  const CellCorners box = Box(10, 30, -5, 25, 20, 45);
  for (bool interior : {false, true}) {
    const Evaluation g = Evaluate(true, box, interior, {{200, 0, 0, 4}, {200, 0, 0, 5}, {20, 10, 0, 7}});
    for (float v : g.values) EXPECT_EQ(v, 0.0f);
    const Evaluation m = Evaluate(false, box, interior, {{200, 0, 0, 0}, {200, 0, 0, 5}, {200, 0, 0, 6}, {200, 0, 0, 7}, {200, 0, 0, 4}});
    EXPECT_NEAR(m.values[1] + m.values[2] + m.values[3], m.values[0], 1e-6 * std::fabs(m.values[0]));
    EXPECT_NE(m.values[3], 0.0f);
    EXPECT_EQ(m.values[4], 0.0f);
  }
}

// Many points in one call (lanes of several corners and tags) give the entries of single calls.
TEST(CellIntegration, LaneBatchesGiveSinglePointValues) {
  const CellCorners box = Box(10, 30, -5, 25, 20, 45);
  std::vector<std::array<double, 4>> pts;
  for (int i = 0; i < 150; ++i)
    pts.push_back({-300.0 + 4.1 * i, 200.0 - 2.7 * i, -1.0 - (i % 7), double(i % 3 == 2 ? 3 : i % 3)});
  for (bool gravity : {true, false}) {
    const Evaluation all = Evaluate(gravity, box, true, pts);
    for (std::size_t p = 0; p < pts.size(); ++p) {
      const Evaluation one = Evaluate(gravity, box, true, {pts[p]});
      ASSERT_EQ(all.routes[p], one.routes[0]) << "point " << p << " gravity " << gravity;
      ASSERT_EQ(all.values[p], one.values[0]) << "point " << p << " gravity " << gravity;
    }
  }
}

}  // namespace
}  // namespace engine
