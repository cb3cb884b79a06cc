/*
 * Checks the 3D view state helpers: the start values Init3DView sets, how FitAxesToMesh fits the
 * axes and a data map to a node mesh or leaves both alone for an empty one, and how
 * ComputeIsosurfaceValues spaces the three isosurface values linearly or logarithmically over
 * IsosurfaceRange.
 */
#include "view3d/view3d_state.h"

#include <cmath>

#include <gtest/gtest.h>

#include "view3d/node_values.h"

namespace pelvanor {
namespace {

TEST(View3DState, StartValuesAfterInit3DView) {
  View3DState s;
  // A polygon put in before Init3DView shows that the call empties the isosurface polygons rather
  // than keeping them.
  s.IsosurfacePolygons[1].push_back(artpoint3d(3));
  Init3DView(s);
  EXPECT_EQ(s.View3DMode, 0);
  EXPECT_FALSE(s.SmoothColors);
  EXPECT_DOUBLE_EQ(s.CellSizeFraction, 0.5);
  EXPECT_EQ(s.IsosurfaceEnabled, (std::array<bool, 3>{true, false, false}));
  EXPECT_EQ(s.IsosurfacePercent, (std::array<double, 3>{25, 50, 75}));
  EXPECT_TRUE(s.IsosurfacePolygons[1].empty());
  EXPECT_TRUE(s.ShowCuttingPlane && s.MultiSlideAutomatic);
  EXPECT_TRUE(s.ResetCanvasCaches);
  EXPECT_EQ(s.DefaultOpacity, 50);
  // Every point of both tables sits at value 0 with opacity 50: every value gets 0.5.
  for (int p = 0; p < 2; ++p) {
    ASSERT_EQ(s.OpacityTable[p].size(), 20u);
    for (double v : {-1e6, 0.0, 3.0, 1e6}) EXPECT_DOUBLE_EQ(ValueOpacity(s, p, v), 0.5);
  }
}

TEST(View3DState, FitAxesToMeshSetsAxesExtentAndDataMap) {
  arararoffloat3dM nodes(2, araroffloat3dM(2, aroffloat3dM(2)));
  // x falls from 1000 to 0 as i rises while y runs -50..50 and z 0..400, so the expected extent is
  // each axis's sorted minimum and maximum, whatever the node order.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) nodes[i][j][k] = float3d{1000.0 * (1 - i), -50.0 + 100 * j, 400.0 * k, 0, 0};
  View3DState s;
  DataMapAxes map;
  ASSERT_TRUE(FitAxesToMesh(s, nodes, &map));
  EXPECT_EQ(s.ModelExtent, (std::array<double, 6>{0, 1000, -50, 50, 0, 400}));
  EXPECT_DOUBLE_EQ(s.Axes.BottomMin, 0);
  EXPECT_DOUBLE_EQ(s.Axes.BottomMax, 1000);
  EXPECT_DOUBLE_EQ(s.Axes.DepthMin, -50);
  EXPECT_DOUBLE_EQ(s.Axes.DepthMax, 50);
  EXPECT_DOUBLE_EQ(s.Axes.LeftMin, 0);
  EXPECT_DOUBLE_EQ(s.Axes.LeftMax, 400);
  // Fitting turns the map's Automatic off; its left axis takes the y range (-50..50) and its
  // bottom axis the x range (0..1000).
  EXPECT_FALSE(map.Automatic);
  EXPECT_DOUBLE_EQ(map.LeftMin, -50);
  EXPECT_DOUBLE_EQ(map.LeftMax, 50);
  EXPECT_DOUBLE_EQ(map.BottomMin, 0);
  EXPECT_DOUBLE_EQ(map.BottomMax, 1000);
}

TEST(View3DState, FitAxesToEmptyMeshChangesNothing) {
  View3DState s;
  s.Axes.BottomMax = 7;
  DataMapAxes map;
  // An empty mesh gives false and leaves the axes (BottomMax stays 7) and the map (still
  // automatic) as they were.
  EXPECT_FALSE(FitAxesToMesh(s, {}, &map));
  EXPECT_DOUBLE_EQ(s.Axes.BottomMax, 7);
  EXPECT_TRUE(map.Automatic);
}

TEST(View3DState, IsosurfaceValuesLinearLogAndNonPositiveLog) {
  View3DState s;
  s.IsosurfaceRange = {0, 100};
  ComputeIsosurfaceValues(s, false);
  // Linear: the 25, 50 and 75 percents of 0..100 are 25, 50 and 75.
  EXPECT_EQ(s.IsosurfaceValues, (std::array<double, 3>{25, 50, 75}));
  s.IsosurfaceRange = {1, 100};
  ComputeIsosurfaceValues(s, true);
  // Log: 1..100 spans exponents 0..2, so 25 % is 10^0.5, 50 % is 10 and 75 % is 10^1.5.
  EXPECT_NEAR(s.IsosurfaceValues[0], std::pow(10, 0.5), 1e-12);
  EXPECT_NEAR(s.IsosurfaceValues[1], 10, 1e-12);
  EXPECT_NEAR(s.IsosurfaceValues[2], std::pow(10, 1.5), 1e-12);
  s.IsosurfaceRange = {-100, 100};
  ComputeIsosurfaceValues(s, true);  // not positive: the linear rule, finite values
  EXPECT_EQ(s.IsosurfaceValues, (std::array<double, 3>{-50, 0, 50}));
}

}  // namespace
}  // namespace pelvanor
