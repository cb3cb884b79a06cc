#pragma once
// Logging curves read from files for the borehole editor: text tables of depth and value, and LAS
// 2.0 well-log files (CWLS Log ASCII Standard) through a table whose first two rows give each
// column a role and a unit. Samples are (depth, value) pairs: re the depth, im the value.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "numerics/arrays.h"
#include "numerics/text_lines.h"

namespace pelvanor::survey {

// Depth units of the files: entry 0 metres, 1 kilometres, 2 feet.
double DepthUnitFactor(int unitIndex);

// The (depth, value) rows of a text table: the first two numbers of every line holding at least
// two. Fewer than 4 such lines give no rows. False with error set when the file cannot be read.
bool ReadDepthValueRows(const std::string& fileName, arofcomplexM& rows, std::string& error);

// What the header of a LAS file says before its data section ("~A").
struct LasHeader {
  double NullValue;  // the first number of the first line naming "null"; MissingValue without one
  bool Wrapped = false;  // "WRAP. YES": depth and values spread over several lines
};
LasHeader ReadLasHeader(const std::string& fileName);
double ReadLasNullValue(const std::string& fileName);

// Column roles and units of the LAS table. Role 0 is "not used", roles 1 to 3 the curves, role 4
// the depth; a curve's unit 1 is logarithmic, the depth's units are LasDepthUnits (m, km, ft).
const arofstrM& LasRoleNames();
const arofstrM& LasUnitNames(int role);
inline constexpr int LasDepthRole = 4;

// The curves ParseCurves read.
struct LasCurves {
  std::vector<arofcomplexM> Curves;        // (|depth| x unit factor, value)
  std::array<int, 3> CurveIndex{-1, -1, -1};  // curve role k+1: index in Curves, -1 unused
  std::array<int, 3> CurveLog{-1, -1, -1};    // curve role k+1: 1 logarithmic, 0 linear, -1 unused
  arofintM CurveRoles;                     // the curve roles used (0..2), in role order
};

// The most words a line of a LAS table may hold: each column gets its own role and unit boxes.
inline constexpr std::size_t kMaxLasColumns = 16'384;

// The LAS table: row 0 the role of every column (cell (0, 0) "Type"), row 1 its unit (cell (0, 1)
// "Units"), then one row per non-empty line of the file, column 0 holding its line number. On the
// data marker's line ("~A DEPTH GR ...") the names that follow the marker stand in columns 1 on,
// over the values they name; a marker alone stays in column 1. The file's text is held once: a
// data cell is a word of its line, found when asked for.
class LasTable {
 public:
  LasTable() { Reset(); }
  void Reset();
  // Fills the table from a file. False with error set (table unchanged) when the file cannot be
  // read, is wrapped or has a line of more than kMaxLasColumns words.
  bool Load(const std::string& fileName, std::string& error);

  int RowCount() const { return static_cast<int>(rowLines_.size()) + 2; }
  int ColumnCount() const { return columns_; }
  std::string Cell(int column, int row) const;
  // Sets a cell of the role or the unit row (rows 0 and 1); the data rows are the file's.
  void SetCell(int column, int row, const std::string& text);

  // Table rows of the first and last data line; -1 means the row current at ParseCurves.
  int FirstRow = -1;
  int LastRow = -1;

  // Reads the curves the roles and units of rows 0 and 1 name, skipping values of exactly -9999
  // and values within 0.01 of nullValue.
  LasCurves ParseCurves(int currentRow, double nullValue) const;

 private:
  // The word in column (1 on) of data row row (2 on); empty past the line's last word.
  std::string_view Word(int column, int row) const;

  std::array<std::vector<std::string>, 2> heads_;  // the role and the unit row
  TextLines lines_;
  std::vector<std::uint32_t> rowLines_;  // per data row, the line it shows
  int markerRow_ = -1;                   // the data row whose first word, the marker, is left out
  int columns_ = 0;
};

}  // namespace pelvanor::survey
