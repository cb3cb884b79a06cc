// Every reader of outside files in this folder against the files that must not hang, crash or
// empty what it reads into.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "data/import_checks.h"
#include "data/import_files.h"
#include "data/project_open.h"
#include "data/project_zip.h"
#include "data/spreadsheet_reader.h"
#include "data/tests/large_projects.h"
#include "data/tests/large_sheet.h"
#include "data/tests/project_test_util.h"
#include "data/tests/shared_strings_xls.h"
#include "data/text_data_file.h"
#include "numerics/bounded_file.h"
#include "numerics/text_lines.h"
#include "platform/tests/hostile_files.h"

namespace pelvanor::data {
namespace {

struct Reader {
  const char* name;
  std::uint64_t bound;
  bool emptyIsRead;  // an empty file is a valid, empty input of the format
  // Reads path into a target that starts with a known content; true when read, with error set
  // otherwise and the target checked unchanged.
  std::function<bool(const std::string& path, std::string& error)> read;
};

std::vector<Reader> Readers() {
  auto project = [](const std::string& path, std::string& error, bool plainProject) {
    test::ProjectFixture open;
    open.Extras.UtmZone = 11;
    open.Data.ObsSettings = {7.0};
    const bool read = plainProject ? ReadProjectFile(path, open.Refs(), error) == ProjectReadResult::kRead
                                   : ReadDataFile(path, open.Refs(), error) != OpenedAs::kNothing;
    if (!read) {
      EXPECT_EQ(open.Extras.UtmZone, 11);
      EXPECT_EQ(open.Data.ObsSettings, (arofdoubleM{7.0}));
    }
    return read;
  };
  auto table = [](auto reader) {
    return [reader](const std::string& path, std::string& error) {
      ImportRows rows(TextTable{{"kept"}});
      const bool read = reader(std::filesystem::path(path), rows, error);
      if (!read) {
        EXPECT_EQ(rows.Table(), (TextTable{{"kept"}}));
      }
      return read;
    };
  };
  return {
      {"project or data file", kMaxInflatedProjectBytes, false,
       [project](const std::string& path, std::string& error) { return project(path, error, false); }},
      {"project file", kMaxInflatedProjectBytes, false,
       [project](const std::string& path, std::string& error) { return project(path, error, true); }},
      {"text data file", kDataFileBound, false,
       [](const std::string& path, std::string& error) {
         DataState data;
         data.ObsSettings = {7.0};
         std::array<bool, 2> enabled{true, false};
         const bool read = ReadTextDataFile(path, data, enabled, error);
         EXPECT_EQ(data.ObsSettings, (arofdoubleM{7.0}));
         EXPECT_EQ(enabled, (std::array<bool, 2>{true, false}));
         return read;
       }},
      {"import text table", kMaxImportFileBytes, true,
       table([](const std::filesystem::path& path, ImportRows& rows, std::string& error) {
         return ReadImportTable(path, rows, error);
       })},
      {"xls table", kMaxSpreadsheetPartBytes, false,
       table([](const std::filesystem::path& path, ImportRows& rows, std::string& error) {
         return ReadXlsTable(path, rows, error);
       })},
      {"xlsx table", kMaxSpreadsheetPartBytes, false,
       table([](const std::filesystem::path& path, ImportRows& rows, std::string& error) {
         return ReadXlsxTable(path, rows, error);
       })},
  };
}

TEST(DataReaders, RefuseFoldersFifosOversizedAndFailingFilesAndKeepTheirTarget) {
  for (const Reader& reader : Readers()) {
    TempFolder folder;
    for (const HostileFile& file : HostileFiles(folder, reader.bound + 1)) {
      SCOPED_TRACE(std::string(reader.name) + ": " + file.kind);
      std::string error;
      const bool read = reader.read(file.path, error);
      if (file.kind == "empty") {
        EXPECT_EQ(read, reader.emptyIsRead) << error;
        continue;
      }
      EXPECT_FALSE(read);
      EXPECT_FALSE(error.empty());
      // The .xls child reports what the library says, without the name.
      if (file.kind != "io error" || std::string(reader.name) != "xls table") {
        EXPECT_NE(error.find(file.path), std::string::npos) << error;
      }
    }
  }
}

TEST(DataReaders, TextDataFileCutShortIsRefused) {
  DataState whole;
  whole.ObsPoints[0] = {};
  for (int k = 0; k < 9; ++k) {
    obspoint p;
    p[kSlotX] = k;
    p[kSlotY] = 2 * k;
    p[kSlotObserved] = k + 0.5;
    whole.ObsPoints[0].push_back(p);
  }
  const std::string text = TextDataText(whole, {true, false}, true, true);
  TempFolder folder;
  const std::string unendedData = " is damaged: the \"start_d_mag\" block has no \"end_d_mag\" line.";
  const std::string unendedSettings = " is damaged: the settings block has no \"end_setting\" line.";
  const struct {
    std::size_t cut;
    std::string says;
  } cuts[] = {
      {text.size() / 2, unendedData},
      {text.find("end_d_mag"), unendedData},
      {text.find("end_setting"), unendedSettings},  // without its last line
  };
  for (const auto& [cut, says] : cuts) {
    SCOPED_TRACE(cut);
    std::ofstream(folder.File("cut.txt"), std::ios::binary) << text.substr(0, cut);
    DataState data;
    data.ObsSettings = {7.0};
    std::array<bool, 2> enabled{false, true};
    std::string error;
    EXPECT_FALSE(ReadTextDataFile(folder.File("cut.txt"), data, enabled, error));
    EXPECT_EQ(error, folder.File("cut.txt") + says);
    EXPECT_TRUE(data.ObsPoints[0].empty());
    EXPECT_EQ(enabled, (std::array<bool, 2>{false, true}));
  }
  std::ofstream(folder.File("whole.txt"), std::ios::binary) << "\xEF\xBB\xBF" << text;
  DataState data;
  std::array<bool, 2> enabled{false, false};
  std::string error;
  ASSERT_TRUE(ReadTextDataFile(folder.File("whole.txt"), data, enabled, error)) << error;
  EXPECT_EQ(data.ObsPoints[0].size(), 9u);
}

// A file of 200 MB of bare line ends is refused within seconds by every reader, holding little more
// than the file's text; one that made a string of every line would pass the address limit.
TEST(DataReaders, LineEndsAreRefusedHoldingLittleMoreThanTheirText) {
  TempFolder folder;
  const std::string lineEnds = LineEndsFile(folder, "line-ends", kLineEndsBytes);
  for (const Reader& reader : Readers()) {
    SCOPED_TRACE(reader.name);
    const testing::ChildEnd end = testing::RunUnderLimits(kLineEndsGrowthBytes, kLineEndsSeconds, [&] {
      std::string error;
      return !reader.read(lineEnds, error);
    });
    EXPECT_EQ(end, testing::ChildEnd::WorkSucceeded) << testing::Describe(end);
  }
}

// Files at the line bound, and one line of 50 MB, are read or refused by every reader within the
// memory rule, the import as text and as CSV: a reader that held a string of every line, or a
// table of rows without counting what they cost, ran out of memory.
TEST(DataReaders, FilesAtTheLineBoundAreReadOrRefusedWithinTheMemoryRule) {
  TempFolder folder;
  const std::vector<LargeTextFile> files = LargeTextFiles(folder, kMaxTextLines);
  std::vector<Reader> readers = Readers();
  readers.push_back({"import CSV table", kMaxImportFileBytes, true, [](const std::string& path, std::string& error) {
                       const std::string csv = path + ".csv";
                       std::filesystem::create_symlink(path, csv);
                       ImportRows rows;
                       return ReadImportTable(csv, rows, error);
                     }});
  for (const LargeTextFile& file : files)
    for (const Reader& reader : readers) {
      SCOPED_TRACE(file.kind + ", " + reader.name);
      const testing::ChildEnd end = testing::RunUnderLimits(ReaderGrowthBytes(file.bytes), kLineEndsSeconds, [&] {
        std::string error;
        reader.read(file.path, error);
        return true;
      });
      EXPECT_EQ(end, testing::ChildEnd::WorkSucceeded) << testing::Describe(end);
    }
}

// Packages of under a megabyte whose sheet unpacks to rows of five number cells: beyond the cell
// bound (3 M rows, 247 MB) the read is refused with the bound's own message, and within it (700 k
// rows) the table is read, each holding little more than the cells kept: the memory rule of the
// file with the largest table the bound lets through. A reader that parsed the sheet as one
// document took 3.6 GB and said "no readable first sheet" when it ran out.
TEST(DataReaders, SheetsThatUnpackToManyCellsAreReadOrRefusedWithinTheMemoryRule) {
  const struct {
    std::uint64_t rows;
    std::string error;  // empty: read
  } cases[] = {{test::kLargeSheetRows, TooManySpreadsheetCells()}, {700'000, ""}};
  TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    const std::string path = folder.File("sheet.xlsx");
    ASSERT_TRUE(test::WriteLargeSheetXlsx(path, c.rows));
    const std::uint64_t bytes = std::filesystem::file_size(path);
    const testing::ChildEnd end =
        testing::RunUnderLimits(ReaderGrowthBytes(bytes) + kMaxSpreadsheetTableBytes, kLineEndsSeconds, [&] {
          ImportRows rows(TextTable{{"kept"}});
          std::string error;
          const bool read = ReadXlsxTable(std::filesystem::path(path), rows, error);
          if (!read) std::fprintf(stderr, "%s\n", error.c_str());
          std::vector<std::string> last;
          if (read && !rows.empty()) rows.Row(rows.size() - 1, last);
          return c.error.empty() ? read && rows.size() == c.rows && last == TextTable{{"1", "2", "3", "4", "5"}}[0]
                                 : !read && error == c.error && rows.Table() == TextTable{{"kept"}};
        });
    EXPECT_EQ(end, testing::ChildEnd::WorkSucceeded) << testing::Describe(end);
  }
}

// The crafted packages of large_sheet.h, each under a megabyte but one: cells in far columns, a
// shared string of the text bound in many cells, 51 M empty shared strings, 10 M element names,
// deep nesting, one huge value or attribute, a row one column wider than a sheet has, rows and
// cells whose reference, string index or date is none, damaged styles and content types, two
// shared strings relationships, 50 sheet entries naming one part of 200 MB, three parts of 200 MB.
// Each is refused by name, or read, within the memory rule of its file with the largest table. A
// reader that widened each row to its last column took 4 GB for cells in column ZZZ, one that
// copied a shared string into each cell 2 GB, one that held a string for each shared string 2 GB,
// expat 4 GB for the nesting and 854 MB for the names (rule 479 MB), and an attribute of 250 MB
// kept it busy for minutes; a row to column XFE came back as an empty table; bad references and
// string indexes went to other cells, and the 50 entries took 189 s.
TEST(DataReaders, CraftedSpreadsheetsAreRefusedByNameOrReadWithinTheMemoryRule) {
  TempFolder folder;
  const std::string path = folder.File("crafted.xlsx");
  for (const test::CraftedSheet& sheet : test::CraftedSheets()) {
    SCOPED_TRACE(sheet.name);
    ASSERT_TRUE(test::WriteXlsxPackage(path, sheet.parts, sheet.sheetTargets));
    const std::uint64_t bytes = std::filesystem::file_size(path);
    const testing::ChildEnd end =
        testing::RunUnderLimits(ReaderGrowthBytes(bytes) + kMaxSpreadsheetTableBytes, kLineEndsSeconds, [&] {
          ImportRows rows(TextTable{{"kept"}});
          std::string error;
          const bool read = ReadImportTable(path, rows, error);
          if (!sheet.refusal.empty()) {
            if (read || !error.starts_with(sheet.refusal)) std::fprintf(stderr, "%s\n", error.c_str());
            return !read && error.starts_with(sheet.refusal) && rows.Table() == TextTable{{"kept"}};
          }
          if (!read) std::fprintf(stderr, "%s\n", error.c_str());
          if (sheet.rows == 0) return read && rows.empty();
          return read && rows.size() == sheet.rows && rows.Width() == sheet.width &&
                 rows.Cell(sheet.rows - 1, sheet.width - 1) == sheet.last;
        });
    EXPECT_EQ(end, testing::ChildEnd::WorkSucceeded) << testing::Describe(end);
  }
}

// Packages whose parts hold blanks between their elements (large_sheet.h): the read reports the
// share it has read of each part it parses, content types, workbook, relationships, styles, shared
// strings and sheet, and hears a cancel there, ending cancelled with the table kept. Only the
// sheet did: a 521 KB package whose workbook and shared strings hold 255 MB each was read to its
// end, seconds without progress or a cancel.
TEST(DataReaders, SpreadsheetReadsReportProgressAndHearCancelInEveryPart) {
  TempFolder folder;
  const std::string path = folder.File("padded.xlsx");
  for (const test::PaddedPackage& package : test::PaddedPackages()) {
    SCOPED_TRACE(package.name);
    ASSERT_TRUE(test::WriteXlsxPackage(path, package.parts));
    const std::uint64_t bytes = std::filesystem::file_size(path);
    const testing::ChildEnd end =
        testing::RunUnderLimits(ReaderGrowthBytes(bytes) + kMaxSpreadsheetTableBytes, kLineEndsSeconds, [&] {
          ImportRows rows(TextTable{{"kept"}});
          std::string error;
          std::vector<double> shares;  // reported within a part; cancelled at the third
          const bool read = ReadImportTable(path, rows, error, [&](double done) {
            if (done > 0 && done < 1) shares.push_back(done);
            return shares.size() < 3;
          });
          if (read || error != kReadCancelled) std::fprintf(stderr, "%s\n", error.c_str());
          return !read && error == kReadCancelled && rows.Table() == TextTable{{"kept"}} && shares.size() == 3 &&
                 shares[0] < shares[1] && shares[1] < shares[2];
        });
    EXPECT_EQ(end, testing::ChildEnd::WorkSucceeded) << testing::Describe(end);
  }
}

// .xls sheets whose cells all use 8 shared strings of 8,000 characters, imported: 30,000 cells
// (480 KB) come to 240 MB of text, refused as too large once past the memory rule of the file;
// 7,000 cells (56 MB) are read; 5,000 cells of quotes (40 MB, doubled in the CSV text of the rows
// to 80 MB) are refused as too large too. Each is held once, within the rule: a reader that kept
// the child's whole answer beside the table made of it took 480 MB and read the first, and one
// that made the import's CSV text of a table of the cells took 117 MB for the second and 120 MB
// for the third (rule 65 MB).
TEST(DataReaders, XlsSheetsOfLongSharedStringsAreReadOrRefusedWithinTheMemoryRule) {
  const struct {
    std::vector<std::string> strings;
    std::uint32_t cells;
    bool refused;
  } cases[] = {{test::LongStrings(8, 8000), 30'000, true},
               {test::LongStrings(8, 8000), 7'000, false},
               {std::vector<std::string>(8, std::string(8000, '"')), 5'000, true}};
  TempFolder folder;
  const std::string path = folder.File("shared strings.xls");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cells);
    const std::uint64_t bytes = test::WriteSharedStringsXls(path, c.strings, c.cells);
    const std::string tooLarge = "the .xls spreadsheet cannot be read: it is too large: its content takes more than " +
                                 std::to_string(ReaderGrowthBytes(bytes) >> 20) + " MB";
    const testing::ChildEnd end = testing::RunUnderLimits(ReaderGrowthBytes(bytes), 20, [&] {
      ImportRows rows(TextTable{{"kept"}});
      std::string error;
      const bool read = ReadImportTable(path, rows, error);
      if (c.refused) return !read && error == tooLarge && rows.Table() == TextTable{{"kept"}};
      if (!read) std::fprintf(stderr, "%s\n", error.c_str());
      return read && rows.size() == c.cells / 10 && rows.Width() == 10 && rows.Cell(0, 0) == c.strings[0] &&
             rows.Cell(rows.size() - 1, 9) == c.strings[(c.cells - 1) % 8];
    });
    EXPECT_EQ(end, testing::ChildEnd::WorkSucceeded) << testing::Describe(end);
  }
}

// A reader whose child is ended by a signal says so, as one out of time or memory does; it said
// the file was not a readable .xls.
TEST(DataReaders, AnXlsReaderEndedByASignalSaysSo) {
  TempFolder folder;
  const std::string path = folder.File("shared strings.xls");
  test::WriteSharedStringsXls(path, test::LongStrings(8, 8000), 30'000);
  // The read asks its progress before it reads the answer, which the child cannot finish sending
  // before that: its child is alive then, and is killed.
  const std::string children = "/proc/self/task/" + std::to_string(::gettid()) + "/children";
  bool killed = false;
  ImportRows rows(TextTable{{"kept"}});
  std::string error;
  EXPECT_FALSE(ReadXlsTable(std::filesystem::path(path), rows, error, [&](double) {
    pid_t child = 0;
    if (!killed && std::ifstream(children) >> child) killed = ::kill(child, SIGKILL) == 0;
    return true;
  }));
  EXPECT_TRUE(killed);
  EXPECT_EQ(error, "the .xls spreadsheet cannot be read: its reader was ended by signal 9 (Killed)");
  EXPECT_EQ(rows.Table(), TextTable{{"kept"}});
}

// A file of the rows row(0) .. row(count - 1) between head and tail, named name in folder; its path
// and size.
LargeTextFile RowsFile(const TempFolder& folder, const std::string& name, const std::string& head,
                       const std::function<std::string(std::size_t)>& row, std::size_t count, const std::string& tail) {
  const std::string path = folder.File(name);
  std::ofstream out(path, std::ios::binary);
  out << head;
  for (std::size_t i = 0; i < count; ++i) out << row(i);
  out << tail;
  out.close();
  return {name, path, std::filesystem::file_size(path)};
}

// The columns of the CSV files imported below: x and y, gravity and own height; and the rows of a
// survey: line, x, y, elevation, gravity and own height.
const std::vector<int> kPlaceRoles = {kRoleX, kRoleY, kRoleGrav, kRoleGHeight};
const std::vector<int> kSurveyRoles = {kRoleLine, kRoleX, kRoleY, kRoleZ, kRoleGrav, kRoleGHeight};

// The data part of an import of a CSV file whose columns take roles (x and y in unit), as the
// import command runs it: its table, the grid, the text data it converts to and the check of the
// stations that text gives; then, with the grid let go, the gravity points the text data reader
// takes from the text (points). Why they are refused; empty when they are not.
std::string ImportRefusal(const std::string& path, const char* unit, const std::vector<int>& roles, std::size_t& points) {
  std::string error, text;
  {
    ImportRows rows;
    if (!ReadImportTable(path, rows, error)) return error;
    ImportGrid grid = FramedImportGrid(std::move(rows));
    int column = 1;
    for (const int role : roles) SetColumnRole(grid, column++, role);
    for (int c = 1; c < grid.ColumnCount(); ++c)
      if (const int role = ColumnRoleIndex(grid, c); role == kRoleX || role == kRoleY) grid.Heads[1][static_cast<std::size_t>(c)] = unit;
    int zone = kZoneNotFixed;
    if (!ImportedDataText(grid, 2, zone, text)) return "not converted";
    if (std::string refusal = ImportedTextRefusal(text); !refusal.empty()) return refusal;
  }
  DataState data;
  std::array<bool, 2> enabled{};
  if (!ReadTextData(text, data, enabled)) return "not read";
  points = data.ObsPoints[kGravityField].size();
  return {};
}

// Valid text data that is large, or made to pile up in the filter of repeated rows, is read within
// the memory rule and in seconds: rows at one place with distinct own heights, rows far beyond any
// grid of cells, one settings line of 25 M numbers and 3 M rows; and the imports of rows at one
// place, of a longitude of 25 M numbers, of a table of short cells, of a survey of short rows (and
// of one whose first rows convert far longer than the rest) and of a survey of 1 M rows. A filter
// that compared each row with every kept row of its cell took minutes; a line split into strings
// to count its words took 16 times its size; a table of a string per cell took 30 times the size
// of short cells, and 10 times that of the survey.
TEST(DataReaders, LargeValidTextDataIsReadWithinTheMemoryRuleInSeconds) {
  TempFolder folder;
  const std::string block = "start_d_grav\r\n", end = "end_d_grav\r\n";
  const std::string settings = "start_setting\r\n0 0 0 0 0 0 0 0 0 0 0\r\nend_setting\r\n";
  std::string numbers;
  for (int i = 0; i < 25'000'000; ++i) numbers += "1 ";
  const auto oneRow = [](std::size_t) { return std::string("1 0 0 1 0\r\n"); };
  // Well under a second of work for most rows, and about three for the largest, with room for a
  // machine busy with other builds and tests, and for a sanitizer build (about three times slower).
  constexpr unsigned kSeconds = 10;
  const struct {
    LargeTextFile file;
    std::size_t points;          // read from text data
    const char* importUnit;      // of the positions of an import
    std::string refusal;         // how the import's refusal starts; empty: not refused
    unsigned seconds;
    std::vector<int> importRoles = kPlaceRoles;
    std::size_t pointBytes = 0;  // besides the rule: the points read, where they outweigh their rows
  } cases[] = {
      {RowsFile(folder, "at one place.txt", block, [](std::size_t i) { return "1 100 200 5 0 1 " + std::to_string(i) + "\r\n"; },
                200'000, end + settings),
       200'000, nullptr, "", kSeconds},
      {RowsFile(folder, "far out.txt", block, [](std::size_t i) { return "1 " + std::to_string(i + 1) + "e19 0 5 0\r\n"; },
                200'000, end + settings),
       200'000, nullptr, "", kSeconds},
      {RowsFile(folder, "long settings line.txt", block, oneRow, 1, end + "start_setting\r\n" + numbers + "\r\nend_setting\r\n"),
       1, nullptr, "", kSeconds},
      {RowsFile(folder, "3 M rows.txt", block,
                [](std::size_t i) { return std::to_string(i % 9) + " " + std::to_string(10000 + i % 1733) + " " + std::to_string(i / 1733) + " 1 0\r\n"; },
                3'000'000, end + settings),
       3'000'000, nullptr, "", 2 * kSeconds},
      {RowsFile(folder, "import at one place.csv", "", [](std::size_t i) { return "400000,5500000,-12.5," + std::to_string(i) + "\n"; },
                200'000, ""),
       0, "m", "All 200000 stations lie within 0 m", kSeconds},
      {RowsFile(folder, "import long degree cell.csv", numbers + ",10,1,1\n", oneRow, 0, ""), 0, "degree",
       "No row of the table could be read as a station", kSeconds},
      // Two columns make no value column: read, and refused at the roles.
      {RowsFile(folder, "import of short cells.csv", "", [](std::size_t) { return std::string("1,2\n"); }, 2'000'000, ""),
       0, "m", "not converted", kSeconds},
      // Rows of 10 bytes, each a point of 128 bytes, which come besides the rule.
      {RowsFile(folder, "import of short survey rows.csv", "",
                [](std::size_t r) { return std::to_string(r % 1000) + "," + std::to_string(r / 1000) + ",1\n"; },
                2'000'000, ""),
       2'000'000, "m", "", 2 * kSeconds, {kRoleX, kRoleY, kRoleGrav}, 2'000'000 * sizeof(obspoint)},
      // The same whose first rows convert to rows 30 times longer (values of 301 digits): the room
      // of the conversion follows the table, not its first rows.
      {RowsFile(folder, "import of long first rows.csv", "",
                [](std::size_t r) {
                  return std::to_string(r % 1000) + "," + std::to_string(r / 1000) + (r < 4096 ? ",1e300\n" : ",1\n");
                },
                2'000'000, ""),
       2'000'000, "m", "", 2 * kSeconds, {kRoleX, kRoleY, kRoleGrav}, 2'000'000 * sizeof(obspoint)},
      {RowsFile(folder, "import of a survey of 1 M rows.csv", "",
                [](std::size_t r) {
                  char row[96];
                  std::snprintf(row, sizeof row, "%zu,%.1f,%.1f,%.2f,%.5f,1\n", r / 1000, 400000 + 2.5 * (r % 1000),
                                5500000 + 25.0 * (r / 1000), 100 + 0.01 * (r % 977), -12.5 + 1e-4 * (r % 7919));
                  return std::string(row);
                },
                1'000'000, ""),
       1'000'000, "m", "", 2 * kSeconds, kSurveyRoles},
  };
  numbers = {};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.kind);
    const testing::ChildEnd end = testing::RunUnderLimits(ReaderGrowthBytes(c.file.bytes) + c.pointBytes, c.seconds, [&] {
      if (c.importUnit) {
        std::size_t points = 0;
        const std::string refusal = ImportRefusal(c.file.path, c.importUnit, c.importRoles, points);
        return (c.refusal.empty() ? refusal.empty() : refusal.starts_with(c.refusal)) && points == c.points;
      }
      DataState data;
      std::array<bool, 2> enabled{};
      std::string error;
      return ReadTextDataFile(c.file.path, data, enabled, error) && data.ObsPoints[1].size() == c.points &&
             data.ObsSettings.size() == 25;
    });
    EXPECT_EQ(end, testing::ChildEnd::WorkSucceeded) << testing::Describe(end);
  }
}

// A zlib stream of head, zeros zero bytes and tail, compressed a block at a time.
std::string ZeroStream(const std::string& head, std::uint64_t zeros, const std::string& tail = "") {
  z_stream z{};
  EXPECT_EQ(deflateInit(&z, Z_BEST_COMPRESSION), Z_OK);
  const std::string block(1 << 20, '\0');
  std::string out(1 << 16, '\0'), stream;
  auto feed = [&](const std::string& in, std::size_t n, int flush) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(n);
    do {
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = static_cast<uInt>(out.size());
      deflate(&z, flush);
      stream.append(out.data(), out.size() - z.avail_out);
    } while (z.avail_out == 0);
  };
  feed(head, head.size(), Z_NO_FLUSH);
  for (std::uint64_t left = zeros; left > 0;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
    left -= n;
    feed(block, n, left == 0 && tail.empty() ? Z_FINISH : Z_NO_FLUSH);
  }
  if (!tail.empty()) feed(tail, tail.size(), Z_FINISH);
  deflateEnd(&z);
  return stream;
}

std::string RecordBytes(std::initializer_list<double> records) {
  return ProjectBytes(std::vector<double>(records));
}

// Files that start as projects and stop being one, each refused at the first record that cannot be
// one, at the program's own bounds, holding nothing the size of what the file holds or inflates
// to: zipped streams of a gigabyte of zeros, sparse files of 3 GB (a valid project followed by
// zeros, or zeros from the start) and counts that what follows cannot back.
TEST(DataReaders, FilesThatStopBeingProjectsAreRefusedAtOnce) {
  constexpr std::uint64_t kGigabyte = std::uint64_t{1} << 30, kSparseBytes = 3 * kGigabyte;
  constexpr std::size_t kGrowthBytes = 64 << 20;
  const double version = kProjectVersion;
  test::ProjectFixture rich;
  test::FillRichProject(rich);
  const std::string project = ProjectBytes(EncodeProject(rich.Refs(), false));
  std::string zipped, error;
  ASSERT_TRUE(CompressProjectBytes(project, zipped, error)) << error;
  const std::string countDoesNotFit = "count does not fit the data that follows";
  const std::string onlyZeros = "not a project file (only zeros follow its version): ";
  const std::string recordsFollow = "records follow the project's last item";
  const std::string zippedTail = "bytes follow the end of the zipped stream";
  const struct {
    const char* name;
    std::string content;
    std::uint64_t sparseSize;  // the file is extended to this size with zeros, when larger
    std::string error;         // how the error starts, the path put in at "@"
    std::string damage;        // what the open says is wrong, empty when it is no project
  } cases[] = {
      {"zeros.pvnz", ZeroStream("", kGigabyte), 0, "not a zipped project: @", ""},
      {"version and zeros.pvnz", ZeroStream(RecordBytes({version}), kGigabyte), 0, "not a zipped project: @", ""},
      // 5e8 line numbers cannot come from a megabyte, which inflates at most a thousandfold.
      {"count beyond the inflate ratio.pvnz", ZeroStream(RecordBytes({version, 5e8}), kGigabyte), 0,
       "@ is damaged: " + countDoesNotFit, countDoesNotFit},
      {"project and zeros.pvnz", zipped, kSparseBytes, "@ is damaged: " + zippedTail, zippedTail},
      // A zipped project is told by its content: under any name it is refused as above.
      {"zipped zeros.pvn", ZeroStream("", kGigabyte), 0, "not a zipped project: @", ""},
      {"zipped count beyond the inflate ratio.dat", ZeroStream(RecordBytes({version, 5e8}), kGigabyte), 0,
       "@ is damaged: " + countDoesNotFit, countDoesNotFit},
      {"zipped project and zeros.pvn", zipped, kSparseBytes, "@ is damaged: " + zippedTail, zippedTail},
      // Zeros are no zlib stream, whatever the name says.
      {"sparse.pvnz", "", kSparseBytes, "not a project file: @", ""},
      {"version and zeros.pvn", RecordBytes({version}), kSparseBytes, onlyZeros + "@", ""},
      {"first count 1209.pvn", RecordBytes({version, 1209}), kSparseBytes, "@ is damaged: " + recordsFollow,
       recordsFollow},
      {"huge first count.pvn", RecordBytes({version, 1e15}), kSparseBytes, "@ is damaged: " + countDoesNotFit,
       countDoesNotFit},
      {"project and zeros.pvn", project, kSparseBytes, "@ is damaged: " + recordsFollow, recordsFollow},
      {"half its records.pvn", project.substr(0, project.size() / 16 * 8), 0, "@ is damaged: " + countDoesNotFit,
       countDoesNotFit},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.File(c.name);
    std::ofstream(path, std::ios::binary) << c.content;
    if (c.sparseSize > c.content.size()) std::filesystem::resize_file(path, c.sparseSize);
    auto read = [&](std::string& error, std::string& damage) {
      test::ProjectFixture open;
      open.Extras.UtmZone = 11;
      const OpenedAs opened = ReadDataFile(path, open.Refs(), error, kMaxInflatedProjectBytes, &damage);
      EXPECT_EQ(open.Extras.UtmZone, 11);
      return opened;
    };
    const testing::ChildEnd end = testing::RunUnderLimits(kGrowthBytes, 20, [&] {
      std::string error, damage;
      return read(error, damage) == OpenedAs::kNothing;
    });
    // The read below is safe only once the child has shown it bounded.
    ASSERT_EQ(end, testing::ChildEnd::WorkSucceeded) << testing::Describe(end);
    std::string error, damage;
    EXPECT_EQ(read(error, damage), OpenedAs::kNothing);
    std::string expected = c.error;
    expected.replace(expected.find('@'), 1, path);
    EXPECT_EQ(error.substr(0, expected.size()), expected);
    EXPECT_EQ(damage, c.damage);
    std::filesystem::remove(path);
  }
}

// Heap bytes of an a x b x c array of elementBytes-byte elements: its rows and elements, and a
// malloc chunk header per row.
std::size_t Array3Bytes(std::size_t a, std::size_t b, std::size_t c, std::size_t elementBytes) {
  constexpr std::size_t kRow = sizeof(std::vector<double>), kChunk = 16;
  return (1 + a + a * b) * kChunk + (a + a * b) * kRow + a * b * c * elementBytes;
}

// Projects whose counts compress to nothing, at the program's own bounds and one past them, and
// valid projects that zip far better than eight to one (points and a model of constant values, the
// program's own save of 700 k points each on a line of its own): each is read or refused within the
// memory rule, with one decoded copy of its points, lines and model besides. A reader that charged
// a count at 8 bytes an element (an empty name takes 32) or grew an array by doubling passed the
// fence; one that charged the content to the rule of the file's size refused the valid projects;
// one that let a model's rows be empty read 125 M empty planes at 2.9 GB.
TEST(DataReaders, ProjectCountsAreChargedAtTheMemoryTheirElementsTake) {
  const double version = kProjectVersion;
  const std::size_t mostLines = kMaxTextLines;  // a field's lines: one per point at most
  test::ProjectFixture empty;
  // A new project after its version and its first count, the magnetic field's line numbers.
  const std::string afterLineNumbers = ProjectBytes(EncodeProject(empty.Refs(), false)).substr(16);
  // Points and a model that take more than the readers' rule gives the small file: they are
  // content, charged to the content's limit.
  constexpr std::size_t kPoints = std::size_t{1} << 19;
  constexpr std::size_t nx = 100, ny = 100, nz = 20;
  test::ProjectFixture constant;
  constant.Data.ObsPoints[1].assign(kPoints, NewObsPoint(100, 200));
  for (int p = 0; p < 2; ++p) {
    constant.Model.CellValues[p] = arararofdoubleM(nx, ararofdoubleM(ny, arofdoubleM(nz, 2.67)));
    constant.Model.CellLimits[p] = arararofcomplexM(nx, ararofcomplexM(ny, arofcomplexM(nz, complexM{1, 3})));
  }
  constant.Model.ModelNodes = arararoffloat3dM(nx + 1, araroffloat3dM(ny + 1, aroffloat3dM(nz + 1)));
  const std::size_t constantContent = kPoints * sizeof(obspoint) + 2 * Array3Bytes(nx, ny, nz, sizeof(double)) +
                                      2 * Array3Bytes(nx, ny, nz, sizeof(complexM)) +
                                      Array3Bytes(nx + 1, ny + 1, nz + 1, sizeof(float3d));
  const auto zip = [](test::ProjectFixture& p) {
    std::string zipped, error;
    EXPECT_TRUE(CompressProjectBytes(ProjectBytes(EncodeProject(p.Refs(), false)), zipped, error)) << error;
    return zipped;
  };
  const std::string tooMany = "count is larger than the program makes";
  const std::string emptyRow = "count is smaller than the program makes";
  const std::string doesNotFit = "count does not fit the data that follows";
  TempFolder folder;
  // A new project whose array that mark gives one element holds counts and zeros zero bytes instead.
  const auto crafted = [](const std::function<void(const ProjectRefs&)>& mark, std::initializer_list<double> counts,
                          std::uint64_t zeros) {
    const test::AroundCount around = test::RecordsAroundCount(mark);
    return ZeroStream(around.before + RecordBytes(counts), zeros, around.after);
  };
  const auto planes = [](const ProjectRefs& p) { p.Model.CellValues[0] = {{}}; };
  test::ProjectFixture distances;
  distances.Extras.SurveyLineSets[1] = {tlines3d{{0}, {0, 1}, {}, "1", 0}};
  // Each point and its line hold the point, the line's number, name (short enough to need no heap
  // block) and record, and the heap chunks of its station, distance and two vertices.
  constexpr std::size_t kLinePoints = 700'000;
  constexpr std::size_t kLinePointBytes = sizeof(obspoint) + sizeof(std::int32_t) + sizeof(std::string) +
                                          sizeof(tlines3d) + 32 + 32 + 48;
  const auto programsZip = [&] {
    test::ProjectFixture lines;
    test::PutPointsOnLinesOfTheirOwn(kLinePoints, lines.Data, lines.Extras);
    std::string error;
    const std::filesystem::path saved = SaveProjectFile(folder.File("lines.pvn"), lines.Refs(), false, true, error);
    EXPECT_FALSE(saved.empty()) << error;
    std::ifstream in(saved, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const struct {
    const char* name;
    std::string content;  // the .pvnz
    std::size_t held;     // bytes of the points, lines and model it holds
    std::string damage;   // empty: it opens as a project
  } cases[] = {
      {"13 M empty line names", ZeroStream(RecordBytes({version, 0, 13e6}), std::uint64_t{104'000'000}), 0,
       "its arrays need more than "},
      {"line names one past the most lines", ZeroStream(RecordBytes({version, 0, mostLines + 1.0}), 8 * mostLines + 8),
       0, tooMany},
      {"line numbers one past the most lines", ZeroStream(RecordBytes({version, mostLines + 1.0}), 8 * mostLines + 8),
       0, tooMany},
      {"line numbers at the most lines",
       ZeroStream(RecordBytes({version, static_cast<double>(mostLines)}), 8 * mostLines, afterLineNumbers), 0, ""},
      {"points and a model of constant values", zip(constant), constantContent, ""},
      // 125 M planes of a cell each do not fit what a gigabyte of zeros backs.
      {"125 M empty model planes", crafted(planes, {125e6}, std::uint64_t{1'000'000'000}), 0, doesNotFit},
      {"10 M model planes, each empty", crafted(planes, {10e6}, 240'000'000), 0, emptyRow},
      {"model nodes of an empty column", crafted([](const ProjectRefs& p) { p.Model.ModelNodes = {{}}; }, {1, 1}, 8),
       0, emptyRow},
      {"mesh nodes of an empty row", crafted([](const ProjectRefs& p) { p.Mesh.MeshNodesXY = {{}}; }, {2}, 16), 0,
       emptyRow},
      {"a survey line with more distances than stations", zip(distances), 0, tooMany},
      {"700 k gravity points each on a line of its own, zipped by the program", programsZip(),
       kLinePoints * kLinePointBytes, ""},
  };
  const std::string path = folder.File("counts.pvnz");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.content;
    std::string error, damage;
    const testing::ChildEnd end = testing::RunUnderLimits(ReaderGrowthBytes(c.content.size()) + c.held, 30, [&] {
      test::ProjectFixture open;
      const bool read = ReadDataFile(path, open.Refs(), error) == OpenedAs::kProject;
      return read == c.damage.empty();
    });
    EXPECT_EQ(end, testing::ChildEnd::WorkSucceeded) << testing::Describe(end);
    if (end != testing::ChildEnd::WorkSucceeded) continue;  // the read below is safe once bounded
    test::ProjectFixture open;
    const OpenedAs opened = ReadDataFile(path, open.Refs(), error, kMaxInflatedProjectBytes, &damage);
    EXPECT_EQ(opened, c.damage.empty() ? OpenedAs::kProject : OpenedAs::kNothing) << error;
    EXPECT_EQ(damage.substr(0, c.damage.size()), c.damage);
  }
}

}  // namespace
}  // namespace pelvanor::data
