#pragma once
// The import of a table (text, CSV or spreadsheet) into a text data file: the grid the user
// marks up, the column roles and units, and the conversion of the chosen rows into the blocks of
// the text data file (text_data_file.h). Pure functions over the grid; GUI thread only (the
// UTM zone passed in is the project's).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "survey/utm.h"

namespace pelvanor::data {

// Rows of cell texts; rows may differ in length.
using TextTable = std::vector<std::vector<std::string>>;

// Reports how much of a long read is done (0..1), called from the reading thread; returning false
// cancels the read. An empty function is never called.
using ReadProgress = std::function<bool(double done)>;
// The error of a read cancelled through its ReadProgress.
inline constexpr const char* kReadCancelled = "the read was cancelled";
// Reports done (0..1) to progress; false with error kReadCancelled when it asks to stop.
bool ContinueRead(const ReadProgress& progress, double done, std::string& error);
// Text and CSV tables hold at most this many cells and take at most this much memory (their rows,
// cells and the text of long cells: a table of short cells reaches it first, at about 4 million
// rows of three), nor more than seven times their text and 64 MB, so that the text and its table
// together stay within eight times the text; and a row at most as many cells as a spreadsheet
// has columns.
inline constexpr std::size_t kMaxImportTableCells = 20'000'000;
inline constexpr std::size_t kMaxImportTableBytes = std::size_t{512} << 20;
inline constexpr std::size_t kMaxImportTableColumns = 16'384;

// The column roles, in the order the role list shows them.
enum ImportRole : int {
  kRoleNone = 0,
  kRoleProfPos,
  kRoleX,       // "X/Longitude"
  kRoleY,       // "Y/Latitude"
  kRoleZ,       // elevation; written negated as a depth
  kRoleGrav,
  kRoleMag,
  kRoleLine,
  kRoleMHeight,  // own sensor height of the magnetic points
  kRoleGHeight,  // own sensor height of the gravity points
  kImportRoleCount
};

// The role names ("None", "ProfPos", "X/Longitude", ...) and the units of a role (the first is its
// default; "None" has none).
std::span<const char* const> ImportRoleNames();
std::span<const char* const> ImportRoleUnits(int role);

// UtmZone while no geographic coordinate has been projected in an import.
using pelvanor::kZoneNotFixed;

// The import grid: row 0 holds the column roles ("Type" in the corner), row 1 their units
// ("Units"), the rows from 2 the table; column 0 holds row numbers from 1, the columns from 1 the
// table's columns. Every row has the same length.
struct ImportGrid {
  TextTable Cells;
  int StartRow = -1;  // first table row to convert (-1: none chosen)
  int EndRow = -1;    // last table row to convert (-1: none chosen)
  int ReadEvery = 1;  // convert the start row and every n-th row after it (1..50)
  int RowCount() const { return static_cast<int>(Cells.size()); }
  int ColumnCount() const { return Cells.empty() ? 0 : static_cast<int>(Cells[0].size()); }
};

// The grid of no table: two rows, three columns, "N" in the corner.
ImportGrid EmptyImportGrid();
// The grid of a table: one column and two rows more than the table, roles "None" and empty
// units, row numbers, start row 2 and end row the last row. An empty table gives EmptyImportGrid.
// The table's rows are moved into the grid, so a large table is not held twice.
ImportGrid FramedImportGrid(TextTable table);

// The two readers of text tables below take the text as read by ReadTextFile (numerics/text_lines.h,
// which drops a byte-order mark), refuse more than kMaxImportTableCells cells or the memory bound above
// as they read, and report progress (cancel gives kReadCancelled). On failure table is unchanged
// and error says why.

// The rows of a whitespace-separated text file. Empty when no line holds a number (a line without
// one is tried again with "," read as a blank). Lines are split at blanks and tabs; a line of a
// single token is split at its commas; lines of fewer than two tokens are left out.
bool TextFileTable(std::string_view text, TextTable& table, std::string& error, const ReadProgress& progress = {});
// The rows of a CSV text as spreadsheet programs write it (RFC 4180): a quote opens a quoted field
// only at the start of a field, and a quoted field may hold the delimiter, line breaks and doubled
// quotes; elsewhere a quote is an ordinary character, and text after a closing quote joins the
// field. A line ends at LF, CRLF or CR outside quotes. The delimiter is ","; ";" when the first
// record holds no "," outside quotes and at least one ";". Empty lines are left out. A quoted field
// still open at the end of the text is an error naming the line where it begins.
bool CsvTable(std::string_view text, TextTable& table, std::string& error, const ReadProgress& progress = {});

// The role (ImportRole) of a grid column by the text in row 0, kRoleNone for an unknown text; the
// unit index of a column by the text in row 1 within its role's units, -1 when it is not one.
int ColumnRoleIndex(const ImportGrid& grid, int column);
int ColumnUnitIndex(const ImportGrid& grid, int column);
// A new role in row 0 of a column: row 1 gets the role's first unit, or is emptied for "None".
void SetColumnRole(ImportGrid& grid, int column, int role);

// The text data file of the marked-up grid. Refused (false, text and utmZone unchanged) when no
// value column ("Grav", "Mag") or no position column ("ProfPos", "X/Longitude" with
// "Y/Latitude") is marked, when X and Y have different units, or when no row lies between the
// start and end rows. Otherwise text holds a magnetic block (when "Mag" is marked) and a gravity
// block (when "Grav" is), one row per convertible table row of start, start + n, ... up to end:
// line, x, y, value, depth, weight 1 and, when marked, the own sensor height. km are × 1000, ft ×
// 0.3048, uGal ÷ 1000; degrees and radians are projected to UTM, the first projected point fixing
// the zone and its hemisphere for every point (utmZone gets it, negative in the south; it is left
// as it was when nothing was projected). A value or depth that is not a number is written as MissingValue, so every row keeps
// its columns; line names that are not numbers are numbered by first appearance after the largest
// numeric line. Rows whose position, value (empty, or not a number without the other field's
// column) or marked sensor height cannot be read are dropped. With only "ProfPos" marked, the
// position along the profile is x and y is 0. currentRow stands in for a start row still -1.
// lineNames (when given) receives the name of every line numbered that way, by its number.
bool ImportedDataText(const ImportGrid& grid, int currentRow, int& utmZone, std::string& text,
                      std::map<int32_t, std::string>* lineNames = nullptr);

// Why ImportedDataText refuses the grid, for the user (no column role chosen, no value or no
// position column, X and Y in different units, no row between the start and end rows); empty
// when it converts it.
std::string ImportedDataRefusal(const ImportGrid& grid, int currentRow);

}  // namespace pelvanor::data
