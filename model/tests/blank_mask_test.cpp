#include "model/blank_mask.h"

#include <gtest/gtest.h>

#include "model_test_util.h"

namespace pelvanor::model {
namespace {

// Nodes at x = 0, 10, .. 40 and y = 0, 20, 40, 60 (4 x 3 cells).
ModelState SmallModel() { return modeltest::MakeModel(4, 3, 2); }

ararofboolM MaskWhere(bool (*blanked)(int i, int j)) {
  ararofboolM m(5, arofboolM(4));
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 4; ++j) m[i][j] = blanked(i, j);
  return m;
}

TEST(BlankMask, ConcavePolygonBlanksTheNodesInItsNotch) {
  ModelState s = SmallModel();
  // A box around the grid with a notch cut in from the top over x = 20, y > 30.
  s.BlankingPolygon = {{-5, -5}, {45, -5}, {45, 65}, {25, 65}, {25, 30}, {15, 30}, {15, 65}, {-5, 65}};
  s.BlankingPolygonChecked = true;
  const ararofboolM mask = BuildBlankMask(s, s.ModelNodes, {});
  EXPECT_EQ(mask, MaskWhere([](int i, int j) { return i == 2 && j >= 2; }));
  EXPECT_EQ(s.PolygonMask[2][1], true);
  EXPECT_EQ(s.PolygonMask[2][2], false);
}

TEST(BlankMask, UncheckedPolygonFollowsTheData) {
  ModelState s = SmallModel();
  s.BlankingPolygon = {{-5, -5}, {45, -5}, {45, 65}, {-5, 65}};
  s.BlankingPolygonChecked = false;
  EXPECT_EQ(BuildBlankMask(s, s.ModelNodes, {}), MaskWhere([](int, int) { return true; }));
  // A point near node (3, 1) frees the 3 x 3 nodes around it; a point inside cell (0, 2) away
  // from every node frees the 4 x 4 nodes around that cell.
  const ararofboolM mask = BuildBlankMask(s, s.ModelNodes, {{30.5, 19.6}, {5, 50}});
  EXPECT_EQ(mask, MaskWhere([](int i, int j) {
              const bool nearNode = i >= 2 && i <= 4 && j <= 2;
              const bool aroundCell = i <= 2 && j >= 1;
              return !nearNode && !aroundCell;
            }));
}

TEST(BlankMask, PointInBoundaryPolygon) {
  const arofcomplexM closedSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  EXPECT_TRUE(PointInBoundaryPolygon({5, 5}, closedSquare));
  EXPECT_FALSE(PointInBoundaryPolygon({10, 10}, closedSquare));  // on a vertex: outside
  EXPECT_FALSE(PointInBoundaryPolygon({15, 5}, closedSquare));
  EXPECT_FALSE(PointInBoundaryPolygon({5, 5}, {}));
  ararofboolM untouched = {{true}};
  BuildPolygonMask(SmallModel().ModelNodes, {{0, 0}, {1, 1}}, untouched);
  EXPECT_EQ(untouched, (ararofboolM{{true}}));
}

}  // namespace
}  // namespace pelvanor::model
