/*
 * Checks the coordinate value lists: matching within the 1e-5 tolerance, how AppendUniqueValue
 * grows the array and how far it searches, and each path through SortAscending.
 */
#include "numerics/value_lists.h"

#include <gtest/gtest.h>

namespace pelvanor {
namespace {

TEST(ValueLists, FindWithinTolerance) {
  const arofdoubleM values{1.0, 2.0};
  // 1.000004 lies 4e-6 from 1.0, inside the tolerance; 1.00002 lies 2e-5 away, outside it.
  EXPECT_EQ(FindValueIndex(values, 1.000004), 0);
  EXPECT_EQ(FindValueIndex(values, 1.00002), -1);
  EXPECT_EQ(FindValueIndex(values, 2.0), 1);
  EXPECT_EQ(FindValueIndex({MissingValue}, MissingValue), -1);
  EXPECT_EQ(FindValueIndex({}, 0.0), -1);
}

TEST(ValueLists, AppendUniqueGrowsAndSearchesOnlyUsedEntries) {
  arofdoubleM values;
  int last = -1;
  AppendUniqueValue(values, last, 5.0);
  // With last -1 and an empty array, the new last 0 is past the end, so the array grows by 99
  // entries.
  EXPECT_EQ(values.size(), 99u);
  EXPECT_EQ(last, 0);
  EXPECT_EQ(values[0], 5.0);
  AppendUniqueValue(values, last, 5.000001);
  AppendUniqueValue(values, last, MissingValue);
  EXPECT_EQ(last, 0);
  // An equal value beyond last is not seen.
  values[1] = 7.0;
  AppendUniqueValue(values, last, 7.0);
  EXPECT_EQ(last, 1);
  // These appends move last from 2 to 99. At 99 the 99-entry array grows to 198, and entry 99
  // holds 100 + 97.
  for (int i = 0; i < 98; ++i) AppendUniqueValue(values, last, 100.0 + i);
  EXPECT_EQ(last, 99);
  EXPECT_EQ(values.size(), 99u + 99u);
  EXPECT_EQ(values[99], 197.0);
}

TEST(ValueLists, SortAscendingCases) {
  struct Case {
    arofdoubleM values, expected;
  };
  const Case cases[] = {
      {{3, 2, 1}, {1, 2, 3}}, {{1, 1, 1}, {1, 1, 1}}, {{2, 5, 1, 5, -3}, {-3, 1, 2, 5, 5}}, {{}, {}}, {{4}, {4}}};
  for (Case c : cases) {
    SortAscending(c.values);
    EXPECT_EQ(c.values, c.expected);
  }
}

}  // namespace
}  // namespace pelvanor
