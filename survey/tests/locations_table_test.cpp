#include "survey/locations_table.h"

#include <gtest/gtest.h>

using namespace pelvanor;
using namespace pelvanor::survey;

namespace {

adata Named(const std::vector<std::pair<std::string, complexM>>& list) {
  adata stations;
  for (const auto& [name, p] : list) {
    fdata s;
    s.name = name, s.x = p.re, s.y = p.im;
    stations.push_back(s);
  }
  return stations;
}

}  // namespace

TEST(LocationsTable, RowsAddressTheirStationsAfterTheSort) {
  adata st = Named({{"a", {5, 20}}, {"b", {1.23456, 10}}, {"c", {0, 20}}});
  const arofintM rows = LocationRows(st);
  EXPECT_EQ(rows, (arofintM{1, 2, 0}));
  // Typing into row 0 changes station b; text that is no number changes nothing.
  EXPECT_TRUE(SetLocationCell(st[rows[0]], kColZ, "12,5"));
  EXPECT_EQ(st[1].elevation, 12.5);
  EXPECT_FALSE(SetLocationCell(st[rows[0]], kColX, "abc"));
  EXPECT_EQ(st[1].x, 1.23456);
  // A paste into one cell leaves the other cells at full precision.
  const auto taken = PasteLocationCells(st, rows, 1, kColY, "33\n");
  EXPECT_EQ(taken.size(), 1u);
  EXPECT_EQ(st[2].y, 33);
  EXPECT_EQ(st[1].x, 1.23456);
  // Two rows by two cells; a non-number cell and cells beyond the table are left.
  PasteLocationCells(st, rows, 1, kColX, "7\tx\n8\t9\n10\t11\n");
  EXPECT_EQ(st[2].x, 7);
  EXPECT_EQ(st[2].y, 33);
  EXPECT_EQ(st[0].x, 8);
  EXPECT_EQ(st[0].y, 9);
  EXPECT_EQ(LocationCellText(st[1], kColX, 2), "1.235");  // mode 1: one decimal more from 1 on
}

TEST(LocationsTable, CoordinatesFileMatchesWholeNames) {
  adata st = Named({{"1", {0, 0}}, {"10", {0, 0}}, {"", {0, 0}}, {"P7", {0, 0}}});
  const TextLines lines(
      "10 100.5 200.5 3\n"  // the name of station "10" is not a coordinate, nor station "1"'s name
      "p7  5 6\n"           // case is ignored
      "1\t11 12\n"
      "unknown 1 2\n"
      "p7 8\n"              // one number: left
      "P7 9 10\n");         // a later line overwrites
  EXPECT_EQ(ReadLocationsText(st, lines), 4);
  EXPECT_EQ(st[1].x, 100.5);
  EXPECT_EQ(st[1].y, 200.5);
  EXPECT_EQ(st[1].elevation, 3);
  EXPECT_EQ(st[0].x, 11);
  EXPECT_EQ(st[0].y, 12);
  EXPECT_EQ(st[0].elevation, 0);
  EXPECT_EQ(st[2].x, 0);  // a station without a name is never matched
  EXPECT_EQ(st[3].x, 9);
  EXPECT_EQ(st[3].y, 10);
}

TEST(LocationsTable, SharedPositions) {
  const adata st = Named({{"a", {1, 1}}, {"b", {2, 1}}, {"c", {1, 1}}});
  EXPECT_EQ(SharedPositions(st), (std::vector<bool>{true, false, true}));
}
