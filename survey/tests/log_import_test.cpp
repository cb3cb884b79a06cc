/*
 * Tests importing logs from LAS and plain text files. LasTable loads a file into text cells. Rows
 * 0 and 1 of the cells take each column's role and unit, and the rows from FirstRow to LastRow
 * hold the data. ParseCurves then turns each curve column into depth-value samples, using the
 * depth column's unit and the null value read from the header. Plain two-column files go through
 * ReadDepthValueRows instead.
 */
#include "survey/log_import.h"

#include <gtest/gtest.h>

#include <fstream>

#include "numerics/missing_value.h"
#include "platform/tests/temp_folder.h"

namespace pelvanor::survey {
namespace {

// Fixtures are read from the PELVANOR_TEST_DATA folder.
std::string Fixture(const char* name) { return std::string(PELVANOR_TEST_DATA) + "/" + name; }

// Roles and units as the user picks them in rows 0 and 1 of the table.
void Pick(LasTable& table, int column, int role, int unit) {
  // Role names are indexed by role number, and unit names are looked up per role.
  table.SetCell(column, 0, LasRoleNames()[static_cast<std::size_t>(role)]);
  table.SetCell(column, 1, LasUnitNames(role)[static_cast<std::size_t>(unit)]);
}

TEST(LasImport, ReadsTheNullValueAndTheDataSection) {
  const std::string file = Fixture("well7.las");
  // The null value is read from the LAS header.
  EXPECT_DOUBLE_EQ(ReadLasNullValue(file), -999.25);
  LasTable table;
  std::string error;
  ASSERT_TRUE(table.Load(file, error)) << error;
  EXPECT_EQ(table.Cell(0, 0), "Type");
  EXPECT_EQ(table.Cell(0, 1), "Units");
  EXPECT_EQ(table.Cell(1, 0), "not used");
  EXPECT_EQ(table.ColumnCount(), 11);  // the widest line: the 10 words of "VERS. 2.0 : CWLS ..."
  EXPECT_EQ(table.Cell(1, table.FirstRow), "-120.5");
  EXPECT_EQ(table.LastRow, table.RowCount() - 1);
  EXPECT_EQ(table.Cell(0, table.FirstRow), "16");  // line numbers count the kept lines from 1
  // The curve names of the marker line stand over their values.
  const int names = table.FirstRow - 1;
  // The curve names sit in the row just above FirstRow.
  EXPECT_EQ(table.Cell(1, names), "DEPTH");
  EXPECT_EQ(table.Cell(2, names), "GR");
  EXPECT_EQ(table.Cell(4, names), "RES");
  EXPECT_EQ(table.Cell(4, table.FirstRow), "12.5");
}

TEST(LasImport, SkipsNullAndMinus9999AndFoldsDepths) {
  LasTable table;
  std::string error;
  ASSERT_TRUE(table.Load(Fixture("well7.las"), error)) << error;
  // Column 1 is the depth, and columns 2 to 4 carry curve roles 1 to 3; column 3 uses unit 1 of
  // its role.
  Pick(table, 1, LasDepthRole, 0);
  Pick(table, 2, 1, 0);
  Pick(table, 3, 2, 1);
  Pick(table, 4, 3, 0);
  const LasCurves curves = table.ParseCurves(-1, ReadLasNullValue(Fixture("well7.las")));
  // Each curve keeps only the rows whose value is not skipped, so the three curves hold 2, 4 and 2
  // samples.
  ASSERT_EQ(curves.Curves.size(), 3u);
  EXPECT_EQ(curves.CurveRoles, (arofintM{0, 1, 2}));
  EXPECT_EQ(curves.CurveLog, (std::array<int, 3>{0, 1, 0}));
  // -999.25 and -999.245 lie within 0.01 of the null value; -999.2 does not.
  EXPECT_EQ(curves.Curves[0], (arofcomplexM{{122.5, -999.2}, {123.5, 45.0}}));
  // Exactly -9999 is skipped; -9999.5 kept; the negative depth stored as its size.
  EXPECT_EQ(curves.Curves[1], (arofcomplexM{{120.5, 2.31}, {121.5, 2.35}, {122.5, -9999.5}, {123.5, 2.40}}));
  // The comma reads as a decimal point; -999.255 is within 0.01 of the null value.
  EXPECT_EQ(curves.Curves[2], (arofcomplexM{{120.5, 12.5}, {122.5, 15.5}}));
}

TEST(LasImport, DepthUnitsScaleTheFoldedDepth) {
  // Depth unit 1 multiplies by 1000 and unit 2 by 0.3048. The first kept depth, 120.5, becomes
  // 120500 or 36.7284.
  for (const auto& [unit, factor] : {std::pair{1, 1000.0}, std::pair{2, 0.3048}}) {
    LasTable table;
    std::string error;
    ASSERT_TRUE(table.Load(Fixture("well7.las"), error));
    Pick(table, 1, LasDepthRole, unit);
    Pick(table, 3, 1, 0);
    const LasCurves curves = table.ParseCurves(-1, -999.25);
    ASSERT_EQ(curves.Curves.size(), 1u);
    EXPECT_DOUBLE_EQ(curves.Curves[0].front().re, 120.5 * factor);
  }
}

TEST(LasImport, NothingWithoutADepthOrACurveRole) {
  LasTable table;
  std::string error;
  ASSERT_TRUE(table.Load(Fixture("well7.las"), error));
  Pick(table, 2, 1, 0);
  // A curve role without a depth column gives no curves.
  EXPECT_TRUE(table.ParseCurves(-1, -999.25).Curves.empty());
  table.SetCell(2, 0, "not used");
  Pick(table, 1, LasDepthRole, 0);
  // A depth column with no curve role gives no curves either.
  EXPECT_TRUE(table.ParseCurves(-1, -999.25).Curves.empty());
}

TEST(LasImport, RefusesWrappedFiles) {
  EXPECT_TRUE(ReadLasHeader(Fixture("wrapped.las")).Wrapped);
  EXPECT_FALSE(ReadLasHeader(Fixture("well7.las")).Wrapped);
  LasTable table;
  std::string error;
  EXPECT_FALSE(table.Load(Fixture("wrapped.las"), error));
  EXPECT_EQ(error, "Wrapped LAS files are not supported");
  // Only the role and unit rows are left after the refusal.
  EXPECT_EQ(table.RowCount(), 2);
}

TEST(LasImport, FileWithoutDataMarkerStartsAtTheFirstRow) {
  TempFolder folder;
  const std::string file = folder.File("plain.las");
  // Three lines, the middle one empty.
  std::ofstream(file) << "10 1\n\n20 2\n";
  LasTable table;
  std::string error;
  ASSERT_TRUE(table.Load(file, error));
  EXPECT_EQ(table.FirstRow, 2);
  // The blank line is dropped: the two role and unit rows plus two data rows make 4, and the data
  // starts at row 2.
  EXPECT_EQ(table.RowCount(), 4);
  // A file without a header has no null value, so MissingValue is returned.
  EXPECT_DOUBLE_EQ(ReadLasNullValue(file), MissingValue);
}

TEST(TextLogImport, NeedsFourRowsAndKeepsTheDepthSign) {
  TempFolder folder;
  const std::string three = folder.File("three.txt"), four = folder.File("four.txt");
  std::ofstream(three) << "1 2\n2 3\n3 4\n";
  std::ofstream(four) << "depth value\n-100 1.5\n200 2 9\nx\n300 3\n400 4\n";
  arofcomplexM rows{{9, 9}};
  std::string error;
  ASSERT_TRUE(ReadDepthValueRows(three, rows, error));
  // Three rows still count as a success, but the {9, 9} row is cleared and nothing is put in its
  // place.
  EXPECT_TRUE(rows.empty());
  ASSERT_TRUE(ReadDepthValueRows(four, rows, error));
  // The header line and x are skipped, and 200 2 9 keeps only its first two numbers. -100 stays
  // negative, unlike the depths the LAS import folds.
  EXPECT_EQ(rows, (arofcomplexM{{-100, 1.5}, {200, 2}, {300, 3}, {400, 4}}));
  // Unit 2 is feet: 100 × 0.3048 = 30.48.
  EXPECT_DOUBLE_EQ(100 * DepthUnitFactor(2), 30.48);
  EXPECT_FALSE(ReadDepthValueRows(folder.File("missing.txt"), rows, error));
}

}  // namespace
}  // namespace pelvanor::survey
