#include "model/cell_groups.h"

#include <gtest/gtest.h>

#include "model_test_util.h"

namespace pelvanor::model {
namespace {

TEST(CellGroups, BlocksPerLayerGroup) {
  ModelState s = modeltest::MakeModel(5, 4, 3);
  s.LayerGrouping = {{2, 2, 0}, {3, 3, 0}, {1, 1, 1}};  // the second layer's sizes are not used
  EXPECT_EQ(BuildCellGroups(s, false), 6 + 20);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(s.CellGroups[i][j][0], 2 * (i / 2) + j / 2);
      EXPECT_EQ(s.CellGroups[i][j][1], 2 * (i / 2) + j / 2);
      EXPECT_EQ(s.CellGroups[i][j][2], 6 + 4 * i + j);
    }
}

TEST(CellGroups, LayerGroupingOfTheWrongLengthIsReset) {
  ModelState s = modeltest::MakeModel(2, 2, 2);
  s.LayerGrouping = {{5, 5, 0}};
  EXPECT_EQ(BuildCellGroups(s, false), 8);
  EXPECT_EQ(s.LayerGrouping, (std::vector<apoint3>{{1, 1, 0}, {1, 1, 1}}));
}

TEST(CellGroups, BlankedRegionsBecomeColumns) {
  ModelState s = modeltest::MakeModel(3, 2, 2);
  // Nodes 4 x 3: region A = (0, 0), (0, 1); region B = (3, 2) bounds no cell column.
  s.BlankMask = {{1, 1, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}};
  EXPECT_EQ(BuildCellGroups(s, true), 9);
  const arararofintM expected = {{{0, 0}, {0, 0}}, {{1, 5}, {2, 6}}, {{3, 7}, {4, 8}}};
  EXPECT_EQ(s.CellGroups, expected);
  // Without the option the blanked columns keep their blocks.
  EXPECT_EQ(BuildCellGroups(s, false), 12);
}

TEST(CellGroups, RenumberInFirstAppearanceOrder) {
  arararofintM g = {{{7}}, {{7}}, {{3}}, {{-1}}};
  EXPECT_EQ(RenumberGroups(g), 2);
  EXPECT_EQ(g, (arararofintM{{{0}}, {{0}}, {{1}}, {{-1}}}));
}

TEST(CellGroups, BodiesOfEqualValue) {
  ModelState s = modeltest::MakeModel(2, 2, 2);
  arararofintM g;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) s.CellValues[0][i][j][k] = (i + j + k) % 2;
  EXPECT_EQ(LabelBodies(s, 0, g), 8);
  for (auto& plane : s.CellValues[1])
    for (auto& column : plane)
      for (double& v : column) v = 2.5;
  EXPECT_EQ(LabelBodies(s, 1, g), 1);
  // An L-shaped body of 1s and the rest of 0s: two bodies, the first found first.
  for (auto& plane : s.CellValues[1])
    for (auto& column : plane)
      for (double& v : column) v = 0;
  s.CellValues[1][1][0][0] = s.CellValues[1][1][1][0] = s.CellValues[1][1][1][1] = 1;
  EXPECT_EQ(LabelBodies(s, 1, g), 2);
  EXPECT_EQ(g[0][0][0], 0);
  EXPECT_EQ(g[1][1][1], 1);
  EXPECT_EQ(g[1][0][1], 0);
}

}  // namespace
}  // namespace pelvanor::model
