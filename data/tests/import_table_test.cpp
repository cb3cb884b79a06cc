#include "data/import_table.h"

#include <gtest/gtest.h>

#include <map>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <tuple>

#include "data/import_cell_cache.h"
#include "data/import_coordinates.h"
#include "data/import_files.h"
#include "data/text_data_file.h"
#include "numerics/missing_value.h"
#include "numerics/tests/wide_text.h"
#include "platform/tests/python_output.h"

namespace pelvanor::data {
namespace {

// A grid of the table with the given roles and units in its columns (from 1).
ImportGrid Grid(const TextTable& table, const std::vector<std::pair<int, const char*>>& roles) {
  ImportGrid grid = FramedImportGrid(ImportRows(table));
  for (std::size_t c = 0; c < roles.size(); ++c) {
    SetColumnRole(grid, static_cast<int>(c) + 1, roles[c].first);
    if (roles[c].second) grid.Heads[1][c + 1] = roles[c].second;
  }
  return grid;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0, end;
  while ((end = text.find("\r\n", start)) != std::string::npos) {
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TextTable TextTableOf(std::string_view text) {
  ImportRows rows;
  std::string error;
  EXPECT_TRUE(TextFileTable(std::string(text), rows, error)) << error;
  return rows.Table();
}

TextTable CsvTableOf(std::string_view text) {
  ImportRows rows;
  std::string error;
  EXPECT_TRUE(CsvTable(std::string(text), rows, error)) << error;
  return rows.Table();
}

TEST(ImportTable, TextFilesSplitAtBlanksTabsOrCommasOfASingleToken) {
  const TextTable table = TextTableOf("x y value\r\n1 2\t3\n4,5,6\nlonely\n\n7  8 9 10\n");
  const TextTable expected = {{"x", "y", "value"}, {"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9", "10"}};
  EXPECT_EQ(table, expected);
  EXPECT_TRUE(TextTableOf("no numbers here\nat all\n").empty());
  const ImportGrid grid = FramedImportGrid(ImportRows(table));
  EXPECT_EQ(grid.RowCount(), 6);
  EXPECT_EQ(grid.ColumnCount(), 5);
  EXPECT_EQ(grid.Cell(0, 0), "Type");
  EXPECT_EQ(grid.Cell(1, 0), "Units");
  EXPECT_EQ(grid.Cell(0, 4), "None");
  EXPECT_EQ(grid.Cell(2, 0), "1");
  EXPECT_EQ(grid.Cell(5, 4), "10");
  EXPECT_EQ(grid.Cell(4, 4), "");  // beyond the end of a shorter row
  EXPECT_EQ(grid.StartRow, 2);
  EXPECT_EQ(grid.EndRow, 5);
  EXPECT_EQ(FramedImportGrid({}).Cell(0, 0), "N");
}

TEST(ImportTable, CsvQuotingAndDelimiters) {
  const TextTable expected = {{"a", "b, c", "say \"hi\""}, {"1", "", "two\nlines"}};
  EXPECT_EQ(CsvTableOf("a,\"b, c\",\"say \"\"hi\"\"\"\r\n1,,\"two\nlines\"\r\n"), expected);
  const TextTable semicolons = {{"1,5", "2"}, {"3", "4,25"}};
  EXPECT_EQ(CsvTableOf("1,5;2\n3;4,25\n"), (TextTable{{"1", "5;2"}, {"3;4", "25"}}));  // "," in line 1
  EXPECT_EQ(CsvTableOf("x;y\n1,5;2\n3;4,25\n"), (TextTable{{"x", "y"}, semicolons[0], semicolons[1]}));
}

// The cells of a sheet come back from its rows as they stand, whatever delimiters, quotes and line
// breaks they hold; each cell alone as in its row.
TEST(ImportTable, SheetCellsComeBackFromTheirRowsAsTheyStand) {
  const TextTable sheet = {{"x", "y, m", "say \"hi\""},
                           {"\"quoted\"", "two\r\nlines", ""},
                           {""},
                           {"1;2", " 3 ", "a\rb"},
                           {"last"}};
  const ImportRows rows(sheet);
  EXPECT_EQ(rows.Table(), sheet);
  EXPECT_EQ(rows.Width(), 3u);
  for (std::size_t r = 0; r < sheet.size(); ++r)
    for (std::size_t c = 0; c < 4; ++c) {
      SCOPED_TRACE(std::to_string(r) + ", " + std::to_string(c));
      EXPECT_EQ(rows.Cell(r, c), c < sheet[r].size() ? sheet[r][c] : "");
    }
}

// The window shows a cell of more than ImportCellCache::kShownBytes cut at whole characters and
// ending in an ellipsis, the table keeping its whole text; text files and CSV texts alike, the
// length being that of the cell's text, not of its quoted field.
TEST(ImportTable, LongCellsAreShownCutAtWholeCharacters) {
  constexpr std::size_t kShown = ImportCellCache::kShownBytes;
  const std::string accent = "\xC3\xA9", ellipsis = "\xE2\x80\xA6";
  const auto repeat = [](const std::string& piece, std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += piece;
    return text;
  };
  // A cut after kShown bytes falls inside a character of odd, which is then left out.
  const std::string accents = repeat(accent, kShown), odd = "a" + accents;
  const std::string oddShown = "a" + repeat(accent, kShown / 2 - 1) + ellipsis;
  const std::string quotes = repeat("\"\"", kShown), quotesAndOne = quotes + "\"\"";
  // A cut after kShown bytes falls on byte k of a four-byte character (U+1F600) after
  // kShown - k letters: the character is left out whole, however many continuation bytes precede
  // the cut.
  const std::string face = "\xF0\x9F\x98\x80";
  const auto faceAt = [&](std::size_t k) { return std::string(kShown - k, 'a') + face + "b"; };
  const auto faceShown = [&](std::size_t k) { return std::string(kShown - k, 'a') + ellipsis; };
  const struct {
    const char* name;
    std::string text;
    bool csv;
    std::string cell, shown;  // the second cell of the row, whole and shown
  } cases[] = {
      {"text, a cut before a four-byte character", "1 " + faceAt(0) + "\n", false, faceAt(0), faceShown(0)},
      {"text, a cut after its first byte", "1 " + faceAt(1) + "\n", false, faceAt(1), faceShown(1)},
      {"text, a cut after its second byte", "1 " + faceAt(2) + "\n", false, faceAt(2), faceShown(2)},
      {"text, a cut after its third byte", "1 " + faceAt(3) + "\n", false, faceAt(3), faceShown(3)},
      {"CSV, a cut after its third byte", "1," + faceAt(3) + "\n", true, faceAt(3), faceShown(3)},
      {"text, two-byte characters", "1 " + accents + "\n", false, accents, repeat(accent, kShown / 2) + ellipsis},
      {"text, a cut inside a character", "1 " + odd + "\n", false, odd, oddShown},
      {"text, one token split at commas", "1," + odd + "\n", false, odd, oddShown},
      {"CSV, two-byte characters", "1," + accents + "\n", true, accents, repeat(accent, kShown / 2) + ellipsis},
      {"CSV, doubled quotes as long as shown", "1,\"" + quotes + "\"\n", true, std::string(kShown, '"'),
       std::string(kShown, '"')},
      {"CSV, doubled quotes one longer", "1,\"" + quotesAndOne + "\",2\n", true, std::string(kShown + 1, '"'),
       std::string(kShown, '"') + ellipsis},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ImportRows rows;
    std::string error;
    ASSERT_TRUE(c.csv ? CsvTable(c.text, rows, error) : TextFileTable(c.text, rows, error)) << error;
    std::vector<CellSpan> spans;
    rows.CellSpans(0, spans);
    ASSERT_GE(spans.size(), 2u);
    EXPECT_EQ(rows.CellText(spans[0], kShown), "1");
    EXPECT_EQ(rows.CellText(spans[1], kShown), c.shown);
    EXPECT_EQ(rows.CellText(spans[1]), c.cell);
    EXPECT_EQ(rows.Cell(0, 1), c.cell);
    ImportCellCache shown;
    EXPECT_EQ(shown.Cell(rows, 0, 1), c.shown);
  }
}

// The cells shown are those of their rows, asked down each column of more rows than the cache
// keeps (as the view sizes a column) and across each row (as it paints one), after the table
// changed too.
TEST(ImportTable, ShownCellsAreTheCellsOfTheirRows) {
  const auto sheet = [](const std::string& tag) {
    TextTable table;
    for (std::size_t r = 0; r < ImportCellCache::kRows + 44; ++r)
      table.push_back({tag + std::to_string(r), "\"" + std::to_string(r) + "\", q", "a,b\n" + std::to_string(r % 7)});
    table[5].resize(1);
    return table;
  };
  ImportCellCache shown;
  for (const std::string tag : {"first ", "second "}) {
    SCOPED_TRACE(tag);
    const TextTable table = sheet(tag);
    const ImportRows rows(table);
    shown.Clear();
    const auto expected = [&](std::size_t r, std::size_t c) {
      return c < table[r].size() ? table[r][c] : std::string();
    };
    for (std::size_t c = 0; c < 4; ++c)
      for (std::size_t r = 0; r < table.size(); ++r)
        ASSERT_EQ(shown.Cell(rows, r, c), expected(r, c)) << r << ", " << c;
    for (std::size_t r = table.size(); r-- > 0;)
      for (std::size_t c = 0; c < 4; ++c) ASSERT_EQ(shown.Cell(rows, r, c), expected(r, c)) << r << ", " << c;
  }
}

// A folder of the test's own files, removed at the end.
struct Folder {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("import_table_test_" + std::to_string(::getpid()));
  Folder() { std::filesystem::create_directories(path); }
  ~Folder() { std::filesystem::remove_all(path); }
  std::filesystem::path Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path / name, std::ios::binary) << bytes;
    return path / name;
  }
};

// What Python's csv module reads from each file (csv_reference.py): rows of cells, or nothing
// when it reports a quoted field left open at the end.
std::vector<std::optional<TextTable>> PythonCsvTables(const std::vector<std::filesystem::path>& files,
                                                      const std::string& delimiters) {
  std::vector<std::string> arguments{delimiters};
  for (const auto& file : files) arguments.push_back(file.string());
  std::istringstream out(testing::PythonOutput(std::string(PELVANOR_TEST_DATA) + "/csv_reference.py", arguments));
  auto unhex = [](const std::string& hex) {
    std::string text;
    for (std::size_t i = 0; hex != "-" && i + 1 < hex.size(); i += 2) text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return text;
  };
  std::vector<std::optional<TextTable>> tables;
  for (std::string word; out >> word;) {
    if (word == "error") {
      tables.emplace_back();
      continue;
    }
    std::size_t rows = 0;
    out >> rows;
    out.ignore(1);
    TextTable table;
    for (std::string line; table.size() < rows && std::getline(out, line);) {
      std::istringstream cells(line);
      auto& row = table.emplace_back();
      for (std::string cell; cells >> cell;) row.push_back(unhex(cell));
    }
    tables.emplace_back(std::move(table));
  }
  return tables;
}

// CSV files read by the import as Python's csv module reads the same bytes.
TEST(ImportTable, CsvFilesReadAsPythonsCsvModule) {
  const struct {
    const char* Name;
    std::string Text;
    char Delimiter;         // the one Python is told; the import finds it itself
    int UnclosedQuoteLine;  // 0: the text reads
  } cases[] = {
      {"quote inside an unquoted field", "line,x,note\n1,10,12\" pipe\n2,20,ok\n3,30,\"a, b\"\n4,40,a\"b\"c\n5,50,end\n", ',', 0},
      {"quoted field left open", "a,b\n1,2\n3,\"open\n4,5\n", ',', 3},
      {"quoted header holding the other delimiter", "\"x\";\"y\";\"Gravity, mGal\"\n1;2;3,5\n4;5;6\n", ';', 0},
      {"byte-order mark and header line", "\xEF\xBB\xBFx,y,g\n1,2,3\n", ',', 0},
      {"byte-order mark without header line", "\xEF\xBB\xBF" "1,2,3\n4,5,6\n", ',', 0},
      {"CRLF, also inside a quoted field", "x,y\r\n1,\"a\r\nb\"\r\n2,3\r\n", ',', 0},
      {"last line without a line break", "x,y\n1,2", ',', 0},
      {"lines ended by CR alone", "x,y\r1,2\r3,4", ',', 0},
      {"text after a closing quote", "\"ab\"cd,e\n\"\",\"say \"\"hi\"\"\"\n", ',', 0},
      {"empty lines and an empty last field", "a,b\n\n\n1,\n", ',', 0},
      {"semicolons with decimal commas", "x;y;g\n1,5;2;-0,25\n", ';', 0},
  };
  const Folder folder;
  std::vector<std::filesystem::path> files;
  std::string delimiters;
  for (const auto& c : cases) {
    files.push_back(folder.Write(std::to_string(files.size()) + ".csv", c.Text));
    delimiters += c.Delimiter;
  }
  const auto python = PythonCsvTables(files, delimiters);
  ASSERT_EQ(python.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].Name);
    ImportRows rows(TextTable{{"kept"}});
    std::string error;
    const bool read = ReadImportTable(files[i], rows, error);
    ASSERT_EQ(read, python[i].has_value()) << error;
    if (read) {
      EXPECT_EQ(rows.Table(), *python[i]);
    } else {
      EXPECT_NE(error.find("line " + std::to_string(cases[i].UnclosedQuoteLine)), std::string::npos) << error;
      EXPECT_EQ(rows.Table(), TextTable{{"kept"}});
    }
  }
}

// A row may hold as many cells as a spreadsheet has columns; a longer one (a CSV of one row of
// millions of fields) is refused as it is read, before its cells pile up.
TEST(ImportTable, RowsOfMoreCellsThanASpreadsheetHasColumnsAreRefused) {
  const std::string error = "a row of the table holds more than 16384 cells";
  for (const bool csv : {true, false}) {
    SCOPED_TRACE(csv ? "CSV" : "text");
    for (const std::size_t cells : {kMaxImportTableColumns, kMaxImportTableColumns + 1}) {
      std::string row;
      for (std::size_t k = 0; k < cells; ++k) row += (k ? "," : "") + std::to_string(k % 10);
      ImportRows rows(TextTable{{"kept"}});
      std::string why;
      const bool read = csv ? CsvTable(row + "\n", rows, why) : TextFileTable(row + "\n", rows, why);
      if (cells == kMaxImportTableColumns) {
        ASSERT_TRUE(read) << why;
        EXPECT_EQ(rows.Table().at(0).size(), cells);
      } else {
        EXPECT_FALSE(read);
        EXPECT_EQ(why, error);
        EXPECT_EQ(rows.Table(), (TextTable{{"kept"}}));
      }
    }
  }
}

// Text files are read as the program's text readers read them: a UTF-8 byte-order mark is not part
// of the first cell, lines end at CR LF, LF or CR alone (CR-only lines were read as one row, far too
// wide), and a text that is not UTF-8 is refused naming what it is (UTF-16 with a mark was read as
// an empty table, and without one as cells full of NULs, without a word; UTF-32 was named UTF-16).
TEST(ImportTable, TextFilesAreReadAsTheTextReadersReadThem) {
  const TextTable table = {{"x", "y", "g"}, {"1", "2", "3"}, {"4", "5", "6"}};
  const std::string save = "; save it as UTF-8 text";
  const struct {
    const char* name;
    std::string bytes;
    std::string why;  // empty: read as table
  } cases[] = {
      {"bom.txt", "\xEF\xBB\xBF" "x y g\n1 2 3\n4 5 6\n", ""},
      {"cr.txt", "x y g\r1 2 3\r\r4 5 6\r", ""},
      {"cr.csv", "x,y,g\r1,2,3\r4,5,6", ""},
      {"mixed.txt", "x y g\r\n1 2 3\r4 5 6\n", ""},
      {"one token per line.txt", "x,y,g\r1,2,3\r4,5,6\r", ""},
      {"utf16le.txt", testing::WideText("x y g\r\n1 2 3\r\n4 5 6\r\n", 2, false, "\xFF\xFE"),
       "the text is UTF-16" + save},
      {"utf16be.csv", testing::WideText("x,y,g\n1,2,3\n4,5,6\n", 2, true, "\xFE\xFF"), "the text is UTF-16" + save},
      {"utf16le unmarked.txt", testing::WideText("x y g\r\n1 2 3\r\n4 5 6\r\n", 2, false, ""),
       "the text is UTF-16 without a byte-order mark" + save},
      {"utf16be unmarked.csv", testing::WideText("x,y,g\n1,2,3\n4,5,6\n", 2, true, ""),
       "the text is UTF-16 without a byte-order mark" + save},
      {"utf32le.txt", testing::WideText("x y g\n1 2 3\n4 5 6\n", 4, false, std::string_view("\xFF\xFE\0\0", 4)),
       "the text is UTF-32" + save},
      {"utf32be.csv", testing::WideText("x,y,g\n1,2,3\n4,5,6\n", 4, true, std::string_view("\0\0\xFE\xFF", 4)),
       "the text is UTF-32" + save},
      {"nul bytes.dat", std::string("x y g\n1 2 3\n\0\0\0\0\x01\0\0\0", 20) + "4 5 6\n",
       "it is a binary file, not a text"},
  };
  const Folder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = folder.Write(c.name, c.bytes);
    ImportRows rows(TextTable{{"kept"}});
    std::string error;
    ASSERT_EQ(ReadImportTable(file, rows, error), c.why.empty()) << error;
    if (c.why.empty()) {
      EXPECT_EQ(rows.Table(), table);
    } else {
      EXPECT_EQ(error, "Cannot read " + file.string() + ": " + c.why);
      EXPECT_EQ(rows.Table(), TextTable{{"kept"}});
    }
  }
}

TEST(ImportTable, TextReadsStopWhenCancelledAndReportProgress) {
  std::string text;
  for (int i = 0; i < 600000; ++i) text += std::to_string(i) + ",1,2\n";
  for (const bool csv : {true, false}) {
    SCOPED_TRACE(csv ? "csv" : "text");
    std::vector<double> reported;
    ImportRows rows(TextTable{{"kept"}});
    std::string error;
    auto cancelHalfway = [&](double done) {
      reported.push_back(done);
      return done < 0.5;
    };
    const bool read = csv ? CsvTable(text, rows, error, cancelHalfway) : TextFileTable(text, rows, error, cancelHalfway);
    EXPECT_FALSE(read);
    EXPECT_EQ(error, kReadCancelled);
    EXPECT_EQ(rows.Table(), TextTable{{"kept"}});
    ASSERT_GE(reported.size(), 2u);
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    EXPECT_GE(reported.back(), 0.5);
  }
}

TEST(ImportTable, RolesAndUnits) {
  ImportGrid grid = FramedImportGrid(ImportRows(TextTable{{"1", "2"}}));
  SetColumnRole(grid, 1, kRoleGrav);
  EXPECT_EQ(grid.Cell(1, 1), "mGal");
  EXPECT_EQ(ColumnRoleIndex(grid, 1), kRoleGrav);
  grid.Heads[1][1] = "uGal";
  EXPECT_EQ(ColumnUnitIndex(grid, 1), 1);
  SetColumnRole(grid, 1, kRoleNone);
  EXPECT_EQ(grid.Cell(1, 1), "");
  EXPECT_EQ(ColumnUnitIndex(grid, 1), -1);
}

TEST(ImportTable, RefusesTablesWithoutPositionsOrValuesOrWithMixedUnits) {
  const TextTable table = {{"1", "2", "3"}};
  std::string text = "kept";
  int zone = 30;
  const std::vector<std::vector<std::pair<int, const char*>>> refused = {
      {{kRoleX, "km"}, {kRoleY, "m"}, {kRoleGrav, nullptr}},  // km with m
      {{kRoleX, nullptr}, {kRoleY, nullptr}, {kRoleZ, nullptr}},  // no value
      {{kRoleX, nullptr}, {kRoleZ, nullptr}, {kRoleMag, nullptr}},  // X without Y: no position
  };
  for (const auto& roles : refused) {
    EXPECT_FALSE(ImportedDataText(Grid(table, roles), 2, zone, text));
    EXPECT_EQ(text, "kept");
  }
  EXPECT_EQ(zone, 30);
}

// Each refusal names what the user must change.
TEST(ImportTable, RefusalsSayWhatIsMissing) {
  const TextTable table = {{"1", "2", "3"}, {"4", "5", "6"}};
  struct Case {
    std::vector<std::pair<int, const char*>> roles;
    int startRow;
    const char* says;  // a part of the message; nullptr: accepted
  } cases[] = {
      {{}, 2, "No column role is chosen"},
      {{{kRoleX, nullptr}, {kRoleY, nullptr}, {kRoleZ, nullptr}}, 2, "No value column"},
      {{{kRoleX, nullptr}, {kRoleZ, nullptr}, {kRoleMag, nullptr}}, 2, "No position"},
      {{{kRoleX, "km"}, {kRoleY, "m"}, {kRoleGrav, nullptr}}, 2, "different units"},
      {{{kRoleX, nullptr}, {kRoleY, nullptr}, {kRoleGrav, nullptr}}, 4, "No table row"},
      {{{kRoleX, nullptr}, {kRoleY, nullptr}, {kRoleGrav, nullptr}}, 2, nullptr},
      {{{kRoleProfPos, nullptr}, {kRoleNone, nullptr}, {kRoleMag, nullptr}}, 3, nullptr},
  };
  for (const auto& c : cases) {
    ImportGrid grid = Grid(table, c.roles);
    grid.StartRow = c.startRow;
    const std::string refusal = ImportedDataRefusal(grid, 2);
    SCOPED_TRACE(c.says ? c.says : "accepted");
    int zone = 30;
    std::string text;
    EXPECT_EQ(ImportedDataText(grid, 2, zone, text), c.says == nullptr);
    if (c.says) EXPECT_NE(refusal.find(c.says), std::string::npos) << refusal;
    else EXPECT_EQ(refusal, "");
  }
}

TEST(ImportTable, ConvertsUnitsAndReadsEveryNthRow) {
  TextTable table;
  for (int i = 1; i <= 10; ++i) table.push_back({std::to_string(i), "0.5", "120", "1500"});
  ImportGrid grid = Grid(table, {{kRoleX, "m"}, {kRoleY, "km"}, {kRoleZ, "m"}, {kRoleGrav, "uGal"}});
  grid.Heads[1][2] = "m";
  grid.StartRow = 2;   // table rows 1..9 are grid rows 2..10
  grid.EndRow = 10;
  grid.ReadEvery = 3;
  int zone = 30;
  std::string text;
  ASSERT_TRUE(ImportedDataText(grid, 2, zone, text));
  const std::vector<std::string> expected = {"start_d_grav", "0 1.00 0.50 1.500000000 -120.00 1 ",
                                             "0 4.00 0.50 1.500000000 -120.00 1 ",
                                             "0 7.00 0.50 1.500000000 -120.00 1 ", "end_d_grav"};
  EXPECT_EQ(Lines(text), expected);
  // km and ft: 0.4 km of elevation is a depth of -400 m; a foot is 0.3048 m.
  grid = Grid({{"2", "3", "0.4", "7"}}, {{kRoleX, "ft"}, {kRoleY, "ft"}, {kRoleZ, "km"}, {kRoleMag, nullptr}});
  ASSERT_TRUE(ImportedDataText(grid, 2, zone, text));
  EXPECT_EQ(Lines(text)[1], "0 0.61 0.91 7.00 -400.00 1 ");
  EXPECT_EQ(zone, 30);  // nothing projected
}

// The text reader takes rows by their numbers; a row whose value, depth or line is not a number
// must keep every column in place.
TEST(ImportTable, RowsWithUnreadableCellsKeepTheirColumnsThroughTheTextReader) {
  const TextTable table = {{"L1", "10", "20", "5", "n/a", "1.5"},
                           {"L2", "11", "21", "bad", "30", "2.5"},
                           {"7", "12", "22", "9", "40", "3.5"},
                           {"L1", "13", "23", "6", "50", "x"}};  // unreadable height: dropped
  const std::vector<std::pair<int, const char*>> magRoles = {{kRoleLine, nullptr}, {kRoleX, nullptr}, {kRoleY, nullptr},
                                                              {kRoleMag, nullptr}, {kRoleZ, nullptr}, {kRoleMHeight, nullptr}};
  const ImportGrid grid = Grid(table, magRoles);
  TextTable withGrav = table;
  for (auto& row : withGrav) row.push_back("1");
  std::vector<std::pair<int, const char*>> bothRoles = magRoles;
  bothRoles.emplace_back(kRoleGrav, "mGal");
  const ImportGrid both = Grid(withGrav, bothRoles);
  int zone = 30;
  std::string text;
  ASSERT_TRUE(ImportedDataText(both, 2, zone, text));
  DataState data;
  std::array<bool, 2> enabled{};
  ASSERT_TRUE(ReadTextData(text, data, enabled));
  const tdata& mag = data.ObsPoints[kMagneticField];
  ASSERT_EQ(mag.size(), 3u);
  // Names are numbered after the largest numeric line (7): L1 -> 8, L2 -> 9.
  EXPECT_EQ(mag[0].LineNumber(), 8);
  EXPECT_EQ(mag[1].LineNumber(), 9);
  EXPECT_EQ(mag[2].LineNumber(), 7);
  EXPECT_EQ(mag[0][kSlotObserved], 5);
  EXPECT_EQ(mag[0][kSlotZ], MissingValue);
  EXPECT_EQ(mag[0][kSlotOwnHeight], 1.5);
  EXPECT_EQ(mag[1][kSlotObserved], MissingValue);
  EXPECT_EQ(mag[1][kSlotZ], -30);
  EXPECT_EQ(mag[1][kSlotOwnHeight], 2.5);
  EXPECT_EQ(mag[2][kSlotX], 12);
  EXPECT_EQ(mag[2][kSlotWeight], 1);
  EXPECT_EQ(data.ObsPoints[kGravityField].size(), 4u);
  // The names of the numbered lines come back by number; numeric lines keep their number only.
  std::map<int32_t, std::string> names;
  ASSERT_TRUE(ImportedDataText(both, 2, zone, text, &names));
  EXPECT_EQ(names, (std::map<int32_t, std::string>{{8, "L1"}, {9, "L2"}}));
  // Without the other field, a value that is not a number drops its row.
  ASSERT_TRUE(ImportedDataText(grid, 2, zone, text));
  ASSERT_TRUE(ReadTextData(text, data, enabled));
  EXPECT_EQ(data.ObsPoints[kMagneticField].size(), 2u);
}

// A text file of two columns, a position along the profile and a value, keeps every row through
// the reader and the conversion.
TEST(ImportTable, TwoColumnTextFileKeepsItsRows) {
  const TextTable table = TextTableOf("0 1.5\r\n10\t2.5\n20,3.5\n");
  EXPECT_EQ(table, (TextTable{{"0", "1.5"}, {"10", "2.5"}, {"20", "3.5"}}));
  ImportGrid grid = FramedImportGrid(ImportRows(table));
  SetColumnRole(grid, 1, kRoleProfPos);
  SetColumnRole(grid, 2, kRoleGrav);
  int zone = 30;
  std::string text;
  ASSERT_TRUE(ImportedDataText(grid, 2, zone, text));
  EXPECT_EQ(Lines(text), (std::vector<std::string>{"start_d_grav", "0 0.00 0.00 1.500000000 0.00 1 ",
                                                   "0 10.00 0.00 2.500000000 0.00 1 ",
                                                   "0 20.00 0.00 3.500000000 0.00 1 ", "end_d_grav"}));
}

TEST(ImportTable, ProfilePositionAloneGivesXAlongTheProfile) {
  const ImportGrid grid = Grid({{"0.5", "3"}, {"0.75", "4"}}, {{kRoleProfPos, "km"}, {kRoleGrav, nullptr}});
  int zone = 30;
  std::string text;
  ASSERT_TRUE(ImportedDataText(grid, 2, zone, text));
  EXPECT_EQ(Lines(text)[1], "0 500.00 0.00 3.000000000 0.00 1 ");
  EXPECT_EQ(Lines(text)[2], "0 750.00 0.00 4.000000000 0.00 1 ");
}

// References: pyproj, EPSG:326zz (north) and 327zz (south).
TEST(ImportCoordinates, TheFirstPointFixesTheZoneAsPyprojProjects) {
  const struct {
    const char* Latitude;
    const char* Longitude;
    int ZoneBefore, ZoneAfter;
    double Easting, Northing;
  } cases[] = {
      {"55:30:00", "37:36:00", kZoneNotFixed, 37, 411564.3000, 6151323.7144},
      {"55.6", "42.5", 37, 37, 720486.9415, 6167121.6037},  // own zone 38, kept in 37
      {"-33.30.00", "18.30.00", kZoneNotFixed, -34, 267757.5420, 6290483.1845},
      {"-0:30:00", "10.25", kZoneNotFixed, -32, 639099.5505, 9944721.7201},
      {"56", "3.5", kZoneNotFixed, 32, 157174.7309, 6219738.0222},  // the Norway exception
      {"48.2", "350.5", kZoneNotFixed, 29, 462846.6888, 5338650.6345},  // 0..360 longitudes: 9.5 W
      {"-33.5", "200", kZoneNotFixed, -4, 407112.7674, 6292833.3553},   // 160 W
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Latitude);
    int zone = c.ZoneBefore;
    double e = 0, n = 0;
    ASSERT_TRUE(ConvertImportCoordinates(c.Latitude, c.Longitude, true, zone, e, n));
    EXPECT_EQ(zone, c.ZoneAfter);
    EXPECT_NEAR(e, c.Easting, 0.05);
    EXPECT_NEAR(n, c.Northing, 0.05);
  }
  int zone = kZoneNotFixed;
  double e = 0, n = 0;
  ASSERT_TRUE(ConvertImportCoordinates("0.968658", "0.656244", false, zone, e, n));  // radians
  EXPECT_EQ(zone, 37);
  EXPECT_FALSE(ConvertImportCoordinates("55:30", "37", true, zone, e, n));
  EXPECT_EQ(e, MissingValue);
  // Beyond the poles, or further round than one turn: no place on the Earth.
  for (const auto& [latitude, longitude, inDegrees] :
       {std::tuple{"90.5", "10", true}, {"10", "-360.5", true}, {"1.6", "0.5", false}, {"0.5", "1e19", false}}) {
    SCOPED_TRACE(std::string(latitude) + " " + longitude);
    zone = kZoneNotFixed;
    EXPECT_FALSE(ConvertImportCoordinates(latitude, longitude, inDegrees, zone, e, n));
    EXPECT_EQ(zone, kZoneNotFixed);
    EXPECT_EQ(e, MissingValue);
  }
}

// A survey across the equator stays in the zone and hemisphere of its first point: every point
// takes that hemisphere's false northing, so neighbours across the equator stay about 110 km apart.
// References: pyproj, "+proj=utm +zone=32 +south" when the first point is south of the equator,
// "+proj=utm +zone=32" when it is north.
TEST(ImportCoordinates, ASurveyAcrossTheEquatorKeepsTheHemisphereOfItsFirstPoint) {
  struct Point {
    const char* Latitude;
    const char* Longitude;
    double Easting, Northing;
  };
  const struct {
    int Zone;
    std::vector<Point> Points;
  } surveys[] = {
      {-32,
       {{"-0.5", "10.25", 639099.5505, 9944721.7201},
        {"0.5", "10.25", 639099.5505, 10055278.2799},
        {"0.75", "9.75", 583451.5187, 10082904.7318},
        {"-0.25", "10.5", 666930.0638, 9972357.9507}}},
      {32, {{"0.5", "10.25", 639099.5505, 55278.2799}, {"-0.5", "10.25", 639099.5505, -55278.2799}}},
  };
  for (const auto& survey : surveys) {
    int zone = kZoneNotFixed;
    for (const Point& p : survey.Points) {
      SCOPED_TRACE(std::string(p.Latitude) + " after the first point in zone " + std::to_string(survey.Zone));
      double e = 0, n = 0;
      ASSERT_TRUE(ConvertImportCoordinates(p.Latitude, p.Longitude, true, zone, e, n));
      EXPECT_EQ(zone, survey.Zone);
      EXPECT_NEAR(e, p.Easting, 0.05);
      EXPECT_NEAR(n, p.Northing, 0.05);
    }
  }
}

TEST(ImportTable, DegreeColumnsFixTheProjectZone) {
  const ImportGrid grid = Grid({{"37:36:00", "55:30:00", "1"}, {"37.7", "55.6", "2"}},
                               {{kRoleX, "degree"}, {kRoleY, "degree"}, {kRoleMag, nullptr}});
  int zone = 30;
  std::string text;
  ASSERT_TRUE(ImportedDataText(grid, 2, zone, text));
  EXPECT_EQ(zone, 37);
  EXPECT_EQ(Lines(text)[1].substr(0, 22), "0 411564.30 6151323.71");
}

}  // namespace
}  // namespace pelvanor::data
