/*
 * Exercises the cell-group tables on small grids built with GridState: members gathered from
 * CellGroupIds, each group's mesh rows with and without infinite borders, and edge flags. It also
 * covers clamped group averaging with the start from the other field, and the round trip between
 * model and group values in each parameter mode. BuildGroupMembers runs before every table that
 * depends on it.
 */
#include "engine/cell_groups.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/tests/inversion_fixture.h"

namespace engine {
namespace {

using namespace testing_support;

TEST(CellGroupsTest, NoInvertedCellGivesEmptyTables) {
  EngineState s = GridState(GroupGrid(2, 2, 2, [](int, int, int) { return -1; }));
  BuildGroupMembers(s);
  BuildGroupRows(s);
  ModelToGroupVector(s);
  EXPECT_EQ(s.Inversion.GroupCount, 0);
  EXPECT_TRUE(s.Inversion.GroupMembers.empty());
  EXPECT_TRUE(s.Inversion.GroupRows.empty());
  EXPECT_TRUE(s.Inversion.GroupVector[0].empty());
}

TEST(CellGroupsTest, MembersInLoopOrderAndNegativeNumbersLeftOut) {
  // Group 1 has no member; -1 and -4 both mean "not inverted".
  EngineState s = GridState(GroupGrid(2, 2, 1, [](int ix, int iy, int) { return ix == 0 ? (iy == 0 ? -1 : 2) : (iy == 0 ? 0 : -4); }));
  s.CellGroupIds[0][1].assign(1, 2);
  // Changing cell (1, 0, 0) from 0 to 2 leaves group 0 with no members. GroupCount is still
  // expected to be 3, the largest id plus one.
  s.CellGroupIds[1][0][0] = 2;
  BuildGroupMembers(s);
  const InversionState& inv = s.Inversion;
  ASSERT_EQ(inv.GroupCount, 3);
  EXPECT_TRUE(inv.GroupMembers[0].empty());
  EXPECT_TRUE(inv.GroupMembers[1].empty());
  ASSERT_EQ(inv.GroupMembers[2].size(), 2u);
  EXPECT_EQ(inv.GroupMembers[2][0].ix, 0);
  EXPECT_EQ(inv.GroupMembers[2][0].iy, 1);
  EXPECT_EQ(inv.GroupMembers[2][1].ix, 1);
  EXPECT_EQ(inv.GroupMembers[2][1].iy, 0);
}

TEST(CellGroupsTest, GroupRowsFollowThePaddingRule) {
  for (bool infinite : {false, true}) {
    SCOPED_TRACE(infinite ? "infinite borders" : "padding left out");
    auto ids = ShuffledNumbers(CellPerGroup(3, 2, 2), 3);
    // Cell (1, 1, 0) is taken out of every group, so none of its rows may appear.
    ids[1][1][0] = -1;
    EngineState s = GridState(ids);
    s.InfiniteBorders = infinite;
    BuildGroupMembers(s);
    BuildGroupRows(s);
    const int hx = 5, hy = 4, hz = 3;  // mesh cells of a 3 x 2 x 2 model
    std::size_t rowCount = 0;
    for (int g = 0; g < s.Inversion.GroupCount; ++g) {
      const auto& rows = s.Inversion.GroupRows[g];
      EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
      for (int r : rows) {
        // Row r is decoded as (i * hy + j) * hz + k, with x slowest and z fastest. For example, r
        // 17 gives i 1, j 1, k 2.
        const int i = r / (hy * hz), j = (r / hz) % hy, k = r % hz;
        const bool padding = i == 0 || j == 0 || i == hx - 1 || j == hy - 1 || k == hz - 1;
        EXPECT_TRUE(infinite || !padding) << "row " << r;
        // A mesh cell maps to its model cell by shifting x and y back one and clamping them, and
        // by capping z at the last model layer. For example, mesh (0, 2, 2) maps to model (0, 1,
        // 1).
        EXPECT_EQ(ids[std::clamp(i - 1, 0, 2)][std::clamp(j - 1, 0, 1)][std::min(k, 1)], g) << "row " << r;
      }
      rowCount += rows.size();
    }
    // Every mesh cell whose model cell is inverted: 11 of 12 interior cells, or with infinite
    // borders all 60 mesh cells except the two mapped onto cell (1, 1, 0): its own and the padding
    // cell beside it in y.
    EXPECT_EQ(rowCount, infinite ? 58u : 11u);
  }
}

TEST(CellGroupsTest, EdgeFlagsOnlyWhenAsked) {
  EngineState s = GridState(CellPerGroup(3, 3, 2));
  BuildGroupMembers(s);
  BuildGroupRows(s);
  for (auto f : s.Inversion.EdgeGroupFlags) EXPECT_EQ(f, 0);
  for (int mode : {0, 1}) {
    // Flags are expected either with infinite borders or with DerivedOutputRequest 2, and both
    // cases must flag the same cells.
    s.InfiniteBorders = mode == 0;
    s.DerivedOutputRequest = mode == 0 ? -1 : 2;
    BuildGroupRows(s);
    const auto& flags = s.Inversion.EdgeGroupFlags;
    // Flags are indexed (ix * 3 + iy) * 2 + iz on the 3 x 3 x 2 model, and (1, 1, 0) is its only
    // interior top cell.
    EXPECT_EQ(flags[(1 * 3 + 1) * 2 + 0], 0) << "the interior top cell";
    EXPECT_EQ(flags[(1 * 3 + 1) * 2 + 1], 1) << "the bottom layer";
    EXPECT_EQ(flags[(0 * 3 + 1) * 2 + 0], 1) << "a side";
  }
}

TEST(CellGroupsTest, AveragingClampsTheActiveFieldOnly) {
  EngineState s = GridState(GroupGrid(3, 1, 1, [](int, int, int) { return 0; }));
  s.CellGroupIds[2][0][0] = 1;
  // Cells 0 and 1 form group 0, with mean (1 + 6) / 2 = 3.5, above the upper bound. Cell 2 alone
  // forms group 1 with -4, below the lower bound.
  s.ModelValues[0] = {{{1.0}}, {{6.0}}, {{-4.0}}};
  s.ModelValues[1] = {{{1.0}}, {{2.0}}, {{-4.0}}};
  s.ParamLower = {0.0, 0.0};
  s.ParamUpper = {2.5, 2.5};
  BuildGroupMembers(s);
  AverageGroupsClamped(s);
  EXPECT_EQ(s.ModelValues[0][0][0][0], 2.5) << "mean 3.5 clamped to the upper bound";
  EXPECT_EQ(s.ModelValues[0][1][0][0], 2.5);
  EXPECT_EQ(s.ModelValues[0][2][0][0], 0.0) << "clamped to the lower bound";
  PrepareOtherFieldStart(s);
  EXPECT_EQ(s.ModelValues[1][0][0][0], 1.0) << "StartFromOther 0 leaves the other field";
  s.StartFromOther = 1;
  // With StartFromOther set, the other field is averaged over the same groups without clamping: (1
  // + 2) / 2 = 1.5, while cell 2 alone keeps -4.
  PrepareOtherFieldStart(s);
  EXPECT_EQ(s.ModelValues[1][0][0][0], 1.5);
  EXPECT_EQ(s.ModelValues[1][1][0][0], 1.5);
  EXPECT_EQ(s.ModelValues[1][2][0][0], -4.0) << "no clamping for the other field";
}

TEST(CellGroupsTest, GroupValuesRoundTripInEveryMode) {
  EngineState s = GridState(CellPerGroup(2, 1, 1));
  s.Inversion.ModelScale[0] = 4.0;
  s.LinLogThreshold[0] = 1.0;
  BuildGroupMembers(s);
  for (int mode : {0, 1, 2}) {
    s.LogNormOn = mode == 1;
    s.LimitBased = mode == 2;
    SetupParamTransform(s.Inversion.FieldTransform[0], -0.4, 0.4, false, 1.0);
    for (double v : {-0.07, 0.0, 0.003, 0.09}) {
      s.ModelValues[0] = {{{v}}, {{-v}}};
      ModelToGroupVector(s);
      EXPECT_NEAR(GroupValueToParam(s, s.Inversion.GroupVector[0][0]), v, 1e-6) << "mode " << mode << " v " << v;
      EXPECT_NEAR(s.Inversion.GroupVector[0][1], -s.Inversion.GroupVector[0][0], 1e-6) << "odd maps";
    }
  }
  s.LimitBased = false;
  s.LogNormOn = true;
  EXPECT_EQ(ModelToGroupValue(s, 0, 0.0), 0.0);
  EXPECT_LT(ModelToGroupValue(s, 0, -0.5), 0.0);
  EXPECT_DOUBLE_EQ(GroupValueToParam(s, 12.0), (1e10 - 1.0) / 4.0) << "exponent capped at 10";
}

}  // namespace
}  // namespace engine
