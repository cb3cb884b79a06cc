/*
 * Backs the Locations table, whose rows are station indices ordered by y and then x. Cells of
 * columns X, Y and Z read and write a station's x, y and elevation through CellValue. Pasted text
 * is split into lines and tab-separated cells, each fed to SetLocationCell, and a coordinates text
 * file is matched to stations by lower-cased name. PasteLocationCells needs the rows vector
 * LocationRows returned, because table rows reach stations only through it.
 */
#include "survey/locations_table.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <numeric>
#include <sstream>
#include <unordered_map>

#include "numerics/number_text.h"
#include "numerics/tokenisers.h"

namespace pelvanor::survey {

namespace {

std::string Lower(std::string s) {
  // Characters go through unsigned char so that bytes with the high bit set never reach tolower as
  // negative values.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Only X, Y and Z have a number behind them; name, tick and any other column give null, which the
// readers and SetLocationCell treat as a cell without a number.
double* CellValue(fdata& s, int column) {
  switch (column) {
    case kColX: return &s.x;
    case kColY: return &s.y;
    case kColZ: return &s.elevation;
    default: return nullptr;
  }
}

// Because getline is used, an empty piece after a final separator is not produced, while empty
// pieces between separators are kept. A trailing carriage return is cut from each piece, so CRLF
// text splits like LF text.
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
  // stable_sort keeps stations with equal y and x in index order. Example: stations at (5,1),
  // (2,1), (0,0) give rows 2, 1, 0.
  std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
    const fdata &p = stations[a], &q = stations[b];
    return p.y != q.y ? p.y < q.y : p.x < q.x;
  });
  return rows;
}

std::string LocationCellText(const fdata& s, int column, int decimals) {
  // A copy is taken because CellValue needs a non-const station; name and tick columns show empty
  // text.
  fdata copy = s;
  const double* v = CellValue(copy, column);
  return v ? FormatNumber(*v, decimals, 1) : std::string();
}

bool SetLocationCell(fdata& s, int column, const std::string& text) {
  double* target = CellValue(s, column);
  const double v = ParseNumber(text, true, 0, 0);
  // The target is looked up before parsing, but both a column without a number and a text that
  // parses to MissingValue leave the station untouched.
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
    // Rows past the table end stop the paste, but columns are not bounded here: SetLocationCell
    // rejects any outside X to Z. Example: three cells pasted at column Y set Y and Z, and the
    // third lands on the tick column and is dropped.
    if (tableRow < 0 || tableRow >= static_cast<int>(rows.size())) break;
    const std::vector<std::string> cells = SplitOn(lines[r], '\t');
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const int col = column + static_cast<int>(c);
      if (SetLocationCell(stations[rows[tableRow]], col, cells[c])) taken.emplace_back(tableRow, col);
    }
  }
  return taken;
}

int ReadLocationsText(adata& stations, const TextLines& lines) {
  // Each lower-cased name leads to the first station of that name: a later one never gets a line
  // the first one could not take.
  std::unordered_map<std::string, int> stationOf;
  std::size_t longest = 0;
  // Walking down from the last index lets the lowest index write each map entry last. longest is
  // the longest name, so longer tokens are never looked up.
  for (int k = static_cast<int>(stations.size()) - 1; k >= 0; --k) {
    const fdata& s = stations[static_cast<std::size_t>(k)];
    if (s.name.empty()) continue;
    stationOf[Lower(s.name)] = k;
    longest = std::max(longest, s.name.size());
  }
  struct Number {
    std::size_t token;
    double value;
  };
  int taken = 0;
  std::string lower;
  std::vector<std::pair<int, std::size_t>> named;  // (station, its name's first token)
  std::vector<Number> first;                       // the line's first four numbers
  arofdoubleM v;
  for (std::string_view line : lines) {
    named.clear();
    first.clear();
    std::size_t numbers = 0;
    // Only the first four tokens holding a number keep their first number, together with the
    // token's position, so the name's own token can be left out later. numbers counts every token
    // that holds a number.
    ForEachToken(line, [&](std::size_t token, std::string_view text) {
      SplitNumbers(text, 0, v, 1);
      if (!v.empty() && numbers++ < 4) first.push_back({token, v[0]});
      if (text.empty() || text.size() > longest) return true;
      lower = Lower(std::string(text));
      const auto station = stationOf.find(lower);
      // A station is listed once per line even when its name repeats, at the first token that
      // names it.
      if (station != stationOf.end() &&
          std::none_of(named.begin(), named.end(), [&](const auto& n) { return n.first == station->second; }))
        named.emplace_back(station->second, token);
      return true;
    });
    // Sorting by station index lets the lowest-indexed matching station try the line first; the
    // break below ends the line after the first station that takes it.
    std::sort(named.begin(), named.end());
    for (const auto& [station, at] : named) {
      // The numbers of the line's other tokens.
      arofdoubleM others;
      for (const Number& n : first)
        if (n.token != at && others.size() < 3) others.push_back(n.value);
      const std::size_t nameToken = at;  // a lambda captures no structured binding in every compiler
      const bool nameIsNumber =
          std::any_of(first.begin(), first.end(), [nameToken](const Number& n) { return n.token == nameToken; });
      // A numeric name token is not a coordinate, so it is taken off the count. Example: tokens
      // name, 10, 20, 3 where only the three numbers parse give others 10, 20, 3, which become x
      // 10, y 20 and elevation 3.
      if (numbers - (nameIsNumber ? 1 : 0) < 2) continue;
      fdata& s = stations[static_cast<std::size_t>(station)];
      s.x = others[0];
      s.y = others[1];
      if (others.size() > 2) s.elevation = others[2];
      ++taken;
      break;
    }
  }
  return taken;
}

std::vector<bool> SharedPositions(const adata& stations) {
  // Positions are compared as exact doubles, so stations differing in the last bit are not shared.
  // Each (x, y) pair is counted first, then every station whose pair counts above one is flagged.
  std::map<std::pair<double, double>, int> count;
  for (const auto& s : stations) ++count[{s.x, s.y}];
  std::vector<bool> shared;
  for (const auto& s : stations) shared.push_back(count[{s.x, s.y}] > 1);
  return shared;
}

}  // namespace pelvanor::survey
