#include "mesh/mesh_box.h"

#include <gtest/gtest.h>

namespace pelvanor::mesh {
namespace {

TEST(MeshBox, FacesCoverTheSixSidesOfTheNodeBox) {
  // 3 x 2 XY nodes (2 x 1 cells), 4 depth rows (3 layers), depth k * 10 + i.
  ararofcomplexM xy(3, arofcomplexM(2));
  arararofdoubleM depths(3, ararofdoubleM(2, arofdoubleM(4)));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) {
      xy[i][j] = {100.0 * i, 50.0 * j};
      for (int k = 0; k < 4; ++k) depths[i][j][k] = 10.0 * k + i;
    }
  const arararoffloat3dM grid = MeshNodeGrid(xy, depths);
  ASSERT_EQ(grid.size(), 3u);
  EXPECT_EQ(grid[2][1][3].z, 32);
  EXPECT_EQ(grid[2][1][3].x, 200);
  const auto faces = MeshBoxFaces(grid);
  // top and bottom 2 x 2 cells, front and back 2 x 2 x 3, left and right 2 x 1 x 3.
  ASSERT_EQ(faces.size(), 2u * 2 + 2u * 2 * 3 + 2u * 1 * 3);
  EXPECT_EQ(faces[0][2].x, 100);
  EXPECT_EQ(faces[2][0].z, 30);                                   // the first bottom cell
  EXPECT_EQ(faces.back()[2].z, 32);                               // the right side, deepest corner
  EXPECT_TRUE(MeshNodeGrid(xy, arararofdoubleM(2)).empty());      // depths of another mesh
}

}  // namespace
}  // namespace pelvanor::mesh
