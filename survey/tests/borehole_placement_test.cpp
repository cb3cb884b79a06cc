/*
 * Checks two placement steps. LocateCarotageColumns gives each log the nearest node column and row
 * of a regular mesh. SelectCarotageOnSection marks the logs on one plane and takes Position and
 * Angle from that plane's direction. Logs made by At have different XZ and YZ angles, so a test
 * can see which angle was picked.
 */
#include "survey/borehole_placement.h"

#include <gtest/gtest.h>

namespace pelvanor::survey {
namespace {

// Nodes 100 m apart: x = 100 i, y = 100 j, two depths.
arararoffloat3dM Nodes(int ni, int nj) {
  arararoffloat3dM nodes(ni, araroffloat3dM(nj));
  for (int i = 0; i < ni; ++i)
    for (int j = 0; j < nj; ++j) nodes[i][j] = {{100.0 * i, 100.0 * j, 0}, {100.0 * i, 100.0 * j, 50}};
  return nodes;
}

carotagedata At(double x, double y) {
  carotagedata log;
  log.X = x, log.Y = y, log.AngleXZ = 30, log.AngleYZ = -5;
  return log;
}

TEST(BoreholePlacement, LocateAndSelect) {
  arcar list{At(210, 190), At(40, 260), At(150, 250)};
  LocateCarotageColumns(list, Nodes(4, 4));
  // The log at (210, 190) is nearest to node (200, 200), so its column is 2 and its row is 2. The
  // log at (40, 260) is nearest to (0, 300), giving column 0 and row 3.
  EXPECT_EQ(list[0].NodeColumn, 2);
  EXPECT_EQ(list[0].NodeRow, 2);
  EXPECT_EQ(list[1].NodeColumn, 0);
  EXPECT_EQ(list[1].NodeRow, 3);
  // Equally near to four columns: the first in index order.
  EXPECT_EQ(list[2].NodeColumn, 1);
  EXPECT_EQ(list[2].NodeRow, 2);

  // Plane kind 0 with index 2 puts the logs in row 2 on the section. Position comes from X and
  // Angle from AngleXZ.
  SelectCarotageOnSection(list, 0, 2);
  EXPECT_TRUE(list[0].OnSection);
  EXPECT_FALSE(list[1].OnSection);
  EXPECT_TRUE(list[2].OnSection);
  EXPECT_DOUBLE_EQ(list[0].Position, 210);
  EXPECT_DOUBLE_EQ(list[0].Angle, 30);

  // Plane kind 1 with index 0 selects column 0 and uses Y and AngleYZ. It also clears the earlier
  // selection.
  SelectCarotageOnSection(list, 1, 0);
  EXPECT_TRUE(list[1].OnSection);
  EXPECT_DOUBLE_EQ(list[1].Position, 260);
  EXPECT_DOUBLE_EQ(list[1].Angle, -5);
  EXPECT_FALSE(list[0].OnSection);

  for (int index : {0, 2, 3}) {
    // Plane kind 2 leaves no log on the section, whatever the index.
    SelectCarotageOnSection(list, 2, index);
    for (const carotagedata& log : list) EXPECT_FALSE(log.OnSection);
  }

  // With no mesh, every log is left unplaced at -1.
  LocateCarotageColumns(list, {});
  EXPECT_EQ(list[0].NodeColumn, -1);
  EXPECT_EQ(list[0].NodeRow, -1);
}

}  // namespace
}  // namespace pelvanor::survey
