/*
 * Reads an XYZ text file into background map points. Each line is split into numbers, and lines
 * with fewer than three are skipped. An x, y pair seen before is dropped, so the first value for a
 * place wins. Plotted and data coordinates start equal.
 */
#include "views2d/xyz_points.h"

#include <unordered_set>

#include "numerics/text_lines.h"
#include "numerics/tokenisers.h"

namespace pelvanor::views2d {

namespace {

struct PairHash {
  std::size_t operator()(const std::pair<double, double>& p) const {
    const std::size_t a = std::hash<double>{}(p.first), b = std::hash<double>{}(p.second);
    return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
  }
};

}  // namespace

bool ReadXyzPoints(const std::string& fileName, ar3d& points, std::string& error) {
  points.clear();
  TextLines lines;
  if (!ReadTextLines(fileName, lines, error, kDataFileBound)) return false;
  std::unordered_set<std::pair<double, double>, PairHash> seen;
  arofdoubleM numbers;
  for (const std::string_view line : lines) {
    SplitNumbers(line, 0, numbers, 3);
    // insert fails for a pair already in seen, so any later duplicate is skipped.
    if (numbers.size() < 3 || !seen.insert({numbers[0], numbers[1]}).second) continue;
    dVertex3d p;
    p.x = p.dataX = numbers[0];
    p.y = p.dataY = numbers[1];
    p.value = numbers[2];
    points.push_back(p);
  }
  return true;
}

}  // namespace pelvanor::views2d
