/*
 * Derives everything the data views draw from a field's survey points: map points and titles, the
 * current line's profile, line-graph lists, line numbers, 3D station marks, current-line marks and
 * a plane's plan trace. Each function only reads the points. The current line is resolved through
 * CurrentLineNumber as lineNumbers[currentLine]. Line-graph lists are built by
 * LineGraphPointLists, then given values by FillLineGraphValues. That second step finds each point
 * again by its stored Index, so the same points must be passed to both.
 */
#include "app/data_views.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "data/obs_settings.h"

namespace {

using namespace pelvanor;
using data::obspoint;
using data::tdata;

// Field 1 is gravity; every other value reads as magnetic.
const char* FieldWord(int field) { return field == 1 ? "gravity" : "magnetic"; }

bool HasObserved(const obspoint& p) { return !IsMissing(p[data::kSlotObserved]); }

// The line number the current line stands for; false when the field has no such line.
bool CurrentLineNumber(const arofintM& lineNumbers, int currentLine, std::int32_t& number) {
  // A negative currentLine, one past the end, or an empty lineNumbers returns false and leaves
  // number untouched.
  if (currentLine < 0 || static_cast<std::size_t>(currentLine) >= lineNumbers.size()) return false;
  number = lineNumbers[static_cast<std::size_t>(currentLine)];
  return true;
}

}  // namespace

int ShownViewKind(int dataViewKind, bool hasObservedData) { return hasObservedData ? dataViewKind : kCalculatedView; }

std::string DataMapTitle(int field, int viewKind) {
  static const char* const kinds[] = {"Observed ", "Calculated ", "Misfit "};
  // viewKind is clamped, so a value below 0 reads as "Observed " and one above 2 as "Misfit ".
  return std::string(kinds[std::clamp(viewKind, 0, 2)]) + FieldWord(field) + " data";
}

std::string DataMapColorBarTitle(int field, int viewKind) {
  const std::string letter = field == 1 ? "G" : "T";
  if (viewKind == kMisfitView) return "<font name=symbol>D<font name=arial>" + letter;
  // Every kind other than misfit and calculated, observed included, gets the "obs" subscript.
  return "<font name=arial>" + letter + "<font name=arial size=-3>" + (viewKind == kCalculatedView ? "calc" : "obs");
}

std::vector<DataMapPoint> DataMapPoints(const tdata& points, int viewKind) {
  std::vector<DataMapPoint> shown;
  // Coordinates are compared exactly, so points that differ only by rounding both appear. Among
  // exact duplicates the one with the lowest index is kept.
  std::set<std::pair<double, double>> taken;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const obspoint& p = points[i];
    // The calculated view keeps points that have no observed value.
    if (viewKind != kCalculatedView && !HasObserved(p)) continue;
    if (!taken.insert({p[data::kSlotX], p[data::kSlotY]}).second) continue;
    double value = p[data::kSlotCalculated];
    if (viewKind == kObservedView) value = p[data::kSlotObserved];
    // Example: observed 12.5 and calculated 10 give 2.5; observed 10 and calculated 12.5 also give
    // 2.5.
    if (viewKind == kMisfitView) value = std::fabs(p[data::kSlotObserved] - p[data::kSlotCalculated]);
    // The label is the index in the field's points, not in shown, so skipped points leave gaps in
    // the labels.
    shown.push_back({std::to_string(i), p[data::kSlotX], p[data::kSlotY], value});
  }
  return shown;
}

// Example: weight 0.5 gives 1/0.5 - 1 = 1. Weight 0 or below is raised to 1/101, giving 100.
double WeightBarLength(double weight) { return 1.0 / std::max(1.0 / 101.0, weight) - 1.0; }

std::string ProfileTitle(int field, const std::string& lineName) {
  return std::string(field == 1 ? "Gravity data, mG,  line: " : "Magnetic data, nT,  line: ") + lineName;
}

std::array<std::string, 2> ProfileSeriesTitles(int field) {
  const std::string start = std::string("<font name=arial>") + (field == 1 ? "G" : "T") + "<font name=arial size=-2>";
  return {start + "obs", start + "calc"};
}

LineProfileValues LineProfile(const tdata& points, const arofintM& lineNumbers, int currentLine,
                              bool hasObservedData) {
  LineProfileValues profile;
  std::int32_t line = 0;
  if (!CurrentLineNumber(lineNumbers, currentLine, line)) return profile;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const obspoint& p = points[i];
    if (p.LineNumber() != line) continue;
    const int index = static_cast<int>(i);
    const double position = p[data::kSlotPosition];
    if (hasObservedData && HasObserved(p)) {
      // Example: weight 0.25 gives a bar of 3, so an observed 10 spans 8.5 to 11.5.
      const double half = WeightBarLength(p[data::kSlotWeight]) / 2;
      const double value = p[data::kSlotObserved];
      profile.Observed.push_back({position, value, value - half, value + half, index});
    }
    const double calculated = p[data::kSlotCalculated];
    // Calculated entries carry a bar of zero length.
    profile.Calculated.push_back({position, calculated, calculated, calculated, index});
  }
  return profile;
}

LineGraphLines LineGraphPointLists(const tdata& points, std::size_t lineCount) {
  LineGraphLines lines(lineCount);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const obspoint& p = points[i];
    const std::int32_t line = p.LineNumber();
    // Points with line number -100 (on no line), and numbers at or beyond lineCount, are left out
    // of every list.
    if (line < 0 || static_cast<std::size_t>(line) >= lineCount) continue;
    LineGraphPoint g;
    g.X = p[data::kSlotX];
    g.Y = p[data::kSlotY];
    g.Position = p[data::kSlotPosition];
    g.Index = static_cast<std::int32_t>(i);
    lines[static_cast<std::size_t>(line)].push_back(g);
  }
  // Points were appended in index order, so the stable sort leaves equal positions ordered by
  // index.
  for (auto& line : lines)
    std::stable_sort(line.begin(), line.end(),
                     [](const LineGraphPoint& a, const LineGraphPoint& b) { return a.Position < b.Position; });
  return lines;
}

void FillLineGraphValues(LineGraphLines& lines, const tdata& points, int kind) {
  for (auto& line : lines)
    for (LineGraphPoint& g : line) {
      // at() throws std::out_of_range when an Index no longer names a point.
      const obspoint& p = points.at(static_cast<std::size_t>(g.Index));
      g.Value = p[kind == kCalculatedView ? data::kSlotCalculated : data::kSlotObserved];
      // Kinds 0 and 2 both take the observed value; only misfit fills Second.
      g.Second = kind == kMisfitView ? p[data::kSlotCalculated] : MissingValue;
    }
}

arofintM DistinctLineNumbers(const tdata& points) {
  std::set<std::int32_t> numbers;
  // std::set sorts and drops duplicates, so -100 (points on no line) comes first when present.
  for (const obspoint& p : points) numbers.insert(p.LineNumber());
  return arofintM(numbers.begin(), numbers.end());
}

std::vector<StationMark> SurveyPointMarks(const tdata& points, int field, const arofdoubleM& settings,
                                          const arofintM& lineNumbers, int currentLine) {
  std::int32_t line = 0;
  const bool hasLine = CurrentLineNumber(lineNumbers, currentLine, line);
  std::vector<StationMark> marks;
  // One mark per point, including points on no line.
  marks.reserve(points.size());
  for (const obspoint& p : points) {
    StationMark m;
    m.x = p[data::kSlotX];
    m.y = p[data::kSlotY];
    m.z = data::SensorDepth(p, field, settings);
    // Without a valid current line every flag is 0.
    m.Flag = hasLine && p.LineNumber() == line ? 1.0 : 0.0;
    m.Observed = p[data::kSlotObserved];
    m.Calculated = p[data::kSlotCalculated];
    marks.push_back(m);
  }
  return marks;
}

CurrentLineMarks CurrentLinePoints(const tdata& points, const arofintM& lineNumbers, int currentLine) {
  CurrentLineMarks marks;
  std::int32_t line = 0;
  if (!CurrentLineNumber(lineNumbers, currentLine, line)) return marks;
  double smallest = 0;
  for (const obspoint& p : points) {
    if (p.LineNumber() != line) continue;
    // The strict < keeps the first of several equal smallest positions. NamedPoint indexes Points,
    // not the field's points.
    if (marks.NamedPoint < 0 || p[data::kSlotPosition] < smallest) {
      marks.NamedPoint = static_cast<int>(marks.Points.size());
      smallest = p[data::kSlotPosition];
    }
    marks.Points.push_back({p[data::kSlotX], p[data::kSlotY]});
  }
  return marks;
}

std::vector<complexM> PlaneTrace(const arararoffloat3dM& modelNodes, int kind, int index) {
  std::vector<complexM> trace;
  if (index < 0 || modelNodes.empty()) return trace;
  const auto top = [&trace](const aroffloat3dM& column) {
    // column[0] is taken as the top node; only its x and y go into the trace.
    if (!column.empty()) trace.push_back({column[0].x, column[0].y});
  };
  const auto i = static_cast<std::size_t>(index);
  // Kind 0 takes column index from every row and skips rows too short for it. Kind 1 takes every
  // column of row index. Any other kind gives an empty trace.
  if (kind == 0) {
    for (const auto& row : modelNodes)
      if (i < row.size()) top(row[i]);
  } else if (kind == 1 && i < modelNodes.size()) {
    for (const auto& column : modelNodes[i]) top(column);
  }
  return trace;
}
