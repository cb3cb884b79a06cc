#pragma once
// The import of a table (text, CSV or spreadsheet) into a text data file: the grid the user
// marks up, the column roles and units, and the conversion of the chosen rows into the blocks of
// the text data file (text_data_file.h). Pure functions over the grid; GUI thread only (the
// UTM zone passed in is the project's).

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/import_rows.h"
#include "survey/utm.h"

namespace pelvanor::data {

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
// table's columns (empty beyond the end of a shorter row).
struct ImportGrid {
  std::array<std::vector<std::string>, 2> Heads;  // rows 0 and 1, a cell for every column
  ImportRows Rows;                                // the table, grid rows from 2
  int StartRow = -1;  // first table row to convert (-1: none chosen)
  int EndRow = -1;    // last table row to convert (-1: none chosen)
  int ReadEvery = 1;  // convert the start row and every n-th row after it (1..50)
  int RowCount() const { return 2 + static_cast<int>(Rows.size()); }
  int ColumnCount() const { return static_cast<int>(Heads[0].size()); }
  // The text of a cell; empty outside the grid.
  std::string Cell(int row, int column) const;
};

// The grid of no table: two rows, three columns, "N" in the corner.
ImportGrid EmptyImportGrid();
// The grid of a table: one column and two rows more than the table, roles "None" and empty
// units, row numbers, start row 2 and end row the last row. An empty table gives EmptyImportGrid.
ImportGrid FramedImportGrid(ImportRows rows);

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
