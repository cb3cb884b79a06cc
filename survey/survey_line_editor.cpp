/*
 * Keeps the editor's state in three parts that commands update together: Stations with their
 * marked flags and projections, Lines with the stations and chainages assigned to each, and
 * LineNodes, the working polylines indexed like Lines but not guaranteed to match them in length.
 * ActiveLine is 1-based, and most commands end with ProjectOnActiveLine so projections follow the
 * active line. Selection commands call AssignMarkedStations, which turns the marked flags into the
 * active line's station list and copies its working polyline.
 */
#include "survey/survey_line_editor.h"

#include <algorithm>

#include "mesh/plane_geometry.h"
#include "numerics/number_text.h"
#include "numerics/tokenisers.h"
#include "survey/line_geometry.h"
#include "survey/line_grouping.h"

namespace pelvanor::survey {

namespace {

constexpr int kMinBrush = 2, kMaxBrush = 150;

}  // namespace

// Clamps ActiveLine - 1 into the lines: with 3 lines, ActiveLine 0 gives 0 and 5 gives 2. Without
// lines it still gives 0, so callers check the index before use.
int SurveyLineEditor::ActiveIndex() const {
  const int last = static_cast<int>(Lines.size()) - 1;
  return std::max(0, std::min(ActiveLine - 1, last));
}

void SurveyLineEditor::MarkLineStationsOnly(int index) {
  for (auto& s : Stations) s.marked = false;
  if (index >= 0 && index < static_cast<int>(Lines.size())) MarkStations(Lines[index].Stations, true);
}

void SurveyLineEditor::MarkActiveLineStations() { MarkLineStationsOnly(ActiveLine - 1); }

void SurveyLineEditor::SelectLine(int index) {
  SpinMax = static_cast<int>(Lines.size());
  ActiveLine = std::min(SpinMax, index + 1);
  MarkLineStationsOnly(index);
}

void SurveyLineEditor::ProjectOnActiveLine() {
  const int j = ActiveIndex();
  if (j < static_cast<int>(LineNodes.size())) ProjectStations(Stations, LineNodes[j], j);
}

void SurveyLineEditor::AssignMarkedStations(bool newLine) {
  // Without any working polyline an existing line cannot be rebuilt, so only a new line goes on.
  if (LineNodes.empty() && !newLine) return;
  if (newLine || Lines.empty()) {
    data::tlines3d line;
    // A new line is named by its 1-based position, e.g. "3" when two lines exist, and gets its own
    // empty working polyline.
    line.Name = std::to_string(Lines.size() + 1);
    Lines.push_back(line);
    LineNodes.emplace_back();
  }
  const int last = static_cast<int>(Lines.size()) - 1;
  // The target is the new last line or the active one. An ActiveLine past the end, e.g. 4 with 2
  // lines, falls back to the first line and makes it active.
  int r = std::max(newLine ? last : ActiveLine - 1, 0);
  if (r > last) {
    r = 0;
    ActiveLine = 1;
  }
  auto& line = Lines[r];
  // Cleared before the polyline check, so a line without a working polyline, or with an empty one,
  // ends with no stations.
  line.Stations.clear();
  line.Distances.clear();
  if (r >= static_cast<int>(LineNodes.size())) return;
  const arofcomplexM& nodes = LineNodes[r];
  if (!nodes.empty()) {
    ProjectStations(Stations, nodes, r);
    // Stations are listed in ascending index order, each with the along value ProjectStations left
    // in it.
    for (std::size_t i = 0; i < Stations.size(); ++i)
      if (Stations[i].marked) {
        line.Stations.push_back(static_cast<int32_t>(i));
        line.Distances.push_back(Stations[i].along);
      }
  }
  line.Polyline = nodes;
}

void SurveyLineEditor::Show() {
  if (ActiveLine == 0 && Lines.size() == 1) ActiveLine = 1;
  SpinMax = static_cast<int>(Lines.size());
  SpinEnabled = !Lines.empty();
  SpinMin = SpinEnabled ? 1 : 0;
  ProjectOnActiveLine();
}

void SurveyLineEditor::SpinChanged() {
  SpinMax = static_cast<int>(Lines.size());
  ActiveLine = std::min(ActiveLine, SpinMax);
  MarkActiveLineStations();
  ProjectOnActiveLine();
}

void SurveyLineEditor::ActiveLineChanged(int value) {
  if (value <= 0) {
    ActiveLine = 1;
    return;
  }
  ActiveLine = value;
  SpinChanged();
}

void SurveyLineEditor::SetLineName(const std::string& name) {
  const int i = ActiveLine - 1;
  if (i >= 0 && i < static_cast<int>(Lines.size())) Lines[i].Name = name;
}

void SurveyLineEditor::ToggleDrawing() {
  Drawing = !Drawing;
  // A first line still without a node is the line being drawn: no second empty line.
  if (!Lines.empty() && !LineNodes.empty() && LineNodes[0].empty()) return;
  // Reached only when the early return was not taken, after Drawing has already flipped. Pressing
  // the button appends a new line built from the stations marked so far.
  if (Drawing) {
    AssignMarkedStations(true);
    for (auto& s : Stations) s.marked = true;
  }
  // In either direction the last line becomes active, and SpinChanged re-marks the stations from
  // that line's own list.
  ActiveLine = static_cast<int>(Lines.size());
  SpinChanged();
  SpinEnabled = !Lines.empty();
  SpinMin = SpinEnabled ? 1 : 0;
}

void SurveyLineEditor::AddNode(complexM p) {
  // The first click without any polyline creates one. Nodes always go to the last polyline, not
  // the active one.
  if (LineNodes.empty()) LineNodes.emplace_back();
  LineNodes.back().push_back(p);
  ProjectOnActiveLine();
}

void SurveyLineEditor::CloseLine(complexM p) {
  Drawing = false;
  AddNode(p);
  if (!Lines.empty()) Lines.back().Polyline = LineNodes.back();
  ProjectOnActiveLine();
}

bool SurveyLineEditor::SetLineCoordinates(double x1, double y1, double x2, double y2) {
  if (!Drawing) return false;
  for (double v : {x1, y1, x2, y2})
    if (v == MissingValue) return false;
  if (LineNodes.empty()) LineNodes.emplace_back();
  LineNodes.back().push_back({x1, y1});
  LineNodes.back().push_back({x2, y2});
  if (!Lines.empty()) Lines.back().Polyline = LineNodes.back();
  Drawing = false;
  ProjectOnActiveLine();
  return true;
}

void SurveyLineEditor::MoveNode(int nodeIndex, complexM p) {
  // The index counts through all polylines in order: with 3 and 4 nodes, index 5 becomes 5 - 3 =
  // 2, the third node of the second line. A negative index stops at the first polyline and moves
  // nothing.
  for (auto& nodes : LineNodes) {
    if (nodeIndex < static_cast<int>(nodes.size())) {
      if (nodeIndex >= 0) nodes[nodeIndex] = p;
      break;
    }
    nodeIndex -= static_cast<int>(nodes.size());
  }
  ProjectOnActiveLine();
}

void SurveyLineEditor::ToggleStationAt(double x, double y) {
  // Exact equality: x and y must equal a station's stored coordinates, so a nearby click matches
  // nothing.
  for (auto& s : Stations)
    if (s.x == x && s.y == y) {
      s.marked = !s.marked;
      break;
    }
  AssignMarkedStations(false);
  ProjectOnActiveLine();
}

void SurveyLineEditor::SelectInBand(double rx, double ry) {
  if (Drawing || LineNodes.empty()) return;
  int i = ActiveLine - 1;
  if (i >= static_cast<int>(LineNodes.size())) i = static_cast<int>(LineNodes.size()) - 1;
  i = std::max(i, 0);
  const arofcomplexM band = BuildSelectionBand(LineNodes[i], PerMille, rx, ry);
  for (auto& s : Stations) s.marked = !band.empty() && mesh::PointInPolygon({s.x, s.y}, band);
  AssignMarkedStations(false);
  ProjectOnActiveLine();
}

void SurveyLineEditor::MarkStations(const std::vector<int>& stations, bool mark) {
  for (int i : stations)
    if (i >= 0 && i < static_cast<int>(Stations.size())) Stations[i].marked = mark;
}

void SurveyLineEditor::EndBrush() {
  AssignMarkedStations(false);
  ProjectOnActiveLine();
}

void SurveyLineEditor::WheelBrush(bool grow) {
  BrushRadius = std::clamp(BrushRadius + (grow ? 1 : -1), kMinBrush, kMaxBrush);
}

void SurveyLineEditor::RemoveActiveLine() {
  if (Drawing) return;
  // Removing the only line, or none, clears all lines and polylines. ToggleDrawing then turns
  // drawing on (Drawing is false here) and appends a new line "1".
  if (Lines.size() <= 1) {
    Lines.clear();
    LineNodes.clear();
    ToggleDrawing();
    return;
  }
  const int i = ActiveLine - 1;
  if (i < 0 || i >= static_cast<int>(Lines.size())) return;
  Lines.erase(Lines.begin() + i);
  if (i < static_cast<int>(LineNodes.size())) LineNodes.erase(LineNodes.begin() + i);
  SpinChanged();
}

void SurveyLineEditor::RemoveAllLines() {
  if (Drawing) return;
  Lines.clear();
  LineNodes.clear();
  ToggleDrawing();
  SpinMin = 1;
  SpinMax = static_cast<int>(Lines.size());
  ActiveLine = SpinMax;
}

void SurveyLineEditor::InvertLine() {
  const int i = ActiveLine - 1;
  if (Drawing || i < 0 || i >= static_cast<int>(Lines.size()) || i >= static_cast<int>(LineNodes.size())) return;
  // The line is rebuilt so its stored chainages follow the reversed node order.
  std::reverse(LineNodes[i].begin(), LineNodes[i].end());
  AssignMarkedStations(false);
  ProjectOnActiveLine();
}

std::string SurveyLineEditor::StationXYZText(int station) const {
  const fdata& s = Stations.at(station);
  return FormatNumber(s.x, 0, 1) + " " + FormatNumber(s.y, 0, 1) + " " + FormatNumber(s.elevation, 0, 1);
}

bool SurveyLineEditor::SetStationXYZ(int station, const std::string& answer) {
  arofdoubleM v;
  SplitNumbers(answer, 0, v);
  if (v.size() < 3 || station < 0 || station >= static_cast<int>(Stations.size())) return false;
  fdata& s = Stations[station];
  s.x = v[0], s.y = v[1], s.elevation = v[2];
  ProjectOnActiveLine();
  return true;
}

bool SurveyLineEditor::Accept() {
  Status.clear();
  ProjectOnActiveLine();
  AssignMarkedStations(false);
  // With one line nothing is dropped, and Accept succeeds even if that line has no stations.
  if (Lines.size() > 1) {
    const bool anyStations =
        std::any_of(Lines.begin(), Lines.end(), [](const data::tlines3d& l) { return !l.Stations.empty(); });
    if (!anyStations) {
      Status = "No line has stations: mark the stations of a line before accepting.";
      return false;
    }
    for (std::size_t i = Lines.size(); i-- > 0;)
      if (Lines[i].Stations.empty()) {
        Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(i));
        if (i < LineNodes.size()) LineNodes.erase(LineNodes.begin() + static_cast<std::ptrdiff_t>(i));
      }
    for (std::size_t i = 0; i < Lines.size(); ++i) Lines[i].Number = static_cast<int32_t>(i + 1);
    SpinMax = static_cast<int>(Lines.size());
    ActiveLine = std::min(ActiveLine, SpinMax);
  }
  return !Lines.empty();
}

bool SurveyLineEditor::CanClose() {
  for (const auto& nodes : LineNodes)
    if (!nodes.empty()) return true;
  Status = "The window closes once a line has a node: draw a line first.";
  return false;
}

void SurveyLineEditor::CreateLinesAuto() {
  arofcomplexM positions;
  for (const auto& s : Stations) positions.push_back({s.x, s.y});
  const GroupingResult r = survey::CreateLinesAuto(positions);
  Lines.assign(r.groups.size(), data::tlines3d{});
  LineNodes = r.polylines;
  SpinMin = 1;
  SpinMax = static_cast<int>(Lines.size());
  if (Lines.empty()) ActiveLine = 0;
  for (std::size_t i = 0; i < r.groups.size(); ++i) {
    // Each group in turn becomes the active line with only its stations marked, so
    // AssignMarkedStations builds line i from them. ActiveLine ends at the last group.
    ActiveLine = static_cast<int>(i) + 1;
    for (auto& s : Stations) s.marked = false;
    for (int station : r.groups[i]) Stations[station].marked = true;
    Lines[i].Name = std::to_string(i + 1);
    AssignMarkedStations(false);
  }
}

void SurveyLineEditor::StraightenLines() {
  for (std::size_t l = 0; l < Lines.size(); ++l) {
    const arofintM& list = Lines[l].Stations;
    double best = -1;
    int bj = -1, bk = -1;
    // Compares every pair of listed stations by squared distance. The strict > keeps the first of
    // equally distant pairs.
    for (std::size_t j = 0; j < list.size(); ++j)
      for (std::size_t k = j + 1; k < list.size(); ++k) {
        const fdata &a = Stations.at(list[j]), &b = Stations.at(list[k]);
        const double d = (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
        if (d > best) best = d, bj = list[j], bk = list[k];
      }
    if (bj < 0) continue;
    // Orders the ends by x + y: stations at (10, 0) and (0, 5) give sums 10 and 5, so (0, 5) comes
    // first.
    if (Stations[bk].x + Stations[bk].y < Stations[bj].x + Stations[bj].y) std::swap(bj, bk);
    const arofcomplexM nodes{{Stations[bj].x, Stations[bj].y}, {Stations[bk].x, Stations[bk].y}};
    Lines[l].Polyline = nodes;
    if (l < LineNodes.size()) LineNodes[l] = nodes;
  }
}

PlotContents SurveyLineEditor::Plot(double rx, double ry) const {
  PlotContents plot;
  for (const auto& s : Stations)
    if (s.marked && s.footX != MissingValue && s.line + 1 == ActiveLine) plot.feet.push_back({s.footX, s.footY});
  for (std::size_t i = 0; i < LineNodes.size(); ++i) {
    const arofcomplexM& nodes = LineNodes[i];
    const std::string number = std::to_string(i + 1);
    const bool active = static_cast<int>(i) == ActiveLine - 1;
    for (std::size_t k = 0; k < nodes.size(); ++k) {
      if (k + 1 < nodes.size()) {
        plot.nodes.push_back({nodes[k], number, active ? PlotNode::kActive : PlotNode::kInactive, active});
      } else {
        const std::string name = i < Lines.size() && !Lines[i].Name.empty() ? Lines[i].Name : number;
        plot.nodes.push_back({nodes[k], name + "*", PlotNode::kLineEnd, active});
      }
    }
  }
  if (!Lines.empty()) {
    const int a = ActiveIndex();
    if (a < static_cast<int>(LineNodes.size()) && LineNodes[a].size() >= 2)
      plot.band = BuildSelectionBand(LineNodes[a], PerMille, rx, ry);
  }
  const int i = ActiveLine - 1;
  if (i >= 0 && i < static_cast<int>(Lines.size())) plot.lineName = Lines[i].Name;
  return plot;
}

}  // namespace pelvanor::survey
