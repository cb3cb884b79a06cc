#include "survey/borehole_positions.h"

#include <gtest/gtest.h>

namespace pelvanor::survey {
namespace {

arcar TwoLogs() {
  arcar list(2);
  list[0].Title = "w1";
  list[0].X = 1234.567;
  list[0].Y = 0.123456;
  list[1].Title = "w2";
  list[1].X = 10;
  list[1].Y = 20;
  return list;
}

TEST(BoreholePositions, RowsShowTitleAndRoundedPositions) {
  const auto rows = PositionRows(TwoLogs());
  EXPECT_EQ(rows[0], (std::array<std::string, 3>{"w1", "1234.57", "0.12"}));
}

TEST(BoreholePositions, OnlyChangedCellsAreRead) {
  arcar list = TwoLogs();
  EXPECT_FALSE(ApplyPositionEdits(list, {}));
  EXPECT_EQ(list, TwoLogs());  // 1234.567 stays, not the 1234.57 the table shows

  EXPECT_TRUE(ApplyPositionEdits(list, {{1, 1, "100,5"}, {1, 2, "abc"}, {0, 2, "-7e1"}}));
  EXPECT_EQ(list[1].X, 100.5);
  EXPECT_EQ(list[1].Y, 20);  // a cell that does not parse keeps the old value
  EXPECT_EQ(list[0].Y, -70);
  EXPECT_EQ(list[0].X, 1234.567);
}

}  // namespace
}  // namespace pelvanor::survey
