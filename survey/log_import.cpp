#include "survey/log_import.h"

#include <algorithm>
#include <cmath>

#include "numerics/missing_value.h"
#include "numerics/number_text.h"
#include "numerics/text_lines.h"
#include "numerics/tokenisers.h"

namespace pelvanor::survey {
namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// "WRAP.   YES : One line per depth step" in the version section.
bool IsWrapLine(const std::string& lower) {
  const auto start = lower.find_first_not_of(" \t");
  if (start == std::string::npos || lower.compare(start, 4, "wrap") != 0) return false;
  const auto dot = lower.find('.', start);
  if (dot == std::string::npos) return false;
  const auto colon = lower.find(':', dot);
  const std::string value = lower.substr(dot + 1, colon == std::string::npos ? std::string::npos : colon - dot - 1);
  return value.find("yes") != std::string::npos;
}

int IndexOf(const arofstrM& names, const std::string& text) {
  const auto it = std::find(names.begin(), names.end(), text);
  return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

}  // namespace

double DepthUnitFactor(int unitIndex) {
  return unitIndex == 1 ? 1000.0 : unitIndex == 2 ? 0.3048 : 1.0;
}

bool ReadDepthValueRows(const std::string& fileName, arofcomplexM& rows, std::string& error) {
  std::vector<std::string> lines;
  if (!ReadTextLines(fileName, lines, error)) return false;
  arofcomplexM read;
  arofdoubleM numbers;
  for (const std::string& line : lines) {
    SplitNumbers(line, 0, numbers);
    if (numbers.size() >= 2) read.push_back({numbers[0], numbers[1]});
  }
  rows = read.size() < 4 ? arofcomplexM{} : std::move(read);
  return true;
}

namespace {

LasHeader LasHeaderOfLines(const std::vector<std::string>& lines) {
  LasHeader header{MissingValue};
  bool haveNull = false;
  arofdoubleM numbers;
  for (const std::string& line : lines) {
    const std::string lower = Lower(line);
    if (!haveNull && lower.find("null") != std::string::npos) {
      SplitNumbers(lower, 0, numbers);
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
  std::vector<std::string> lines;
  std::string error;
  return ReadTextLines(fileName, lines, error) ? LasHeaderOfLines(lines) : LasHeader{MissingValue};
}

double ReadLasNullValue(const std::string& fileName) {
  return ReadLasHeader(fileName).NullValue;
}

const arofstrM& LasRoleNames() {
  static const arofstrM names{"not used", "curve 1", "curve 2", "curve 3", "depth"};
  return names;
}

const arofstrM& LasUnitNames(int role) {
  static const arofstrM none;
  static const arofstrM curve{"linear", "log"};
  static const arofstrM depth{"m", "km", "ft"};
  if (role >= 1 && role <= 3) return curve;
  return role == LasDepthRole ? depth : none;
}

void LasTable::Reset() {
  cells_ = {{"N", "", ""}, {"", "", ""}};
  columns_ = 3;
  FirstRow = -1;
  LastRow = -1;
}

const std::string& LasTable::Cell(int column, int row) const {
  static const std::string empty;
  if (row < 0 || row >= RowCount() || column < 0 || column >= columns_) return empty;
  return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

void LasTable::SetCell(int column, int row, const std::string& text) {
  if (row < 0 || row >= RowCount() || column < 0 || column >= columns_) return;
  cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
}

bool LasTable::Load(const std::string& fileName, std::string& error) {
  std::vector<std::string> lines;
  if (!ReadTextLines(fileName, lines, error)) return false;
  if (LasHeaderOfLines(lines).Wrapped) {
    error = "Wrapped LAS files are not supported";
    return false;
  }
  Reset();
  std::vector<arofstrM> rows;
  std::size_t widest = 0;
  for (const std::string& line : lines) {
    arofstrM words = Tokenise(line);
    words.erase(std::remove(words.begin(), words.end(), std::string{}), words.end());
    if (words.empty()) continue;
    widest = std::max(widest, words.size());
    rows.push_back(std::move(words));
  }
  if (rows.empty()) return true;
  columns_ = static_cast<int>(widest) + 1;
  cells_.assign(rows.size() + 2, std::vector<std::string>(widest + 1));
  for (std::size_t c = 1; c <= widest; ++c) cells_[0][c] = LasRoleNames()[0];
  cells_[0][0] = "Type";
  cells_[1][0] = "Units";
  FirstRow = 2;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    auto& row = cells_[r + 2];
    row[0] = std::to_string(r + 1);
    const bool marker = FirstRow == 2 && Lower(rows[r][0]).find("~a") != std::string::npos;
    // Curve names after the data marker ("~A  DEPTH  GR") stand over the columns they name.
    const auto first = rows[r].begin() + (marker && rows[r].size() > 1 ? 1 : 0);
    std::copy(first, rows[r].end(), row.begin() + 1);
    if (marker) FirstRow = static_cast<int>(r) + 3;
  }
  LastRow = RowCount() - 1;
  return true;
}

LasCurves LasTable::ParseCurves(int currentRow, double nullValue) const {
  LasCurves result;
  int depthColumn = -1, depthUnit = -1;
  std::array<int, 3> curveColumn{-1, -1, -1};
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
  for (int k = 0; k < 3; ++k) {
    if (curveColumn[static_cast<std::size_t>(k)] < 0) continue;
    result.CurveIndex[static_cast<std::size_t>(k)] = static_cast<int>(result.Curves.size());
    result.CurveRoles.push_back(k);
    result.Curves.emplace_back();
  }
  const int first = FirstRow == -1 ? currentRow : FirstRow;
  const int last = LastRow == -1 ? RowCount() - 1 : LastRow;
  const double factor = DepthUnitFactor(depthUnit);
  for (int r = std::max(first, 2); r <= last && r < RowCount(); ++r) {
    double depth = 0;
    if (!TryParseNumber(Cell(depthColumn, r), depth)) continue;
    for (int k : result.CurveRoles) {
      double value = 0;
      if (!TryParseNumber(Cell(curveColumn[static_cast<std::size_t>(k)], r), value)) continue;
      if (value == -9999.0 || std::fabs(value - nullValue) <= 0.01) continue;
      result.Curves[static_cast<std::size_t>(result.CurveIndex[static_cast<std::size_t>(k)])].push_back(
          {std::fabs(depth) * factor, value});
    }
  }
  return result;
}

}  // namespace pelvanor::survey
