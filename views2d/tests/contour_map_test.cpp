#include "views2d/contour_map.h"

#include <gtest/gtest.h>

namespace pelvanor::views2d {
namespace {

TEST(ContourMapPoints, AddPointGrowsOnceAndTracksChangedCoordinates) {
  ContourMap map;
  ASSERT_EQ(map.Points.size(), 15001u);
  for (int i = 0; i < 15001; ++i) map.AddPoint("p", 0, i, 0, 1);
  EXPECT_EQ(map.Points.size(), 15101u);  // the highest index plus 100, once
  EXPECT_EQ(map.PointCount, 15002);
  EXPECT_TRUE(map.PointsChanged);

  // Refilling the same coordinates in the same order leaves the flag off; one change sets it.
  map.ClearPoints();
  for (int i = 0; i < 10; ++i) map.AddPoint("", 1, i, 0, 2.5);
  EXPECT_FALSE(map.PointsChanged);
  EXPECT_EQ(map.Points[3].label, "2.5");  // the value with FormatNumber(v, 0, 1)
  EXPECT_EQ(map.Points[3].flag, 1);
  EXPECT_EQ(map.Points[3].dataX, 2);
  map.ClearPoints();
  for (int i = 0; i < 10; ++i) map.AddPoint("", 0, i, i == 7 ? 0.5 : 0, 2.5);
  EXPECT_TRUE(map.PointsChanged);
}

}  // namespace
}  // namespace pelvanor::views2d
