/*
 * Reads logging curves for the borehole editor. Plain depth-value tables go through
 * ReadDepthValueRows. For LAS files, LasHeaderOfLines scans the header up to the data marker for
 * the null value and the wrap flag. LasTable::Load keeps the file's lines and, for each non-empty
 * line, its index, so a cell is found as a word of its line only when Cell or ParseCurves asks.
 * ParseCurves matches the role and unit names in rows 0 and 1 back to indices and turns the rows
 * from FirstRow to LastRow into (depth, value) samples.
 */
#include "survey/log_import.h"

#include <algorithm>
#include <cmath>

#include "numerics/missing_value.h"
#include "numerics/number_text.h"
#include "numerics/text_lines.h"
#include "numerics/tokenisers.h"

namespace pelvanor::survey {
namespace {

// lower := text in lower case (its storage is reused from line to line).
void AssignLower(std::string_view text, std::string& lower) {
  lower.assign(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
}

// The words of a line: its tokens without the empty one after trailing blanks.
template <class Visit>
void ForEachWord(std::string_view line, Visit&& word) {
  // An empty token returns true, which skips it without ending the walk; otherwise the visitor's
  // result decides whether to go on.
  ForEachToken(line, [&word](std::size_t, std::string_view token) { return token.empty() || word(token); });
}

// "WRAP.   YES : One line per depth step" in the version section.
bool IsWrapLine(const std::string& lower) {
  const auto start = lower.find_first_not_of(" \t");
  // Only the text between the first dot and the following colon is searched. Example: "wrap.   yes
  // : one line" gives "   yes ", which is true. A "yes" inside the description after the colon
  // does not count.
  if (start == std::string::npos || lower.compare(start, 4, "wrap") != 0) return false;
  const auto dot = lower.find('.', start);
  if (dot == std::string::npos) return false;
  const auto colon = lower.find(':', dot);
  const std::string value = lower.substr(dot + 1, colon == std::string::npos ? std::string::npos : colon - dot - 1);
  return value.find("yes") != std::string::npos;
}

int IndexOf(const arofstrM& names, const std::string& text) {
  const auto it = std::find(names.begin(), names.end(), text);
  // The result is -1 when no entry matches. ParseCurves treats that as "not used" for a role, as
  // metres for a depth unit and as linear for a curve unit.
  return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

}  // namespace

double DepthUnitFactor(int unitIndex) {
  // Example: 100 in feet gives 30.48. Every index other than 1 and 2, including -1, counts as
  // metres.
  return unitIndex == 1 ? 1000.0 : unitIndex == 2 ? 0.3048 : 1.0;
}

bool ReadDepthValueRows(const std::string& fileName, arofcomplexM& rows, std::string& error) {
  TextLines lines;
  if (!ReadTextLines(fileName, lines, error)) return false;
  arofcomplexM read;
  arofdoubleM numbers;
  for (std::string_view line : lines) {
    SplitNumbers(line, 0, numbers, 2);
    if (numbers.size() >= 2) read.push_back({numbers[0], numbers[1]});
  }
  // A table of fewer than four rows leaves rows empty but still returns true, so the return value
  // only tells whether the file could be read.
  rows = read.size() < 4 ? arofcomplexM{} : std::move(read);
  return true;
}

namespace {

LasHeader LasHeaderOfLines(const TextLines& lines) {
  // Only the first line holding "null" that also holds a number sets NullValue. The line holding
  // "~a" is still examined before the scan stops, so the data section itself is never searched.
  LasHeader header{MissingValue};
  bool haveNull = false;
  arofdoubleM numbers;
  std::string lower;
  for (std::string_view line : lines) {
    AssignLower(line, lower);
    if (!haveNull && lower.find("null") != std::string::npos) {
      SplitNumbers(lower, 0, numbers, 1);
      if (!numbers.empty()) {
        header.NullValue = numbers.front();
        haveNull = true;
      }
    }
    if (IsWrapLine(lower)) header.Wrapped = true;
    if (lower.find("~a") != std::string::npos) break;
  }
  return header;
}

}  // namespace

LasHeader ReadLasHeader(const std::string& fileName) {
  TextLines lines;
  std::string error;
  // A file that cannot be read gives the default header, MissingValue and not wrapped; its error
  // text is dropped.
  return ReadTextLines(fileName, lines, error) ? LasHeaderOfLines(lines) : LasHeader{MissingValue};
}

double ReadLasNullValue(const std::string& fileName) {
  return ReadLasHeader(fileName).NullValue;
}

const arofstrM& LasRoleNames() {
  // The order of the names is the role index, so IndexOf of a name chosen in row 0 gives the role.
  static const arofstrM names{"not used", "curve 1", "curve 2", "curve 3", "depth"};
  return names;
}

const arofstrM& LasUnitNames(int role) {
  static const arofstrM none;
  static const arofstrM curve{"linear", "log"};
  static const arofstrM depth{"m", "km", "ft"};
  // Roles 1 to 3 share the curve units. Role 0 and unknown roles get an empty list, so any unit
  // name there matches nothing.
  if (role >= 1 && role <= 3) return curve;
  return role == LasDepthRole ? depth : none;
}

void LasTable::Reset() {
  heads_ = {std::vector<std::string>{"N", "", ""}, std::vector<std::string>(3)};
  lines_ = TextLines();
  rowLines_.clear();
  markerRow_ = -1;
  columns_ = 3;
  FirstRow = -1;
  LastRow = -1;
}

std::string_view LasTable::Word(int column, int row) const {
  std::string_view found;
  // On the marker row, one more word is skipped because its first word is the marker. Example: on
  // "~A DEPTH GR", column 1 gives DEPTH. found stays empty past the last word. row must be at
  // least 2, since row - 2 indexes rowLines_.
  int left = column - 1 + (row == markerRow_ ? 1 : 0);
  ForEachWord(lines_[rowLines_[static_cast<std::size_t>(row - 2)]], [&](std::string_view word) {
    if (left-- > 0) return true;
    found = word;
    return false;
  });
  return found;
}

std::string LasTable::Cell(int column, int row) const {
  if (row < 0 || row >= RowCount() || column < 0 || column >= columns_) return {};
  if (row < 2) return heads_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  // Column 0 of data row r shows r - 1, so the first data row shows 1 whichever file line it comes
  // from.
  return column == 0 ? std::to_string(row - 1) : std::string(Word(column, row));
}

void LasTable::SetCell(int column, int row, const std::string& text) {
  // Writes to data rows or to cells out of range are ignored.
  if (row < 0 || row >= 2 || column < 0 || column >= columns_) return;
  heads_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
}

bool LasTable::Load(const std::string& fileName, std::string& error) {
  TextLines lines;
  if (!ReadTextLines(fileName, lines, error)) return false;
  if (LasHeaderOfLines(lines).Wrapped) {
    error = "Wrapped LAS files are not supported";
    return false;
  }
  std::vector<std::uint32_t> rowLines;
  std::size_t widest = 0;
  int markerRow = -1, firstRow = 2;
  std::string lower;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    std::size_t words = 0;
    std::string_view first;
    // Counting stops at kMaxLasColumns + 1 words, so rejecting a huge line costs no more than
    // that.
    ForEachWord(lines[l], [&](std::string_view word) {
      if (words++ == 0) first = word;
      return words <= kMaxLasColumns;
    });
    if (words > kMaxLasColumns) {
      error = "Cannot read " + fileName + ": line " + std::to_string(l + 1) + " holds more than " +
              std::to_string(kMaxLasColumns) + " words";
      return false;
    }
    if (words == 0) continue;
    // Data rows start at 2, after the role and unit rows; blank lines get no row.
    const int row = static_cast<int>(rowLines.size()) + 2;
    rowLines.push_back(static_cast<std::uint32_t>(l));
    AssignLower(first, lower);
    // firstRow still 2 means no marker has been seen, so only the first line whose first word
    // holds "~a" counts. Data then start on the next row; without a marker they start at row 2.
    if (firstRow == 2 && lower.find("~a") != std::string::npos) {
      firstRow = row + 1;
      // Curve names after the data marker ("~A  DEPTH  GR") stand over the columns they name.
      if (words > 1) markerRow = row;
    }
    widest = std::max(widest, words);
  }
  // Reset runs only after the whole scan has succeeded, so every failure above leaves the table as
  // it was. A file of blank lines only leaves the reset table, with FirstRow and LastRow at -1.
  Reset();
  if (rowLines.empty()) return true;
  // One column per word of the widest line, plus column 0; every role starts as "not used".
  columns_ = static_cast<int>(widest) + 1;
  heads_ = {std::vector<std::string>(widest + 1, LasRoleNames()[0]), std::vector<std::string>(widest + 1)};
  heads_[0][0] = "Type";
  heads_[1][0] = "Units";
  lines_ = std::move(lines);
  rowLines_ = std::move(rowLines);
  markerRow_ = markerRow;
  FirstRow = firstRow;
  LastRow = RowCount() - 1;
  return true;
}

LasCurves LasTable::ParseCurves(int currentRow, double nullValue) const {
  LasCurves result;
  int depthColumn = -1, depthUnit = -1;
  std::array<int, 3> curveColumn{-1, -1, -1};
  // When two columns pick the same role, the rightmost wins, since each later column overwrites
  // the earlier choice.
  for (int c = 1; c < columns_; ++c) {
    const int role = IndexOf(LasRoleNames(), Cell(c, 0));
    if (role < 1) continue;
    const int unit = IndexOf(LasUnitNames(role), Cell(c, 1));
    if (role == LasDepthRole) {
      depthColumn = c;
      depthUnit = unit;
    } else {
      curveColumn[static_cast<std::size_t>(role - 1)] = c;
      result.CurveLog[static_cast<std::size_t>(role - 1)] = unit == 1 ? 1 : 0;
    }
  }
  const bool anyCurve = std::any_of(curveColumn.begin(), curveColumn.end(), [](int c) { return c >= 0; });
  if (depthColumn < 0 || !anyCurve) return LasCurves{};
  // Curves are created in role order, so CurveIndex maps role k+1 to its place in Curves.
  for (int k = 0; k < 3; ++k) {
    if (curveColumn[static_cast<std::size_t>(k)] < 0) continue;
    result.CurveIndex[static_cast<std::size_t>(k)] = static_cast<int>(result.Curves.size());
    result.CurveRoles.push_back(k);
    result.Curves.emplace_back();
  }
  // A bound of -1 falls back to the current row or to the table end; rows below 2 are raised to
  // the first data row.
  const int first = FirstRow == -1 ? currentRow : FirstRow;
  const int last = LastRow == -1 ? RowCount() - 1 : LastRow;
  const double factor = DepthUnitFactor(depthUnit);
  for (int r = std::max(first, 2); r <= last && r < RowCount(); ++r) {
    double depth = 0;
    // A row whose depth does not parse is skipped whole. A curve value that does not parse, is
    // -9999 or lies within 0.01 of nullValue is skipped for that curve only, so curves can differ
    // in length. Example: depth -100 in feet gives 30.48.
    if (!TryParseNumber(Word(depthColumn, r), depth)) continue;
    for (int k : result.CurveRoles) {
      double value = 0;
      if (!TryParseNumber(Word(curveColumn[static_cast<std::size_t>(k)], r), value)) continue;
      if (value == -9999.0 || std::fabs(value - nullValue) <= 0.01) continue;
      result.Curves[static_cast<std::size_t>(result.CurveIndex[static_cast<std::size_t>(k)])].push_back(
          {std::fabs(depth) * factor, value});
    }
  }
  return result;
}

}  // namespace pelvanor::survey
