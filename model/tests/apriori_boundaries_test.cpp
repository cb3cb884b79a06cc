#include "model/apriori_boundaries.h"

#include <gtest/gtest.h>

#include "model/blank_mask.h"
#include "model/survey_outline.h"

namespace pelvanor::model {
namespace {

// Nodes of 3 x 2 cells, 10 m square, three levels at z = 0, 5 + i, 20.
arararoffloat3dM Nodes() {
  arararoffloat3dM n(4, araroffloat3dM(3, aroffloat3dM(3)));
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) n[i][j][k] = {10.0 * i, 10.0 * j, k == 0 ? 0.0 : k == 1 ? 5.0 + i : 20.0, 0, 0};
  return n;
}

TEST(AprioriBoundaries, PointInBoundaryPolygonTable) {
  const arofcomplexM square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  struct Case {
    complexM p;
    bool inside;
  };
  for (const Case c : {Case{{5, 5}, true}, {{0, 0}, false}, {{10, 10}, false}, {{15, 5}, false}, {{5, -1}, false},
                       {{0.5, 9.5}, true}}) {
    SCOPED_TRACE(testing::Message() << c.p.re << "," << c.p.im);
    EXPECT_EQ(PointInBoundaryPolygon(c.p, square), c.inside);
  }
  EXPECT_FALSE(PointInBoundaryPolygon({1, 1}, {}));
}

TEST(AprioriBoundaries, LayerMaskCountsSamplesInside) {
  const arararoffloat3dM n = Nodes();
  // A vertical edge at x = 2.6 inside cell 0: samples at x = 2.5 lie left, 5 and 7.5 right of it;
  // the outline holds those right of it: 6 of 9 in cell (0, j). At x = 7.6 only 3 of 9 remain.
  ararofboolM mask;
  ASSERT_TRUE(BuildLayerMask(n, 1, {{2.6, -1}, {100, -1}, {100, 100}, {2.6, 100}}, mask));
  EXPECT_TRUE(mask[0][0]);
  ASSERT_TRUE(BuildLayerMask(n, 1, {{7.6, -1}, {100, -1}, {100, 100}, {7.6, 100}}, mask));
  EXPECT_FALSE(mask[0][0]);
  EXPECT_TRUE(mask[1][0]);
  // A corner cut: samples with x > 2.6 and y > 2.6 inside: 2 x 2 = 4 of 9 is false; 2 x 3 = 6 is true.
  ASSERT_TRUE(BuildLayerMask(n, 1, {{2.6, 2.6}, {100, 2.6}, {100, 100}, {2.6, 100}}, mask));
  EXPECT_FALSE(mask[0][0]);
  ASSERT_TRUE(BuildLayerMask(n, 1, {{2.6, 12.6}, {100, 12.6}, {100, -1}, {2.6, -1}}, mask));
  EXPECT_TRUE(mask[0][0]);
  // Fewer than 3 vertices leave the mask alone.
  const ararofboolM kept = mask;
  EXPECT_FALSE(BuildLayerMask(n, 1, {{0, 0}, {5, 5}}, mask));
  EXPECT_EQ(mask, kept);
}

TEST(AprioriBoundaries, WholePlaneMarksEveryCellAndDepthIsMeanDistance) {
  const arararoffloat3dM n = Nodes();
  const arofcomplexM ring = WholePlaneRing(n, 1);
  ASSERT_EQ(ring.size(), 11u);  // 4 + 2 + 3 + 2, ending on [0][0]
  EXPECT_EQ(ring.front().re, ring.back().re);
  EXPECT_EQ(ring.front().im, ring.back().im);
  ararofboolM mask;
  ASSERT_TRUE(BuildLayerMask(n, 1, ring, mask));
  for (const auto& row : mask)
    for (bool b : row) EXPECT_TRUE(b);
  EXPECT_DOUBLE_EQ(LayerDepth(n, 1), 6.5);  // mean of 5 + i over i = 0..3
  EXPECT_DOUBLE_EQ(LayerDepth(n, 2), 20);
}

TEST(AprioriBoundaries, PrepareAndCloseKeepOnlyOutlinedLevels) {
  const arararoffloat3dM n = Nodes();
  AprioriBoundaries b;
  PrepareBoundaries(n, b);
  ASSERT_EQ(b.BoundaryPolygons.size(), 3u);
  ASSERT_EQ(b.BoundaryMasks.size(), 3u);
  b.BoundaryPolygons[1] = WholePlaneRing(n, 1);
  PrepareBoundaries(n, b);
  EXPECT_EQ(b.BoundaryMasks[1].size(), 3u);
  EXPECT_EQ(b.BoundaryMasks[1][0].size(), 2u);
  EXPECT_EQ(BoundaryCellQuads(n, b).size(), 6u);  // level 1: 3 x 2 cells
  EXPECT_EQ(BoundaryCellQuads(n, b)[0][2].z, 6);   // node [1][1] at level 1
  b.BoundaryPolygons[1].clear();  // "Remove current boundary" keeps the mask until closing
  EXPECT_TRUE(BoundaryCellQuads(n, b).empty());
  DropMasksWithoutOutline(b);
  for (const auto& m : b.BoundaryMasks) EXPECT_TRUE(m.empty());
}

TEST(SurveyOutline, SquareWithInnerPointGivesTheClosedClockwiseSquare) {
  arofcomplexM outline{{9, 9}};
  ASSERT_TRUE(SurveyOutline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {4, 6}, {4.05, 6.05}}, outline));
  ASSERT_EQ(outline.size(), 5u);
  EXPECT_EQ(outline.front().re, 0);
  EXPECT_EQ(outline.front().re, outline.back().re);
  EXPECT_EQ(outline.front().im, outline.back().im);
  double area = 0;
  for (std::size_t i = 0; i + 3 < outline.size(); ++i)
    area += SignedTriangleArea(outline[i], outline[i + 1], outline[i + 2]);
  EXPECT_LE(area, 0);
  for (const complexM& p : outline) EXPECT_TRUE((p.re == 0 || p.re == 10) && (p.im == 0 || p.im == 10));
}

TEST(SurveyOutline, TooFewOrCollinearPointsLeaveTheOutline) {
  const arofcomplexM before{{1, 2}};
  for (const arofcomplexM& pts : {arofcomplexM{{0, 0}, {1, 1}}, arofcomplexM{{0, 0}, {0.01, 0.01}, {5, 5}},
                                  arofcomplexM{{0, 0}, {1, 1}, {2, 2}, {3, 3}}}) {
    arofcomplexM outline = before;
    EXPECT_FALSE(SurveyOutline(pts, outline));
    EXPECT_EQ(outline, before);
  }
  EXPECT_DOUBLE_EQ(SignedTriangleArea({0, 0}, {1, 0}, {0, 1}), 0.5);
}

}  // namespace
}  // namespace pelvanor::model
