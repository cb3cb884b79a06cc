/*
 * Checks the polygon drawn by mouse presses and the filter that keeps points inside it: left
 * presses add vertices, a right press closes the polygon once two vertices exist, and the closed
 * polygon then selects points.
 */
#include "data/data_filter.h"

#include <gtest/gtest.h>

namespace pelvanor::data {
namespace {

TEST(DataFilter, TwoLeftPressesAndARightPressMakeATriangle) {
  PolygonDrawing drawing;
  drawing.LeftPress({0, 0});
  EXPECT_FALSE(drawing.RightPress({5, 5}));  // one vertex: nothing
  EXPECT_EQ(drawing.RubberBand({1, 1}), (arofcomplexM{{0, 0}, {1, 1}}));
  drawing.LeftPress({10, 0});
  // With two vertices the rubber band runs from the last vertex through the cursor back to the
  // first, showing the closing edge.
  EXPECT_EQ(drawing.RubberBand({1, 1}), (arofcomplexM{{10, 0}, {1, 1}, {0, 0}}));
  ASSERT_TRUE(drawing.RightPress({0, 10}));
  // The right press adds its point as the third vertex, and the first vertex is repeated to close
  // the ring.
  EXPECT_EQ(drawing.Polygon(), (arofcomplexM{{0, 0}, {10, 0}, {0, 10}, {0, 0}}));
  drawing.LeftPress({50, 50});  // finished: presses do nothing
  EXPECT_FALSE(drawing.RightPress({60, 60}));
  EXPECT_TRUE(drawing.RubberBand({1, 1}).empty());
  EXPECT_EQ(drawing.Polygon().size(), 4u);

  tdata points = {NewObsPoint(1, 1), NewObsPoint(8, 8), NewObsPoint(2, 3), NewObsPoint(-1, 1)};
  // Of the four points only (1,1) and (2,3) lie inside the triangle, and they keep their order.
  EXPECT_TRUE(KeepPointsInPolygon(points, drawing.Polygon()));
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0][kSlotX], 1);
  EXPECT_EQ(points[1][kSlotX], 2);

  drawing.Remove();
  EXPECT_FALSE(drawing.Finished());
  EXPECT_TRUE(drawing.Vertices().empty());
  EXPECT_FALSE(KeepPointsInPolygon(points, {{0, 0}, {1, 1}}));  // fewer than 3 vertices keep all
  EXPECT_EQ(points.size(), 2u);
}

}  // namespace
}  // namespace pelvanor::data
