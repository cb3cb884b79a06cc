/*
 * Turns a table the user has marked up into the text of a data file with a magnetic and/or a
 * gravity block. FramedImportGrid wraps the table with two header rows and a row-number column,
 * and SetColumnRole writes each column's role and default unit into those headers.
 * ImportedDataText first runs the checks of ImportedDataRefusal. FindRoles then maps roles to
 * columns and ConvertedRows picks the rows. LineNumbering pre-scans those rows so that named lines
 * get numbers above every numeric line; then each marked field is written as one block, row by
 * row, with units converted to metres and mGal.
 */
#include "data/import_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "data/import_coordinates.h"
#include "numerics/huge_pages.h"
#include "numerics/missing_value.h"
#include "numerics/number_text.h"

namespace pelvanor::data {
namespace {

// The order must match ImportRole, because ColumnRoleIndex returns a position in this list as the
// role.
constexpr const char* kRoleNames[kImportRoleCount] = {"None", "ProfPos", "X/Longitude", "Y/Latitude", "Z",
                                                      "Grav", "Mag",     "line",        "mheight",    "gheight"};
// In each unit list the first entry is the default that SetColumnRole writes, and a unit's
// position is the index ColumnUnitIndex returns.
constexpr const char* kLengthUnits[] = {"m", "km", "ft"};
constexpr const char* kPositionUnits[] = {"m", "km", "ft", "radian", "degree"};
constexpr const char* kGravUnits[] = {"mGal", "uGal"};
constexpr const char* kMagUnits[] = {"nTl"};
constexpr const char* kLineUnits[] = {"none"};
constexpr const char* kHeightUnits[] = {"m"};

// These values are positions in kPositionUnits; kMetre, kKilometre and kFoot also index
// kLengthUnits, which has the same first three entries.
enum PositionUnit { kMetre = 0, kKilometre = 1, kFoot = 2, kRadian = 3, kDegree = 4 };
constexpr double kFootInMetres = 0.3048;

// Value of a cell, or MissingValue.
double CellNumber(std::string_view cell) {
  double v = 0;
  return TryParseNumber(cell, v) ? v : MissingValue;
}

// Any unit other than km or ft, including -1 for an absent or unknown unit, leaves the value as
// metres.
double LengthInMetres(double v, int unit) {
  if (IsMissing(v)) return v;
  if (unit == kKilometre) return v * 1000.0;
  if (unit == kFoot) return v * kFootInMetres;
  return v;
}

// The grid columns of each role (the last column naming a role counts), 0 when absent.
struct RoleColumns {
  // Grid column 0 holds row numbers, so 0 can mean "role absent".
  std::array<int, kImportRoleCount> column{};
  bool Has(int role) const { return column[role] > 0; }
};

// Column 0 is skipped; when two columns carry the same role, the later one overwrites the earlier.
RoleColumns FindRoles(const ImportGrid& grid) {
  RoleColumns roles;
  for (int c = 1; c < grid.ColumnCount(); ++c)
    if (const int role = ColumnRoleIndex(grid, c); role != kRoleNone) roles.column[role] = c;
  return roles;
}

// Line numbers: numeric line cells as they are; other names numbered by first appearance after
// the largest numeric line of the rows converted.
class LineNumbering {
public:
  // Grid row r is table row r - 2 and grid column c is cell c - 1. Only the rows being converted
  // are scanned, so numeric lines outside them do not raise the first free number.
  LineNumbering(const ImportGrid& grid, int column, const std::vector<int>& rows) {
    if (column <= 0) return;
    std::vector<std::string> cells;
    for (int r : rows) {
      grid.Rows.Row(static_cast<std::size_t>(r - 2), cells);
      const auto c = static_cast<std::size_t>(column - 1);
      const std::string_view cell = c < cells.size() ? std::string_view(cells[c]) : std::string_view();
      if (const double v = CellNumber(cell); !IsMissing(v)) next_ = std::max(next_, std::nearbyint(v) + 1);
    }
  }
  // The number of the line cell of a row ("0" for an empty one).
  std::string Text(const std::string& cell) {
    if (cell.empty()) return "0";
    const double v = CellNumber(cell);
    if (!IsMissing(v)) return FormatNumberPlain(std::nearbyint(v), 0);
    // A name seen again keeps the number it got first; only a new name takes next_ and advances
    // it.
    auto [it, added] = names_.emplace(cell, next_);
    if (added) next_ += 1;
    return FormatNumberPlain(it->second, 0);
  }

  // The named lines by the number each was given.
  std::map<int32_t, std::string> Names() const {
    std::map<int32_t, std::string> byNumber;
    // Each name has its own number, so inverting the map loses no entry.
    for (const auto& [name, number] : names_) byNumber[static_cast<int32_t>(number)] = name;
    return byNumber;
  }

private:
  double next_ = 0;
  std::map<std::string, double> names_;
};

// The table rows converted: the start row and every ReadEvery-th row after it up to the end row.
std::vector<int> ConvertedRows(const ImportGrid& grid, int currentRow) {
  const int last = grid.RowCount() - 1;
  // A StartRow of -1 falls back to currentRow, and the start is never above grid row 2, the first
  // table row. For example, 10 table rows (RowCount 12), StartRow -1, currentRow 5, EndRow -1 and
  // ReadEvery 3 give rows 5, 8 and 11.
  const int start = std::max(2, grid.StartRow == -1 ? currentRow : grid.StartRow);
  const int end = std::min(last, grid.EndRow == -1 ? last : grid.EndRow);
  const int step = std::max(1, grid.ReadEvery);
  std::vector<int> rows;
  // The reserve is guarded because with start > end the count formula could be zero or negative.
  if (start <= end) rows.reserve(static_cast<std::size_t>((end - start) / step + 1));
  for (int r = start; r <= end; r += step) rows.push_back(r);
  return rows;
}

// Reserves room in out for all rows (rows of them) at the mean length of the done rows it holds
// so far and an eighth more, though never more than four times the bytes of the table's text, in
// huge pages: a long text then grows by one copy instead of one at each doubling, and first rows
// longer than the rest cannot make it ask for far more than the table holds.
void ReserveAtRateSoFar(std::string& out, std::size_t done, std::size_t rows, std::size_t tableBytes) {
  // The arithmetic is integer: bytes per done row, times all rows, then plus an eighth. For
  // example, 163840 bytes after 4096 rows is 40 per row, and for 100000 rows that gives 4000000 /
  // 8 * 9 = 4500000. done must not be 0.
  const std::size_t room = std::min(out.size() / done * rows / 8 * 9, 4 * tableBytes);
  if (room <= out.capacity()) return;
  out.reserve(room);
  // Only the reserved but unused tail is offered for huge pages.
  PreferHugePages(out.data() + out.size(), room - out.size());
}

// Appends v with decimals (adaptive) and a blank to out.
void AppendItem(std::string& out, double v, int decimals) {
  AppendNumberPlain(out, v, decimals, 1);
  out += ' ';
}

}  // namespace

std::span<const char* const> ImportRoleNames() { return kRoleNames; }

// Roles outside the switch, "None" among them, get an empty list, so their columns have no valid
// unit.
std::span<const char* const> ImportRoleUnits(int role) {
  switch (role) {
    case kRoleProfPos:
    case kRoleZ: return kLengthUnits;
    case kRoleX:
    case kRoleY: return kPositionUnits;
    case kRoleGrav: return kGravUnits;
    case kRoleMag: return kMagUnits;
    case kRoleLine: return kLineUnits;
    case kRoleMHeight:
    case kRoleGHeight: return kHeightUnits;
    default: return {};
  }
}

std::string ImportGrid::Cell(int row, int column) const {
  if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount()) return {};
  // Rows 0 and 1 come from Heads and column 0 numbers the table rows from 1: grid row 2 shows "1".
  if (row < 2) return Heads[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  if (column == 0) return std::to_string(row - 1);
  return Rows.Cell(static_cast<std::size_t>(row - 2), static_cast<std::size_t>(column - 1));
}

ImportGrid EmptyImportGrid() {
  ImportGrid grid;
  grid.Heads = {std::vector<std::string>{"N", "", ""}, std::vector<std::string>(3)};
  return grid;
}

ImportGrid FramedImportGrid(ImportRows rows) {
  const std::size_t width = rows.Width();
  if (width == 0) return EmptyImportGrid();
  ImportGrid grid;
  // The table gets one extra column for row numbers; every role starts as "None" with an empty
  // unit.
  grid.Heads = {std::vector<std::string>(width + 1, kRoleNames[kRoleNone]), std::vector<std::string>(width + 1)};
  grid.Heads[0][0] = "Type";
  grid.Heads[1][0] = "Units";
  grid.Rows = std::move(rows);
  grid.StartRow = 2;
  // EndRow is the last grid row, so by default the whole table is converted.
  grid.EndRow = grid.RowCount() - 1;
  return grid;
}

int ColumnRoleIndex(const ImportGrid& grid, int column) {
  if (grid.RowCount() < 1 || column < 0 || column >= grid.ColumnCount()) return kRoleNone;
  const auto names = ImportRoleNames();
  const auto it = std::find(names.begin(), names.end(), grid.Heads[0][static_cast<std::size_t>(column)]);
  return it == names.end() ? kRoleNone : static_cast<int>(it - names.begin());
}

// A column of role "None", or an absent column 0, gives -1 because that role has no units.
int ColumnUnitIndex(const ImportGrid& grid, int column) {
  if (grid.RowCount() < 2 || column < 0 || column >= grid.ColumnCount()) return -1;
  const auto units = ImportRoleUnits(ColumnRoleIndex(grid, column));
  const auto it = std::find(units.begin(), units.end(), grid.Heads[1][static_cast<std::size_t>(column)]);
  return it == units.end() ? -1 : static_cast<int>(it - units.begin());
}

void SetColumnRole(ImportGrid& grid, int column, int role) {
  // Column 0 can never get a role, and out-of-range roles or columns are ignored.
  if (grid.RowCount() < 2 || column < 1 || column >= grid.ColumnCount() || role < 0 || role >= kImportRoleCount) return;
  const auto units = ImportRoleUnits(role);
  grid.Heads[0][static_cast<std::size_t>(column)] = kRoleNames[role];
  // "None" has no units, so its unit cell is emptied.
  grid.Heads[1][static_cast<std::size_t>(column)] = units.empty() ? "" : units[0];
}

std::string ImportedDataRefusal(const ImportGrid& grid, int currentRow) {
  const RoleColumns roles = FindRoles(grid);
  // The checks run in order and only the first failing one is reported.
  if (std::none_of(roles.column.begin(), roles.column.end(), [](int c) { return c > 0; }))
    return "No column role is chosen: in the first row, mark the value column (\"Grav\" or \"Mag\") and the "
           "position (\"X/Longitude\" and \"Y/Latitude\", or \"ProfPos\").";
  if (!roles.Has(kRoleGrav) && !roles.Has(kRoleMag))
    return "No value column is chosen: mark the column of the values as \"Grav\" or \"Mag\".";
  const bool hasXY = roles.Has(kRoleX) && roles.Has(kRoleY);
  if (!hasXY && !roles.Has(kRoleProfPos))
    return "No position is chosen: mark both \"X/Longitude\" and \"Y/Latitude\" (or \"ProfPos\").";
  // The unit indices are compared, so two unrecognised units (-1 each) count as equal.
  if (hasXY && ColumnUnitIndex(grid, roles.column[kRoleX]) != ColumnUnitIndex(grid, roles.column[kRoleY]))
    return "\"X/Longitude\" and \"Y/Latitude\" have different units: give both the same unit.";
  if (ConvertedRows(grid, currentRow).empty()) return "No table row lies between the start row and the end row.";
  return {};
}

bool ImportedDataText(const ImportGrid& grid, int currentRow, int& utmZone, std::string& text,
                      std::map<int32_t, std::string>* lineNames) {
  // The same checks as the refusal, so this returns false exactly when a refusal text would be
  // shown, before text or utmZone are touched.
  if (!ImportedDataRefusal(grid, currentRow).empty()) return false;
  RoleColumns roles = FindRoles(grid);
  // A lone X or Y is dropped. The refusal then guarantees a ProfPos column, so the profile branch
  // is taken.
  if (!roles.Has(kRoleX) || !roles.Has(kRoleY)) roles.column[kRoleX] = roles.column[kRoleY] = 0;
  const bool hasXY = roles.Has(kRoleX);
  const int xUnit = hasXY ? ColumnUnitIndex(grid, roles.column[kRoleX]) : 0;
  // An absent column asks for column 0 and gets -1, which LengthInMetres treats as metres.
  const int profPosUnit = ColumnUnitIndex(grid, roles.column[kRoleProfPos]);
  const int zUnit = ColumnUnitIndex(grid, roles.column[kRoleZ]);
  // Unit index 1 of "Grav" is "uGal".
  const bool gravityInMicrogal = ColumnUnitIndex(grid, roles.column[kRoleGrav]) == 1;
  const std::vector<int> rows = ConvertedRows(grid, currentRow);

  int zone = kZoneNotFixed;
  const bool geographic = hasXY && (xUnit == kRadian || xUnit == kDegree);
  LineNumbering lines(grid, roles.column[kRoleLine], rows);
  // The cells of the row being converted, split once per row; an absent role's cell is empty.
  std::vector<std::string> cells;
  // Absent roles and cells beyond the end of a short row both yield this empty string.
  const std::string none;
  auto cell = [&](int role) -> const std::string& {
    const auto c = static_cast<std::size_t>(roles.column[role]);
    return c > 0 && c <= cells.size() ? cells[c - 1] : none;
  };
  std::string out;
  // This counts rows over both blocks, matching done, which is not reset between them.
  const std::size_t rowsAll = rows.size() * (roles.Has(kRoleMag) + roles.Has(kRoleGrav));
  constexpr std::size_t kSampleRows = 4096;
  std::size_t done = 0;
  // The magnetic block is written before the gravity block.
  for (const int field : {kRoleMag, kRoleGrav}) {
    if (!roles.Has(field)) continue;
    const int other = field == kRoleMag ? kRoleGrav : kRoleMag;
    const int heightRole = field == kRoleMag ? kRoleMHeight : kRoleGHeight;
    out += field == kRoleMag ? "start_d_mag\r\n" : "start_d_grav\r\n";
    for (const int r : rows) {
      // The reservation is made once, at the 4096th row, from the size measured so far; shorter
      // imports simply grow the string.
      if (++done == kSampleRows) ReserveAtRateSoFar(out, done, rowsAll, grid.Rows.TextBytes());
      grid.Rows.Row(static_cast<std::size_t>(r - 2), cells);
      double x = MissingValue, y = MissingValue;
      if (geographic) {
        // The latitude (Y) cell is passed before the longitude (X) cell; zone is shared across all
        // rows.
        ConvertImportCoordinates(cell(kRoleY), cell(kRoleX), xUnit == kDegree, zone, x, y);
      } else if (hasXY) {
        x = LengthInMetres(CellNumber(cell(kRoleX)), xUnit);
        // The Y column uses xUnit, which the refusal has already made equal to Y's unit.
        y = LengthInMetres(CellNumber(cell(kRoleY)), xUnit);
        // If either coordinate cannot be read, both are marked missing so the row is dropped
        // below.
        if (IsMissing(x) || IsMissing(y)) x = y = MissingValue;
      } else {
        x = LengthInMetres(CellNumber(cell(kRoleProfPos)), profPosUnit);
        y = 0;
      }
      if (IsMissing(x) || IsMissing(y)) continue;
      const std::string& valueCell = cell(field);
      if (valueCell.empty()) continue;
      double value = CellNumber(valueCell);
      // A non-number value is kept and written as MissingValue only when the other field's column
      // is also marked.
      if (IsMissing(value) && !roles.Has(other)) continue;
      // Microgal becomes mGal: 2500 uGal gives 2.5.
      if (!IsMissing(value) && field == kRoleGrav && gravityInMicrogal) value /= 1000.0;
      double depth = 0;
      if (roles.Has(kRoleZ)) {
        depth = LengthInMetres(CellNumber(cell(kRoleZ)), zUnit);
        // Elevation is negated into a depth: 12 m up is written as -12, which fits z positive
        // downward.
        if (!IsMissing(depth)) depth = -depth;
      }
      double height = MissingValue;
      // The height is read inside the condition; if a height column is marked but its cell is not
      // a number, the row is dropped.
      if (roles.Has(heightRole) && IsMissing(height = CellNumber(cell(heightRole)))) continue;
      out += lines.Text(cell(kRoleLine));
      out += ' ';
      AppendItem(out, x, 1);
      AppendItem(out, y, 1);
      // Gravity values keep 8 decimals; magnetic values and positions keep 1.
      AppendItem(out, value, field == kRoleGrav ? 8 : 1);
      AppendItem(out, depth, 1);
      // The weight is written as 1 on every row.
      out += "1 ";
      if (roles.Has(heightRole)) AppendItem(out, height, 1);
      out += "\r\n";
    }
    out += field == kRoleMag ? "end_d_mag\r\n" : "end_d_grav\r\n";
  }
  text = std::move(out);
  if (lineNames) *lineNames = lines.Names();
  // utmZone changes only when a geographic point set zone away from kZoneNotFixed.
  if (zone != kZoneNotFixed) utmZone = zone;
  return true;
}

}  // namespace pelvanor::data
