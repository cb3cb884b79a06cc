#include "data/spreadsheet_reader.h"

#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "data/import_files.h"
#include "data/tests/large_sheet.h"
#include "data/tests/shared_strings_xls.h"
#include "data/xls_shared_strings.h"
#include "numerics/forked_read.h"
#include "platform/tests/peak_memory.h"
#include "platform/tests/python_output.h"
#include "platform/tests/temp_folder.h"

namespace pelvanor::data {
namespace {

const std::filesystem::path kData = PELVANOR_TEST_DATA;

// A number written by Python or by the reader, read without the locale.
double Number(const std::string& text) {
  double value = 0;
  const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_TRUE(failed == std::errc() && end == text.data() + text.size()) << text;
  return value;
}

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
    const char* Note;  // a part of the one note expected, or none
  } cases[] = {{"openpyxl.xlsx", "openpyxl.expected", nullptr},
               {"shared_strings.xlsx", "shared_strings.expected", nullptr},
               {"prefixed.xlsx", "prefixed.expected", nullptr},
               // A value in the last column a sheet has, XFD.
               {"widest_row.xlsx", "widest_row.expected", nullptr},
               // Rows and cells out of their order, a cell given twice.
               {"out_of_order.xlsx", "out_of_order.expected", nullptr},
               // The first row gives a cell twice, in order: the later counts.
               {"repeated_cell.xlsx", "repeated_cell.expected", nullptr},
               // Shared strings under another name, found through the workbook's relationship.
               {"renamed_strings.xlsx", "renamed_strings.expected", nullptr},
               // A sheet's target from "./", the shared strings' from "../".
               {"relative_targets.xlsx", "relative_targets.expected", nullptr},
               // Cells naming their rows in rows that do not; ISO dates as serial numbers.
               {"cell_rows.xlsx", "cell_rows.expected", nullptr},
               // Empty shared strings after the values hold no value (openpyxl's cells of empty text
               // left out at the table's end).
               {"empty_strings.xlsx", "empty_strings.expected", nullptr},
               // Shared strings with phonetic runs, which are left out.
               {"phonetic.xlsx", "phonetic.expected", nullptr},
               {"xlwt.xls", "xlwt.expected", nullptr},
               // Stored formula results are read; a formula without one is empty and counted.
               {"formulas.xlsx", "formulas.expected", "1 formula cells have no stored result"},
               // An empty first sheet: the sheet holding the data is read and named.
               {"later_sheet.xlsx", "later_sheet.expected", "Sheet \"stations\" was read"},
               {"later_sheet.xls", "later_sheet_xls.expected", "Sheet \"stations\" was read"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    ImportRows rows;
    std::string error;
    ReadNotes notes;
    ASSERT_TRUE(ReadImportTable(kData / c.File, rows, error, {}, &notes)) << error;
    EXPECT_EQ(rows.Table(), Expected(c.Expected));
    ASSERT_EQ(notes.size(), c.Note ? 1u : 0u);
    if (c.Note) {
      EXPECT_NE(notes[0].find(c.Note), std::string::npos) << notes[0];
    }
  }
}

// The workbooks xls_reference.py writes with xlwt, and the first sheet holding a value that xlrd
// reads from each (none when no sheet holds one), by file name.
std::map<std::string, TextTable> XlrdReadings(const std::filesystem::path& folder) {
  std::istringstream out(testing::PythonOutput((kData / "xls_reference.py").string(), {folder.string()}));
  std::map<std::string, TextTable> readings;
  std::string word, name;
  std::size_t rows = 0;
  while (out >> word && std::getline(out >> std::ws, name) && out >> word >> rows) {
    TextTable& table = readings[name];
    out >> std::ws;
    for (std::string line; table.size() < rows && std::getline(out, line);) {
      std::istringstream cells(line);
      table.emplace_back();
      for (std::string hex; cells >> hex;) {
        std::string cell;
        for (std::size_t k = 0; hex != "-" && k + 1 < hex.size(); k += 2)
          cell += static_cast<char>(std::stoi(hex.substr(k, 2), nullptr, 16));
        table.back().push_back(cell);
      }
    }
  }
  return readings;
}

// Each .xls workbook is read as xlrd reads it, or refused by name: shared strings whose characters
// run over more than two records (up to the 32,767 a cell holds, of one or two bytes, with
// formatting runs) made the library give up, and the read said "no readable first sheet"; so did
// a string of 20,000 characters, exactly three records, when the strings were given to the library
// unless they took four. A rich or phonetic string whose characters take two records and whose
// runs or phonetic data reach a third made the library refuse the file or lose the strings after
// it; a string whose characters change width at its record breaks was garbled when the width of
// each record was not read. A date cell gives the number it holds, 1462 days on in a workbook of
// the 1904 date system (a time of day too, as its .xlsx gives it), from each record that holds
// one; the serial of the library's text lost the time of day of a date-only format, the days of a
// time past 24 hours and a second's fraction, counted a day too many before 1900-03-01, gave zero
// and negative numbers as 2, and was no number for 29 February 1900 or a time of day rounded to
// 24:00:00; the dates of a later sheet are not the sheet's. Sixteen sheets of a styled blank cell
// far down make the library allocate 940 MB of cells, beyond the child's memory bound, which was
// named as no readable first sheet too.
TEST(SpreadsheetReader, XlsWorkbooksAreReadAsXlrdReadsThemOrRefusedByName) {
  TempFolder folder;
  const std::map<std::string, TextTable> readings = XlrdReadings(folder.Path());
  ASSERT_EQ(readings.size(), 8u);
  EXPECT_EQ(readings.at("dates 1900.xls")[0], (std::vector<std::string>{"45306", "45306.5", "0.5"}));
  EXPECT_EQ(readings.at("dates 1904.xls")[0], (std::vector<std::string>{"45306", "45306.5", "1462.5"}));
  for (const auto& [name, table] : readings) {
    SCOPED_TRACE(name);
    const bool outOfMemory = name == "styled blanks.xls";
    if (outOfMemory && !kChildMemoryBounded) continue;  // the sanitizer's builds bound no child's memory
    const std::filesystem::path path = folder.Path() / name;
    ImportRows rows(TextTable{{"kept"}});
    std::string error;
    ReadNotes notes;
    const bool read = ReadImportTable(path, rows, error, {}, &notes);
    if (outOfMemory) {
      EXPECT_FALSE(read);
      EXPECT_EQ(error, "the .xls spreadsheet cannot be read: " +
                           OutOfMemoryReason(ReaderMemoryBytes(std::filesystem::file_size(path),
                                                               2 * kMaxSpreadsheetTableBytes)));
      EXPECT_EQ(rows.Table(), (TextTable{{"kept"}}));
      continue;
    }
    EXPECT_TRUE(read) << error;
    EXPECT_EQ(rows.size(), table.size());
    if (rows.size() != table.size()) continue;  // the other workbooks are still read
    for (std::size_t r = 0; r < table.size(); ++r) {
      std::vector<std::string> row;
      rows.Row(r, row);
      EXPECT_EQ(row, table[r]) << "row " << r;
    }
    EXPECT_TRUE(notes.empty());
  }
}

// One value in the sheet's last row: a million rows of one column, within a bounded memory.
TEST(SpreadsheetReader, AValueInTheLastRowReadsWithinBoundedMemory) {
  const long megabytes = testing::PeakMemoryGrowthMegabytes([] {
    ImportRows rows;
    std::string error;
    std::vector<std::string> first, last;
    if (!ReadXlsxTable(kData / "far_row.xlsx", rows, error) || rows.size() != 1048576) return false;
    rows.Row(0, first);
    rows.Row(rows.size() - 1, last);
    return last == std::vector<std::string>{"7"} && first == std::vector<std::string>{""};
  });
  EXPECT_GE(megabytes, 0);
  EXPECT_LT(megabytes, 160);
}

// Five columns down to the last row: more cells than the bound. Refused with a message that names the bound.
TEST(SpreadsheetReader, TheCellBoundIsNamedInTheMessage) {
  ImportRows rows(TextTable{{"kept"}});
  std::string error;
  EXPECT_FALSE(ReadXlsxTable(kData / "wide_far_row.xlsx", rows, error));
  EXPECT_NE(error.find(std::to_string(kMaxSpreadsheetCells)), std::string::npos) << error;
  EXPECT_EQ(rows.Table(), TextTable{{"kept"}});
}

// openpyxl writes a value to column XFE, one beyond the last a sheet has: the sheet is refused as
// the CSV text of its table is, naming the width, and the table is kept; the row list refuses such
// a table itself. A row list that ignored the error of its own index gave an empty table without a
// word.
TEST(SpreadsheetReader, ASheetWiderThanASheetHasIsRefusedAsItsCsvTextIs) {
  const TextTable before = {{"kept"}};
  ImportRows csv(before), sheet(before);
  std::string csvError, sheetError;
  const std::string commas(kMaxImportTableColumns - 1, ',');
  EXPECT_FALSE(CsvTable("1" + commas + ",last\n,2.5" + commas + "\n", csv, csvError));
  EXPECT_FALSE(ReadImportTable(kData / "too_wide_row.xlsx", sheet, sheetError));
  EXPECT_EQ(csvError, "a row of the table holds more than 16384 cells");
  EXPECT_EQ(sheetError, csvError);
  EXPECT_EQ(csv.Table(), before);
  EXPECT_EQ(sheet.Table(), before);
  try {
    const ImportRows rows(TextTable{std::vector<std::string>(kMaxImportTableColumns + 1, "1")});
    ADD_FAILURE() << "a row of " << rows.Width() << " cells was taken";
  } catch (const std::length_error& e) {
    EXPECT_EQ(e.what(), csvError);
  }
}

// A sheet of one column whose second cell is empty, and texts of a comma, quotes and a line break
// (the file written by hand): each sheet row is a table row, the empty one
// too, and each text is read as it stands.
TEST(SpreadsheetReader, AnXlsColumnKeepsItsEmptyRowsAndItsTextsAsTheyStand) {
  TempFolder folder;
  const std::string path = folder.File("column.xls");
  const std::string quoted = "x, \"y\"\n", longText(5000, 'z');
  test::WriteSharedStringsXls(path, {quoted, longText}, 4, 1, {1});
  ImportRows rows;
  std::string error;
  ASSERT_TRUE(ReadImportTable(path, rows, error)) << error;
  EXPECT_EQ(rows.Table(), (TextTable{{quoted}, {""}, {quoted}, {longText}}));
  EXPECT_EQ(rows.Width(), 1u);
}

// Workbooks damaged by hand where the reader's own decoder of shared strings reads them: it
// refuses them, as xlrd does, so that the library (which over-reads on damaged files) never sees
// them, and the table is kept. The library read a table that ends before the strings it counts
// as if it were whole.
TEST(SpreadsheetReader, XlsWorkbooksOfDamagedStringsAreRefusedByTheirDecoder) {
  const std::vector<std::string> strings = {"first", std::string(9000, 'x'), "last"};
  // Two rows of three cells, referring to the three strings in turn.
  const auto workbook = [&](const std::vector<std::string>& table) {
    return test::CompoundFile(test::SharedStringsWorkbook(table, 3, 6, 3));
  };
  // The long string takes records 1 and 2 of the table.
  const std::vector<std::string> table = test::StringTableRecords(strings, 6, 3);
  std::vector<std::string> emptyRecord = table;
  emptyRecord.insert(emptyRecord.begin() + 2, "");
  // The workbook stream starts at sector 2 (after the allocation table and the directory); the
  // entry of sector 4 leads back to it.
  std::string looping = workbook(table);
  looping.replace(512 + 4 * 4, 4, test::BiffData({{4, 2}}));
  const struct {
    const char* Name;
    std::string File;
  } cases[] = {{"a string count beyond its records", workbook(test::StringTableRecords(strings, 6, 4))},
               {"an empty continuation record", workbook(emptyRecord)},
               {"a looping chain of sectors", looping}};
  TempFolder folder;
  const std::string path = folder.File("damaged.xls");
  ImportRows rows;
  std::string error;
  std::ofstream(path, std::ios::binary) << workbook(table);
  ASSERT_TRUE(ReadImportTable(path, rows, error)) << error;
  ASSERT_EQ(rows.Table(), (TextTable{strings, strings}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> decoded = {"kept"};
    std::string rewritten = "kept";
    EXPECT_EQ(XlsWorkbookStream(c.File).RewriteLongSharedStrings(decoded, rewritten),
              SharedStringsRewrite::kDamaged);
    EXPECT_EQ(decoded, std::vector<std::string>{"kept"});
    EXPECT_EQ(rewritten, "kept");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.File;
    EXPECT_FALSE(ReadImportTable(path, rows, error));
    EXPECT_EQ(error, "the file is not a readable .xls spreadsheet");
    EXPECT_EQ(rows.Table(), (TextTable{strings, strings}));
  }
}

TEST(SpreadsheetReader, DamagedOrForeignFilesAreRefusedAndTheTableKept) {
  const TextTable before = {{"kept"}};
  for (const char* file : {"truncated.xlsx", "xlwt.expected"}) {
    SCOPED_TRACE(file);
    ImportRows xlsx(before), xls(before);
    std::string error;
    const auto path = kData / file;
    EXPECT_FALSE(ReadXlsxTable(path, xlsx, error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(ReadXlsTable(path, xls, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(xls.Table(), before);
    EXPECT_EQ(xlsx.Table(), before);
  }
}

// Shared strings that fail their CRC or unpack to more than they state are refused as damaged, and
// ones stated beyond the bound of a part as too large; the table is kept. A reader that dropped them
// gave the table with its header cells empty.
TEST(SpreadsheetReader, DamagedOrTooLargeSharedStringsAreRefusedByName) {
  const struct {
    const char* File;
    const char* Error;
  } cases[] = {{"strings_crc.xlsx", "the shared strings of the spreadsheet are damaged"},
               {"strings_beyond_size.xlsx", "the shared strings of the spreadsheet are damaged"},
               {"strings_too_large.xlsx", "the shared strings of the spreadsheet unpack to more than 256 MB"}};
  const TextTable before = {{"kept"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    ImportRows rows(before);
    std::string error;
    EXPECT_FALSE(ReadImportTable(kData / c.File, rows, error));
    EXPECT_EQ(error, c.Error);
    EXPECT_EQ(rows.Table(), before);
  }
}

// The workbooks date_systems.py writes in both date systems, and the values openpyxl (.xlsx) or
// xlrd (.xls) reads from each, dates as serial numbers of the 1900 system, by file name.
std::map<std::string, std::vector<double>> DateSystemReadings(const std::filesystem::path& folder) {
  std::istringstream out(testing::PythonOutput((kData / "date_systems.py").string(), {folder.string()}));
  std::map<std::string, std::vector<double>> readings;
  for (std::string line; std::getline(out, line);) {
    std::istringstream cells(line);
    std::string name;
    std::getline(cells, name, '\t');
    for (std::string cell; std::getline(cells, cell, '\t');) readings[name].push_back(Number(cell));
  }
  return readings;
}

// A date is the serial number of the 1900 date system (days since 1899-12-30) in a workbook of
// either system, from a date-styled number (built-in and custom formats) and from an ISO 8601 cell
// of an .xlsx, as from an .xls; durations, plain numbers and formats whose date letters are quoted
// or escaped keep their numbers. A reader that took the numbers of a 1904 workbook as they stand
// gave 43844.5 for the day the .xls reader gives as 45306.5; the .xls reader gave a date-only
// cell of 2024-01-15 12:00 as its day, 45306, where the .xlsx reader gives 45306.5.
TEST(SpreadsheetReader, DatesAreOneSerialInEitherDateSystem) {
  TempFolder folder;
  const auto readings = DateSystemReadings(folder.Path());
  ASSERT_EQ(readings.size(), 6u);
  std::map<std::string, std::vector<std::string>> read;
  for (const auto& [name, values] : readings) {
    SCOPED_TRACE(name);
    ImportRows rows;
    std::string error;
    ASSERT_TRUE(ReadImportTable(folder.Path() / name, rows, error)) << error;
    ASSERT_EQ(rows.size(), 1u);
    rows.Row(0, read[name]);
    ASSERT_EQ(read[name].size(), values.size());
    for (std::size_t c = 0; c < values.size(); ++c) EXPECT_EQ(Number(read[name][c]), values[c]) << "column " << c;
  }
  for (const char* system : {"1900", "1904"}) {
    const std::vector<std::string>& xls = read[std::string("dates_") + system + ".xls"];
    for (const char* kind : {"dates_", "iso_"}) {
      const std::vector<std::string>& xlsx = read[kind + std::string(system) + ".xlsx"];
      EXPECT_EQ(std::vector<std::string>(xlsx.begin(), xlsx.begin() + xls.size()), xls) << kind << system;
    }
  }
}

// One day of a 1904 workbook as a date-styled number (0, which openpyxl reads as a time) and as an
// ISO cell, and an ISO time with an offset, which openpyxl reads without it. The number read 0 and
// the offset made the cell no date.
TEST(SpreadsheetReader, A1904WorkbookGivesOneSerialForOneDay) {
  TempFolder folder;
  const std::string path = folder.File("1904.xlsx");
  const test::PackagePart styles = {"xl/styles.xml",
                                    "<?xml version=\"1.0\"?><styleSheet " + std::string(test::kSpreadsheetNamespace) +
                                        "><cellXfs><xf/><xf numFmtId=\"14\"/></cellXfs></styleSheet>"};
  const test::PackagePart sheet = test::SheetPart(
      "<row><c s=\"1\"><v>0</v></c><c t=\"d\"><v>1904-01-01</v></c><c t=\"d\"><v>2024-01-15T12:00:00+02:00</v></c>"
      "<c s=\"1\"><v>43844.5</v></c><c><v>43844.5</v></c></row>",
      "", 0);
  ASSERT_TRUE(test::WriteXlsxPackage(path, {test::WorkbookPart(1, true), styles, sheet}));
  ImportRows rows;
  std::string error;
  ASSERT_TRUE(ReadImportTable(path, rows, error)) << error;
  EXPECT_EQ(rows.Table(), (TextTable{{"1462", "1462", "45306.5", "45306.5", "43844.5"}}));
}

// A read stopped through its progress callback ends (the .xls child is ended) and keeps the table.
TEST(SpreadsheetReader, CancelledReadsKeepTheTable) {
  const TextTable before = {{"kept"}};
  for (const char* file : {"xlwt.xls", "openpyxl.xlsx", "far_row.xlsx"}) {
    SCOPED_TRACE(file);
    ImportRows rows(before);
    std::string error;
    EXPECT_FALSE(ReadImportTable(kData / file, rows, error, [](double) { return false; }));
    EXPECT_EQ(error, kReadCancelled);
    EXPECT_EQ(rows.Table(), before);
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
  // ISO 8601, as an .xlsx date cell holds it.
  EXPECT_EQ(SpreadsheetDateSerialText("2020-01-02T18:00:00Z"), "43832.75");
  EXPECT_EQ(SpreadsheetDateSerialText("T12:00"), "0.5");
  // An offset is left out, as openpyxl leaves it.
  EXPECT_EQ(SpreadsheetDateSerialText("2024-01-15T12:00:00+02:00"), "45306.5");
  EXPECT_EQ(SpreadsheetDateSerialText("2024-01-15T12:00-0530"), "45306.5");
  EXPECT_EQ(SpreadsheetDateSerialText("2024-01-15+02"), "45306");
  for (const char* none : {"2020-02-30", "2020-01-02T25:00:00", "12:00:00.", "Z", "12:00+2", "12:00+02:", "+02:00"})
    EXPECT_EQ(SpreadsheetDateSerialText(none), none);
}

}  // namespace
}  // namespace pelvanor::data
