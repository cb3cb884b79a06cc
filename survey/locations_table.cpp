#include "survey/locations_table.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <numeric>
#include <sstream>

#include "numerics/number_text.h"
#include "numerics/tokenisers.h"

namespace pelvanor::survey {

namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

double* CellValue(fdata& s, int column) {
  switch (column) {
    case kColX: return &s.x;
    case kColY: return &s.y;
    case kColZ: return &s.elevation;
    default: return nullptr;
  }
}

std::vector<std::string> SplitOn(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) {
    if (!part.empty() && part.back() == '\r') part.pop_back();
    parts.push_back(part);
  }
  return parts;
}

}  // namespace

arofintM LocationRows(const adata& stations) {
  arofintM rows(stations.size());
  std::iota(rows.begin(), rows.end(), 0);
  std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
    const fdata &p = stations[a], &q = stations[b];
    return p.y != q.y ? p.y < q.y : p.x < q.x;
  });
  return rows;
}

std::string LocationCellText(const fdata& s, int column, int decimals) {
  fdata copy = s;
  const double* v = CellValue(copy, column);
  return v ? FormatNumber(*v, decimals, 1) : std::string();
}

bool SetLocationCell(fdata& s, int column, const std::string& text) {
  double* target = CellValue(s, column);
  const double v = ParseNumber(text, true, 0, 0);
  if (!target || v == MissingValue) return false;
  *target = v;
  return true;
}

std::vector<std::pair<int, int>> PasteLocationCells(adata& stations, const arofintM& rows, int row, int column,
                                                    const std::string& text) {
  std::vector<std::pair<int, int>> taken;
  std::vector<std::string> lines = SplitOn(text, '\n');
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  for (std::size_t r = 0; r < lines.size(); ++r) {
    const int tableRow = row + static_cast<int>(r);
    if (tableRow < 0 || tableRow >= static_cast<int>(rows.size())) break;
    const std::vector<std::string> cells = SplitOn(lines[r], '\t');
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const int col = column + static_cast<int>(c);
      if (SetLocationCell(stations[rows[tableRow]], col, cells[c])) taken.emplace_back(tableRow, col);
    }
  }
  return taken;
}

int ReadLocationsText(adata& stations, const std::vector<std::string>& lines) {
  int taken = 0;
  for (const std::string& line : lines) {
    const arofstrM tokens = Tokenise(Lower(line));
    for (auto& s : stations) {
      if (s.name.empty()) continue;
      const std::string name = Lower(s.name);
      const auto at = std::find(tokens.begin(), tokens.end(), name);
      if (at == tokens.end()) continue;
      arofdoubleM numbers;
      for (auto t = tokens.begin(); t != tokens.end(); ++t) {
        if (t == at) continue;
        arofdoubleM v;
        SplitNumbers(*t, 0, v);
        numbers.insert(numbers.end(), v.begin(), v.end());
      }
      if (numbers.size() < 2) continue;
      s.x = numbers[0];
      s.y = numbers[1];
      if (numbers.size() > 2) s.elevation = numbers[2];
      ++taken;
      break;
    }
  }
  return taken;
}

std::vector<bool> SharedPositions(const adata& stations) {
  std::map<std::pair<double, double>, int> count;
  for (const auto& s : stations) ++count[{s.x, s.y}];
  std::vector<bool> shared;
  for (const auto& s : stations) shared.push_back(count[{s.x, s.y}] > 1);
  return shared;
}

}  // namespace pelvanor::survey
