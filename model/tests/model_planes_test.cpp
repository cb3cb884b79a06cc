/*
 * Checks the plane helpers that cut a 2-D slice out of a 3-D cell array and write it back, along
 * with coordinate and blank-mask slices and the array rebuild, depth-range and transpose helpers.
 * Kind 0 is an XZ plane at fixed j with nx rows and nz columns, kind 1 a YZ plane at fixed i with
 * ny x nz, and kind 2 an XY plane at fixed k with nx x ny. In MakeModel models, parameter 0 cells
 * hold 100 i + 10 j + k, so any value read back identifies its own cell.
 */
#include "model/model_planes.h"

#include <gtest/gtest.h>

#include "model/model_arrays.h"
#include "model_test_util.h"

namespace pelvanor::model {
namespace {

using modeltest::MakeMesh;
using modeltest::MakeModel;

// Three distinct sizes make a plane of the wrong kind also the wrong shape.
constexpr int nx = 3, ny = 4, nz = 5;

TEST(ModelPlanes, EveryPlaneCutAndWrittenBackLeavesTheModelUnchanged) {
  const ModelState original = MakeModel(nx, ny, nz);
  ModelState s = original;
  for (int kind = 0; kind <= 2; ++kind) {
    const int count = kind == 0 ? ny : kind == 1 ? nx : nz;
    for (int index = 0; index < count; ++index) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " index " << index);
      ararofdoubleM values;
      ararofcomplexM limits;
      ExtractPlaneValues(kind, index, s.CellValues[0], values);
      ExtractPlaneLimits(kind, index, s.CellLimits[0], limits);
      ASSERT_TRUE(InsertPlaneValues(kind, index, s.CellValues[0], values));
      ASSERT_TRUE(InsertPlaneLimits(kind, index, s.CellLimits[0], limits));
      EXPECT_EQ(s.CellValues[0], original.CellValues[0]);
      EXPECT_EQ(s.CellLimits[0], original.CellLimits[0]);
    }
  }
}

TEST(ModelPlanes, AnEditInAPlaneLandsInTheRightCell) {
  struct Case {
    int kind, index, a, b;  // plane element (a, b)
    int i, j, k;            // the model cell it is
    std::size_t rows, columns;
  };
  // Each row checks the element order: kind 0 maps (a, b) to (i, k), kind 1 to (j, k), and kind 2
  // to (i, j).
  const Case cases[] = {
      {0, 2, 1, 3, 1, 2, 3, nx, nz},
      {1, 1, 3, 4, 1, 3, 4, ny, nz},
      {2, 4, 2, 0, 2, 0, 4, nx, ny},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ModelState s = MakeModel(nx, ny, nz);
    ararofdoubleM plane;
    ExtractPlaneValues(c.kind, c.index, s.CellValues[0], plane);
    ASSERT_EQ(plane.size(), c.rows);
    ASSERT_EQ(plane[0].size(), c.columns);
    EXPECT_EQ(plane[c.a][c.b], 100.0 * c.i + 10.0 * c.j + c.k);
    plane[c.a][c.b] = -7;
    ASSERT_TRUE(InsertPlaneValues(c.kind, c.index, s.CellValues[0], plane));
    ModelState expected = MakeModel(nx, ny, nz);
    expected.CellValues[0][c.i][c.j][c.k] = -7;
    EXPECT_EQ(s.CellValues[0], expected.CellValues[0]);
  }
}

TEST(ModelPlanes, IndexPastTheEndCutsTheLastPlane) {
  const ModelState s = MakeModel(nx, ny, nz);
  for (int kind = 0; kind <= 2; ++kind) {
    const int last = kind == 0 ? ny - 1 : kind == 1 ? nx - 1 : nz - 1;
    ararofdoubleM past, lastPlane;
    // Reading clamps an index past the end to the last plane. An unknown kind, 3, leaves the
    // output as it was.
    ExtractPlaneValues(kind, last + 5, s.CellValues[0], past);
    ExtractPlaneValues(kind, last, s.CellValues[0], lastPlane);
    EXPECT_EQ(past, lastPlane) << kind;
  }
  ararofdoubleM untouched = {{42}};
  ExtractPlaneValues(3, 0, s.CellValues[0], untouched);
  EXPECT_EQ(untouched, (ararofdoubleM{{42}}));
}

TEST(ModelPlanes, WritersRefuseWrongShapesAndIndices) {
  const ModelState original = MakeModel(nx, ny, nz);
  ModelState s = original;
  ararofdoubleM xz;
  ExtractPlaneValues(0, 0, s.CellValues[0], xz);
  for (auto& row : xz)
    for (double& v : row) v = 999;
  ararofdoubleM shortRow = xz;
  shortRow[1].pop_back();
  ararofdoubleM fewerRows = xz;
  fewerRows.pop_back();
  // Writing does not clamp. Index -1 or ny, a plane of another kind, a short row, a missing row
  // and kind -1 are each refused, and the model must be unchanged after all of them.
  EXPECT_FALSE(InsertPlaneValues(0, -1, s.CellValues[0], xz));
  EXPECT_FALSE(InsertPlaneValues(0, ny, s.CellValues[0], xz));
  EXPECT_FALSE(InsertPlaneValues(1, 0, s.CellValues[0], xz));  // nx x nz is not ny x nz
  EXPECT_FALSE(InsertPlaneValues(0, 0, s.CellValues[0], shortRow));
  EXPECT_FALSE(InsertPlaneValues(0, 0, s.CellValues[0], fewerRows));
  EXPECT_FALSE(InsertPlaneValues(-1, 0, s.CellValues[0], xz));
  EXPECT_EQ(s.CellValues[0], original.CellValues[0]);
}

TEST(ModelPlanes, CoordinatesOfEachKind) {
  const ModelState s = MakeModel(nx, ny, nz, 1.0);
  ararofcomplexM xz, yz, xy;
  ExtractPlaneCoords(0, 2, s.ModelNodes, xz);
  ExtractPlaneCoords(1, 3, s.ModelNodes, yz);
  ExtractPlaneCoords(2, 1, s.ModelNodes, xy);
  // Coordinate planes run over nodes, one more than cells in each direction, so XZ is (nx + 1) x
  // (nz + 1).
  ASSERT_EQ(xz.size(), nx + 1u);
  ASSERT_EQ(xz[0].size(), nz + 1u);
  EXPECT_EQ(xz[2][3], (complexM{20, 2 + 15}));
  ASSERT_EQ(yz.size(), ny + 1u);
  EXPECT_EQ(yz[4][1], (complexM{80, 3 + 5}));
  ASSERT_EQ(xy.size(), nx + 1u);
  ASSERT_EQ(xy[0].size(), ny + 1u);
  EXPECT_EQ(xy[1][2], (complexM{10, 40}));
}

TEST(ModelPlanes, BlankMaskOfAPlaneNeedsAllBoundingNodes) {
  // 3 x 2 cells, nodes 4 x 3; blanked nodes marked 1.
  const ararofboolM mask = {{1, 1, 0}, {1, 1, 1}, {0, 1, 1}, {1, 1, 1}};
  ararofboolM out;
  // A cell along this row is blanked only when both of its end nodes are. For i = 0, nodes (0, 0)
  // and (1, 0) are both 1; for i = 1, node (2, 0) is 0. Each row repeats across as many columns as
  // the fourth argument gives.
  ExtractPlaneBlankMask(0, 0, mask, 2, out);  // along j = 0: pairs (i, i+1)
  EXPECT_EQ(out, (ararofboolM{{1, 1}, {0, 0}, {0, 0}}));
  ExtractPlaneBlankMask(1, 7, mask, 1, out);  // clamped to i = 2: pairs (j, j+1)
  EXPECT_EQ(out, (ararofboolM{{0}, {1}}));
  // For XY a cell needs all four corner nodes. Cell (0, 0) has every corner at 1, while cell (0,
  // 1) touches node (0, 2), which is 0.
  ExtractPlaneBlankMask(2, 0, mask, 2, out);
  EXPECT_EQ(out, (ararofboolM{{1, 0}, {0, 1}, {0, 1}}));
}

TEST(ModelArrays, GrowingTheMeshKeepsTheSharedCellsAndZeroesTheNewOnes) {
  ModelState s = MakeModel(2, 2, 2);
  ararofcomplexM xy;
  arararofdoubleM depths;
  MakeMesh(3, 2, 3, xy, depths);
  // Growing from 2 x 2 x 2 to 3 x 2 x 3 cells keeps cell (1, 1, 1) and zeroes the values and
  // limits of cells that did not exist before.
  ASSERT_TRUE(BuildModelArrays(s, xy, depths));
  ASSERT_EQ(CellCountX(s), 3);
  ASSERT_EQ(CellCountZ(s), 3);
  EXPECT_EQ(s.CellValues[0][1][1][1], 111);
  EXPECT_EQ(s.CellValues[1][2][0][0], 0);
  EXPECT_EQ(s.CellValues[0][1][1][2], 0);
  EXPECT_EQ(s.CellLimits[0][1][1][2], (complexM{0, 0}));
  EXPECT_EQ(s.ModelNodes[3][2][3].x, 30);
  EXPECT_EQ(s.ModelNodes[3][2][3].z, 15);
  // A ragged depth column makes the rebuild fail.
  depths[1][1].pop_back();
  EXPECT_FALSE(BuildModelArrays(s, xy, depths));
}

TEST(ModelArrays, DepthRangeAndTranspose) {
  const ModelState s = MakeModel(2, 3, 4, 2.0);
  const complexM below = GetDepthRange(s.ModelNodes, false);
  EXPECT_EQ(below, (complexM{0, 20}));
  const complexM elevation = GetDepthRange(s.ModelNodes, true);
  EXPECT_EQ(elevation, (complexM{-(4 + 20), 0}));
  // With no nodes the range stays at its starting bounds, a minimum of 1e30 above a maximum of
  // -1e30.
  EXPECT_EQ(GetDepthRange({}, false), (complexM{1e30, -1e30}));
  arararoffloat3dM t;
  // The transpose swaps the first two node indices: 3 x 4 x 5 nodes become 4 x 3 x 5, and
  // t[j][i][k] equals ModelNodes[i][j][k].
  TransposeNodeGrid(s.ModelNodes, t);
  ASSERT_EQ(t.size(), 4u);
  ASSERT_EQ(t[0].size(), 3u);
  EXPECT_EQ(t[3][1][2], s.ModelNodes[1][3][2]);
}

}  // namespace
}  // namespace pelvanor::model
