#include "mesh/mesh_autocorrect.h"

#include <gtest/gtest.h>

namespace pelvanor::mesh {
namespace {

// A 5 x 5 frame mesh, 10 m cells, with the frame equal to the survey coordinates (u = x, v = y).
ararofcomplexM Grid() {
  ararofcomplexM nodes(5, arofcomplexM(5));
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) nodes[i][j] = {10.0 * i, 10.0 * j};
  return nodes;
}

MeshState OneStation(double x, double y) {
  MeshState state;
  state.BasicDirection1 = -900;  // a1 = 0: u = x
  state.BasicDirection2 = 0;     // a2 = 0: v = y
  MeshStation s;
  s.x = s.wx = x;
  s.y = s.wy = y;
  state.MeshStations.push_back(s);
  return state;
}

TEST(AutocorrectMesh, StationWithinATenthIsSnappedAndItsLinesStraightened) {
  MeshState state = OneStation(21, 20);
  ararofcomplexM nodes = Grid();
  AutocorrectMesh(state, nodes, AutocorrectMode::Frame);
  ararofcomplexM expected = Grid();
  expected[2][2] = {21, 20};
  // The second-index line through the snapped node runs straight to its end nodes (20, 0) and
  // (20, 40); along the first index the y of the line stays 20.
  expected[2][1] = {20.5, 10};
  expected[2][3] = {20.5, 30};
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) {
      EXPECT_NEAR(nodes[i][j].re, expected[i][j].re, 1e-12) << i << " " << j;
      EXPECT_NEAR(nodes[i][j].im, expected[i][j].im, 1e-12) << i << " " << j;
    }
}

TEST(AutocorrectMesh, StationAtAQuarterIsLeftAlone) {
  MeshState state = OneStation(22.5, 20);
  ararofcomplexM nodes = Grid();
  AutocorrectMesh(state, nodes, AutocorrectMode::Frame);
  EXPECT_EQ(nodes, Grid());
}

TEST(AutocorrectMesh, TwoSnappedNodesPutTheNodesBetweenOnTheirSegment) {
  MeshState state = OneStation(1, 10);
  MeshStation s;
  s.x = s.wx = 31;
  s.y = s.wy = 10;
  state.MeshStations.push_back(s);
  ararofcomplexM nodes = Grid();
  AutocorrectMesh(state, nodes, AutocorrectMode::Survey);
  EXPECT_EQ(nodes[0][1], (complexM{1, 10}));
  EXPECT_EQ(nodes[3][1], (complexM{31, 10}));
  // Between them along the first index only y is interpolated (it stays 10); x keeps its value.
  EXPECT_EQ(nodes[1][1], (complexM{10, 10}));
  EXPECT_EQ(nodes[2][1], (complexM{20, 10}));
  // Mode 1 leaves the stations' frame coordinates in x, y.
  EXPECT_EQ(state.MeshStations[1].x, 31);
}

}  // namespace
}  // namespace pelvanor::mesh
