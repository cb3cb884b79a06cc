#include "data/spreadsheet_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/import_files.h"

namespace pelvanor::data {
namespace {

const std::filesystem::path kData = PELVANOR_TEST_DATA;

// The cell texts that openpyxl or xlrd read (written by tests/data/make_spreadsheets.py).
TextTable Expected(const std::string& name) {
  std::ifstream in(kData / name);
  TextTable table;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> row;
    std::stringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) row.push_back(cell);
    if (!line.empty() && line.back() == '\t') row.emplace_back();
    table.push_back(row);
  }
  return table;
}

TEST(SpreadsheetReader, FirstSheetsReadAsOpenpyxlAndXlrdReadThem) {
  const struct {
    const char* File;
    const char* Expected;
  } cases[] = {{"openpyxl.xlsx", "openpyxl.expected"},
               {"shared_strings.xlsx", "shared_strings.expected"},
               {"xlwt.xls", "xlwt.expected"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    TextTable table;
    std::string error;
    ASSERT_TRUE(ReadImportTable(kData / c.File, table, error)) << error;
    EXPECT_EQ(table, Expected(c.Expected));
  }
}

TEST(SpreadsheetReader, DamagedOrForeignFilesAreRefusedAndTheTableKept) {
  const TextTable before = {{"kept"}};
  for (const char* file : {"truncated.xlsx", "xlwt.expected"}) {
    SCOPED_TRACE(file);
    TextTable table = before;
    std::string error;
    const auto path = kData / file;
    EXPECT_FALSE(ReadXlsxTable(path, table, error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(ReadXlsTable(path, table, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(table, before);
  }
}

TEST(SpreadsheetReader, NumberAndDateTexts) {
  EXPECT_EQ(SpreadsheetNumberText(3), "3");
  EXPECT_EQ(SpreadsheetNumberText(-0.125), "-0.125");
  EXPECT_EQ(SpreadsheetNumberText(100000), "100000");
  EXPECT_EQ(SpreadsheetNumberText(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(SpreadsheetNumberText(1e20), "1e+20");
  EXPECT_EQ(SpreadsheetDateSerialText("2020-01-02"), "43832");
  EXPECT_EQ(SpreadsheetDateSerialText("1900-03-01 12:00:00"), "61.5");
  EXPECT_EQ(SpreadsheetDateSerialText("06:00:00"), "0.25");
  EXPECT_EQ(SpreadsheetDateSerialText("L2"), "L2");
}

}  // namespace
}  // namespace pelvanor::data
