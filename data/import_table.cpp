#include "data/import_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "data/import_coordinates.h"
#include "numerics/arrays.h"
#include "numerics/missing_value.h"
#include "numerics/number_text.h"
#include "numerics/tokenisers.h"

namespace pelvanor::data {
namespace {

constexpr const char* kRoleNames[kImportRoleCount] = {"None", "ProfPos", "X/Longitude", "Y/Latitude", "Z",
                                                      "Grav", "Mag",     "line",        "mheight",    "gheight"};
constexpr const char* kLengthUnits[] = {"m", "km", "ft"};
constexpr const char* kPositionUnits[] = {"m", "km", "ft", "radian", "degree"};
constexpr const char* kGravUnits[] = {"mGal", "uGal"};
constexpr const char* kMagUnits[] = {"nTl"};
constexpr const char* kLineUnits[] = {"none"};
constexpr const char* kHeightUnits[] = {"m"};

enum PositionUnit { kMetre = 0, kKilometre = 1, kFoot = 2, kRadian = 3, kDegree = 4 };
constexpr double kFootInMetres = 0.3048;

// Calls line(text of the line, offset of its start) for each line of text (ending in LF or CR LF)
// until it returns false; false then.
template <class Line>
bool ForEachLine(std::string_view text, Line line) {
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view l = text.substr(start, end - start);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    if (!line(l, start)) return false;
    start = end + 1;
  }
  return true;
}

std::string CommasAsBlanks(std::string_view s) {
  std::string out(s);
  std::replace(out.begin(), out.end(), ',', ' ');
  return out;
}

bool AnyNumber(std::string_view line) {
  arofdoubleM number;
  SplitNumbers(line, 0, number, 1);
  return !number.empty();
}

bool HoldsNumber(std::string_view line) {
  return AnyNumber(line) || (line.find(',') != std::string_view::npos && AnyNumber(CommasAsBlanks(line)));
}

// Progress is reported every so many lines of a text file, or bytes of a CSV text.
constexpr std::size_t kLinesPerReport = 1u << 14;
constexpr std::size_t kBytesPerReport = 1u << 20;

bool Report(const ReadProgress& progress, std::size_t done, std::size_t total, std::string& error) {
  return ContinueRead(progress, total == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total), error);
}

bool TooManyColumns(std::string& error) {
  error = "a row of the table holds more than " + std::to_string(kMaxImportTableColumns) + " cells";
  return false;
}

// The words of line, split at blanks and tabs; false with error as soon as there are more than a
// row may hold.
bool Words(std::string_view line, std::vector<std::string>& words, std::string& error) {
  words.clear();
  bool fits = true;
  ForEachToken(line, [&](std::size_t, std::string_view word) {
    if (word.empty()) return true;  // the mark of trailing blanks is no cell
    fits = words.size() < kMaxImportTableColumns;
    if (fits) words.emplace_back(word);
    return fits;
  });
  return fits || TooManyColumns(error);
}

// A text table as its rows come, counting the cells and the memory they hold: each row's array of
// cells, the text of cells too long to be held in place, and the table's own array of rows.
class TableBuilder {
public:
  // A table read from a text of textBytes: beside that text it may take seven times its size and
  // 64 MB, at most kMaxImportTableBytes.
  explicit TableBuilder(std::size_t textBytes)
      : maxBytes_(std::min(kMaxImportTableBytes, 7 * textBytes + (std::size_t{64} << 20))) {}

  // Adds row; false with error when the table would hold more than kMaxImportTableCells cells or
  // more bytes than its bound.
  bool Add(std::vector<std::string>&& row, std::string& error) {
    if ((cells_ += row.size()) > kMaxImportTableCells) {
      error = "the table holds more than " + std::to_string(kMaxImportTableCells) + " cells";
      return false;
    }
    constexpr std::size_t kBlock = 16;  // what the allocator adds to each block
    const std::size_t inPlace = std::string().capacity();
    rowBytes_ += kBlock + row.capacity() * sizeof(std::string);
    for (const std::string& cell : row)
      if (cell.capacity() > inPlace) rowBytes_ += kBlock + cell.capacity() + 1;
    const std::size_t rows =
        table_.size() < table_.capacity() ? table_.capacity() : std::max<std::size_t>(1, 2 * table_.size());
    if (rowBytes_ + rows * sizeof row > maxBytes_) {
      error = "the table needs more than " + std::to_string(maxBytes_ >> 20) + " MB of memory";
      return false;
    }
    table_.push_back(std::move(row));
    return true;
  }
  std::size_t LastRowSize() const { return table_.empty() ? 0 : table_.back().size(); }
  TextTable Take() { return std::move(table_); }

private:
  std::size_t maxBytes_;
  TextTable table_;
  std::size_t cells_ = 0, rowBytes_ = 0;
};

// The delimiter of a CSV text: ";" when its first record holds no "," outside quoted fields and at
// least one ";", else ",". A quote opens a quoted field at the start of a line or after either
// delimiter.
char CsvDelimiter(std::string_view text) {
  std::size_t commas = 0, semicolons = 0;
  bool quoted = false, fieldStart = true;
  for (const char c : text) {
    if (quoted) {
      if (c == '"') quoted = false;  // a doubled quote closes and opens again
      continue;
    }
    if (c == '\n' || c == '\r') break;
    if (c == '"' && fieldStart) quoted = true;
    commas += c == ',';
    semicolons += c == ';';
    fieldStart = c == ',' || c == ';';
  }
  return commas == 0 && semicolons > 0 ? ';' : ',';
}

// The RFC 4180 reading of CsvTable, one character at a time as Python's csv module reads.
class CsvReader {
public:
  CsvReader(std::string_view text, char delimiter) : text_(text), delimiter_(delimiter), table_(text.size()) {}

  bool Read(const ReadProgress& progress, std::string& error) {
    for (std::size_t i = 0; i < text_.size(); ++i) {
      if (i % kBytesPerReport == 0 && !Report(progress, i, text_.size(), error)) return false;
      if (!Take(i, error)) return false;
    }
    if (state_ == kQuoted) {
      error = "the quoted field that begins on line " + std::to_string(quoteLine_) + " has no closing quote";
      return false;
    }
    return EndRecord(error);
  }

  TextTable TakeTable() { return table_.Take(); }

private:
  enum State { kFieldStart, kUnquoted, kQuoted, kQuoteInQuoted };

  // Takes the character at i (and the LF of a CRLF pair).
  bool Take(std::size_t& i, std::string& error) {
    const char c = text_[i];
    if (state_ == kQuoted) {
      if (c == '"') state_ = kQuoteInQuoted;
      else field_ += c;
      if (c == '\n') ++line_;
      return true;
    }
    if (state_ == kQuoteInQuoted && c == '"') {  // a doubled quote inside a quoted field
      field_ += c;
      state_ = kQuoted;
      return true;
    }
    if (c == delimiter_) return EndField(error);
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n') ++i;
      ++line_;
      return EndRecord(error);
    }
    if (c == '"' && state_ == kFieldStart) {
      state_ = kQuoted;
      quoteLine_ = line_;
      return true;
    }
    field_ += c;
    state_ = kUnquoted;
    return true;
  }

  bool EndField(std::string& error) {
    if (row_.size() == kMaxImportTableColumns) return TooManyColumns(error);
    row_.push_back(std::move(field_));
    field_.clear();
    state_ = kFieldStart;
    return true;
  }

  // Ends a line; an empty line makes no row.
  bool EndRecord(std::string& error) {
    if (state_ == kFieldStart && row_.empty()) return true;
    if (!EndField(error) || !table_.Add(std::move(row_), error)) return false;
    // The next row most likely has as many cells; one more makes room for the row number the
    // import grid puts in front (FramedImportGrid), so neither grows the row again.
    row_ = {};
    row_.reserve(table_.LastRowSize() + 1);
    return true;
  }

  std::string_view text_;
  char delimiter_;
  TableBuilder table_;
  std::vector<std::string> row_;
  std::string field_;
  State state_ = kFieldStart;
  std::size_t line_ = 1, quoteLine_ = 0;
};

// Value of a cell, or MissingValue.
double CellNumber(const std::string& cell) {
  double v = 0;
  return TryParseNumber(cell, v) ? v : MissingValue;
}

double LengthInMetres(double v, int unit) {
  if (IsMissing(v)) return v;
  if (unit == kKilometre) return v * 1000.0;
  if (unit == kFoot) return v * kFootInMetres;
  return v;
}

// The grid columns of each role (the last column naming a role counts), 0 when absent.
struct RoleColumns {
  std::array<int, kImportRoleCount> column{};
  bool Has(int role) const { return column[role] > 0; }
};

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
  LineNumbering(const ImportGrid& grid, int column, const std::vector<int>& rows) {
    if (column <= 0) return;
    for (int r : rows)
      if (const double v = CellNumber(grid.Cells[r][column]); !IsMissing(v)) next_ = std::max(next_, std::nearbyint(v) + 1);
  }
  std::string Text(const ImportGrid& grid, int column, int row) {
    if (column <= 0 || grid.Cells[row][column].empty()) return "0";
    const std::string& cell = grid.Cells[row][column];
    const double v = CellNumber(cell);
    if (!IsMissing(v)) return FormatNumberPlain(std::nearbyint(v), 0);
    auto [it, added] = names_.emplace(cell, next_);
    if (added) next_ += 1;
    return FormatNumberPlain(it->second, 0);
  }

  // The named lines by the number each was given.
  std::map<int32_t, std::string> Names() const {
    std::map<int32_t, std::string> byNumber;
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
  const int start = std::max(2, grid.StartRow == -1 ? currentRow : grid.StartRow);
  const int end = std::min(last, grid.EndRow == -1 ? last : grid.EndRow);
  std::vector<int> rows;
  for (int r = start; r <= end; r += std::max(1, grid.ReadEvery)) rows.push_back(r);
  return rows;
}

std::string Item(double v, int decimals) { return FormatNumberPlain(v, decimals, 1) + " "; }

}  // namespace

bool ContinueRead(const ReadProgress& progress, double done, std::string& error) {
  if (!progress || progress(done)) return true;
  error = kReadCancelled;
  return false;
}

std::span<const char* const> ImportRoleNames() { return kRoleNames; }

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

ImportGrid EmptyImportGrid() {
  ImportGrid grid;
  grid.Cells.assign(2, std::vector<std::string>(3));
  grid.Cells[0][0] = "N";
  return grid;
}

ImportGrid FramedImportGrid(TextTable table) {
  std::size_t width = 0;
  for (const auto& row : table) width = std::max(width, row.size());
  if (width == 0) return EmptyImportGrid();
  ImportGrid grid;
  grid.Cells.reserve(table.size() + 2);
  grid.Cells.assign(2, std::vector<std::string>(width + 1));
  grid.Cells[0][0] = "Type";
  grid.Cells[1][0] = "Units";
  for (std::size_t c = 1; c <= width; ++c) grid.Cells[0][c] = kRoleNames[kRoleNone];
  for (std::size_t r = 0; r < table.size(); ++r) {
    auto& row = grid.Cells.emplace_back(std::move(table[r]));
    row.insert(row.begin(), std::to_string(r + 1));
    row.resize(width + 1);
  }
  grid.StartRow = 2;
  grid.EndRow = grid.RowCount() - 1;
  return grid;
}

bool TextFileTable(std::string_view text, TextTable& table, std::string& error, const ReadProgress& progress) {
  if (ForEachLine(text, [](std::string_view line, std::size_t) { return !HoldsNumber(line); })) {
    table.clear();
    return true;
  }
  TableBuilder read(text.size());
  std::vector<std::string> words;
  std::size_t lines = 0;
  const bool complete = ForEachLine(text, [&](std::string_view line, std::size_t start) {
    if (lines++ % kLinesPerReport == 0 && !Report(progress, start, text.size(), error)) return false;
    if (!Words(line, words, error)) return false;
    if (words.size() == 1 && !Words(CommasAsBlanks(words[0]), words, error)) return false;
    return words.size() < 2 || read.Add(std::move(words), error);
  });
  if (!complete) return false;
  table = read.Take();
  return true;
}

bool CsvTable(std::string_view text, TextTable& table, std::string& error, const ReadProgress& progress) {
  CsvReader reader(text, CsvDelimiter(text));
  if (!reader.Read(progress, error)) return false;
  table = reader.TakeTable();
  return true;
}

int ColumnRoleIndex(const ImportGrid& grid, int column) {
  if (grid.RowCount() < 1 || column < 0 || column >= grid.ColumnCount()) return kRoleNone;
  const auto names = ImportRoleNames();
  const auto it = std::find(names.begin(), names.end(), grid.Cells[0][column]);
  return it == names.end() ? kRoleNone : static_cast<int>(it - names.begin());
}

int ColumnUnitIndex(const ImportGrid& grid, int column) {
  if (grid.RowCount() < 2 || column < 0 || column >= grid.ColumnCount()) return -1;
  const auto units = ImportRoleUnits(ColumnRoleIndex(grid, column));
  const auto it = std::find(units.begin(), units.end(), grid.Cells[1][column]);
  return it == units.end() ? -1 : static_cast<int>(it - units.begin());
}

void SetColumnRole(ImportGrid& grid, int column, int role) {
  if (grid.RowCount() < 2 || column < 1 || column >= grid.ColumnCount() || role < 0 || role >= kImportRoleCount) return;
  grid.Cells[0][column] = kRoleNames[role];
  const auto units = ImportRoleUnits(role);
  grid.Cells[1][column] = units.empty() ? "" : units[0];
}

std::string ImportedDataRefusal(const ImportGrid& grid, int currentRow) {
  const RoleColumns roles = FindRoles(grid);
  if (std::none_of(roles.column.begin(), roles.column.end(), [](int c) { return c > 0; }))
    return "No column role is chosen: in the first row, mark the value column (\"Grav\" or \"Mag\") and the "
           "position (\"X/Longitude\" and \"Y/Latitude\", or \"ProfPos\").";
  if (!roles.Has(kRoleGrav) && !roles.Has(kRoleMag))
    return "No value column is chosen: mark the column of the values as \"Grav\" or \"Mag\".";
  const bool hasXY = roles.Has(kRoleX) && roles.Has(kRoleY);
  if (!hasXY && !roles.Has(kRoleProfPos))
    return "No position is chosen: mark both \"X/Longitude\" and \"Y/Latitude\" (or \"ProfPos\").";
  if (hasXY && ColumnUnitIndex(grid, roles.column[kRoleX]) != ColumnUnitIndex(grid, roles.column[kRoleY]))
    return "\"X/Longitude\" and \"Y/Latitude\" have different units: give both the same unit.";
  if (ConvertedRows(grid, currentRow).empty()) return "No table row lies between the start row and the end row.";
  return {};
}

bool ImportedDataText(const ImportGrid& grid, int currentRow, int& utmZone, std::string& text,
                      std::map<int32_t, std::string>* lineNames) {
  if (!ImportedDataRefusal(grid, currentRow).empty()) return false;
  RoleColumns roles = FindRoles(grid);
  if (!roles.Has(kRoleX) || !roles.Has(kRoleY)) roles.column[kRoleX] = roles.column[kRoleY] = 0;
  const bool hasXY = roles.Has(kRoleX);
  const int xUnit = hasXY ? ColumnUnitIndex(grid, roles.column[kRoleX]) : 0;
  const std::vector<int> rows = ConvertedRows(grid, currentRow);

  int zone = kZoneNotFixed;
  const bool geographic = hasXY && (xUnit == kRadian || xUnit == kDegree);
  LineNumbering lines(grid, roles.column[kRoleLine], rows);
  auto cell = [&](int role, int row) -> const std::string& { return grid.Cells[row][roles.column[role]]; };
  std::string out;
  for (const int field : {kRoleMag, kRoleGrav}) {
    if (!roles.Has(field)) continue;
    const int other = field == kRoleMag ? kRoleGrav : kRoleMag;
    const int heightRole = field == kRoleMag ? kRoleMHeight : kRoleGHeight;
    out += field == kRoleMag ? "start_d_mag\r\n" : "start_d_grav\r\n";
    for (const int r : rows) {
      double x = MissingValue, y = MissingValue;
      if (geographic) {
        ConvertImportCoordinates(cell(kRoleY, r), cell(kRoleX, r), xUnit == kDegree, zone, x, y);
      } else if (hasXY) {
        x = LengthInMetres(CellNumber(cell(kRoleX, r)), xUnit);
        y = LengthInMetres(CellNumber(cell(kRoleY, r)), xUnit);
        if (IsMissing(x) || IsMissing(y)) x = y = MissingValue;
      } else {
        x = LengthInMetres(CellNumber(cell(kRoleProfPos, r)), ColumnUnitIndex(grid, roles.column[kRoleProfPos]));
        y = 0;
      }
      if (IsMissing(x) || IsMissing(y)) continue;
      const std::string& valueCell = cell(field, r);
      if (valueCell.empty()) continue;
      double value = CellNumber(valueCell);
      if (IsMissing(value) && !roles.Has(other)) continue;
      if (!IsMissing(value) && field == kRoleGrav && ColumnUnitIndex(grid, roles.column[kRoleGrav]) == 1) value /= 1000.0;
      double depth = 0;
      if (roles.Has(kRoleZ)) {
        depth = LengthInMetres(CellNumber(cell(kRoleZ, r)), ColumnUnitIndex(grid, roles.column[kRoleZ]));
        if (!IsMissing(depth)) depth = -depth;
      }
      double height = MissingValue;
      if (roles.Has(heightRole) && IsMissing(height = CellNumber(cell(heightRole, r)))) continue;
      out += lines.Text(grid, roles.column[kRoleLine], r) + " ";
      out += Item(x, 1) + Item(y, 1) + Item(value, field == kRoleGrav ? 8 : 1) + Item(depth, 1) + "1 ";
      if (roles.Has(heightRole)) out += Item(height, 1);
      out += "\r\n";
    }
    out += field == kRoleMag ? "end_d_mag\r\n" : "end_d_grav\r\n";
  }
  text = std::move(out);
  if (lineNames) *lineNames = lines.Names();
  if (zone != kZoneNotFixed) utmZone = zone;
  return true;
}

}  // namespace pelvanor::data
