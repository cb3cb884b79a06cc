/*
 * Connects a field's observation points with the survey line editor. EditSurveyLines builds the
 * editor's lines (FillLines, with EndPoints for lines drawn between extreme stations) and one
 * station per point, then shows the form. On acceptance it writes coordinates, topography, line
 * numbers, positions along the lines and the stored lines back through SurveyLineTargets.
 * LinesFromMesh first assigns each point to a mesh column, then runs EditSurveyLines and restores
 * the saved assignment if that returns false. Stations are listed in the points' order, and
 * results are copied back by that position.
 */
#include "app/survey_line_assignment.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/data_views.h"

using namespace pelvanor;

namespace {

constexpr int32_t kOnNoLine = -100;
// Placed on every point before its nearest mesh column is searched; any node found replaces it.
constexpr int32_t kUnassigned = 123456789;

// The two points of a line with the smallest and the largest (x - min x) + (y - min y) (the first
// on ties), swapped when the line runs more north-south than east-west.
arofcomplexM EndPoints(const data::tdata& points, const arofintM& members) {
  if (members.empty()) return {};
  double minX = 1e300, minY = 1e300;
  for (int m : members) minX = std::min(minX, points[m][data::kSlotX]), minY = std::min(minY, points[m][data::kSlotY]);
  auto key = [&](int m) { return points[m][data::kSlotX] - minX + points[m][data::kSlotY] - minY; };
  int first = members[0], second = members[0];
  for (int m : members) {
    if (key(m) < key(first)) first = m;
    if (key(m) > key(second)) second = m;
  }
  complexM a{points[first][data::kSlotX], points[first][data::kSlotY]};
  complexM b{points[second][data::kSlotX], points[second][data::kSlotY]};
  // Example: ends (0, 0) and (1, 5): 5 > 2 × 1, so the line starts at (1, 5).
  if (std::abs(b.im - a.im) > 2 * std::abs(b.re - a.re)) std::swap(a, b);
  return {a, b};
}

// Whether the editor should group the stations itself: the points carried no line information.
bool FillLines(survey::SurveyLineEditor& editor, int field, const SurveyLineTargets& t) {
  const data::tdata& points = t.data.ObsPoints[field];
  const auto& window = t.extras.Window;
  const auto& stored = t.extras.SurveyLineSets[field];
  const arofintM& numbers = window.LineNumbers[field];
  editor.Lines.clear();
  if (stored.empty()) {
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      data::tlines3d line;
      for (std::size_t p = 0; p < points.size(); ++p)
        if (points[p].LineNumber() == numbers[i]) line.Stations.push_back(static_cast<int32_t>(p));
      // The name the line list holds (a name read from the file), else the number.
      const bool named = i < window.LineNames[field].size() && !window.LineNames[field][i].empty();
      line.Name = named ? window.LineNames[field][i] : std::to_string(numbers[i]);
      // Number here is the list index i, not the points' line number.
      line.Number = static_cast<int32_t>(i);
      line.Polyline = EndPoints(points, line.Stations);
      editor.Lines.push_back(line);
    }
  } else {
    for (std::size_t i = 0; i < stored.size(); ++i) {
      data::tlines3d line = stored[i];
      // The line list's numbers and names, when present, override those kept in the stored lines.
      if (i < numbers.size()) line.Number = numbers[i];
      if (i < window.LineNames[field].size()) line.Name = window.LineNames[field][i];
      editor.Lines.push_back(line);
    }
  }
  editor.LineNodes.clear();
  // LineNodes mirrors each line's polyline, in the same order.
  for (const auto& line : editor.Lines) editor.LineNodes.push_back(line.Polyline);
  return stored.empty() && numbers.size() == 1 && numbers[0] == 0;
}

}  // namespace

std::string SurveyLinesCaption(int field) {
  return field == data::kGravityField ? "Set lines for gravity survey" : "Set lines for magnetic survey";
}

bool EditSurveyLines(Formsurv& form, int field, bool takeCoordinates, SurveyLineTargets t) {
  form.SetCaption(SurveyLinesCaption(field));
  survey::SurveyLineEditor& editor = form.Editor();
  data::tdata& points = t.data.ObsPoints[field];
  const bool groupAutomatically = FillLines(editor, field, t);
  editor.Stations.clear();
  for (std::size_t p = 0; p < points.size(); ++p) {
    survey::fdata s;
    s.x = points[p][data::kSlotX];
    s.y = points[p][data::kSlotY];
    s.elevation = takeCoordinates ? 0 : -points[p][data::kSlotSurface];
    s.value = points[p][data::kSlotObserved];
    s.index = static_cast<int32_t>(p);
    editor.Stations.push_back(s);
  }
  form.SelectLine(0);
  form.ResetPlot(false);
  if (groupAutomatically) form.Createlinesauto1Click();
  // With takeCoordinates, a dialog closed without OK still applies unless Cancelled() reports a
  // cancel.
  if (!form.ShowModal() && (!takeCoordinates || form.Cancelled())) return false;

  if (takeCoordinates) {
    for (std::size_t p = 0; p < points.size() && p < editor.Stations.size(); ++p) {
      points[p][data::kSlotX] = editor.Stations[p].x;
      points[p][data::kSlotY] = editor.Stations[p].y;
    }
    const bool elevations = std::any_of(editor.Stations.begin(), editor.Stations.end(),
                                        [](const survey::fdata& s) { return s.elevation > 0; });
    // Topography is replaced only when some station has an elevation above 0, and is stored as (x,
    // y, -elevation).
    if (elevations) {
      t.mesh.TopoPoints.clear();
      for (const auto& s : editor.Stations) t.mesh.TopoPoints.push_back({s.x, s.y, -s.elevation, 0, 0});
    }
  }
  // Every point and station is reset first, so a point that no editor line claims ends with line
  // -100.
  for (auto& p : points) p.SetLineNumber(kOnNoLine);
  for (auto& s : editor.Stations) s.line = kOnNoLine;
  auto& window = t.extras.Window;
  const std::size_t count = editor.Lines.size();
  window.LineNumbers[field].assign(count, 0);
  window.LineNames[field].assign(count, std::string());
  for (std::size_t i = 0; i < count; ++i) {
    form.SelectLine(static_cast<int>(i));
    form.ProjectOnActiveLine();
    window.LineNumbers[field][i] = static_cast<int32_t>(i);
    window.LineNames[field][i] = editor.Lines[i].Name;
    // Stations are matched to points by position, not by their index field, up to the shorter of
    // the two lists.
    for (std::size_t p = 0; p < points.size() && p < editor.Stations.size(); ++p)
      if (editor.Stations[p].line == static_cast<int32_t>(i)) {
        points[p].SetLineNumber(static_cast<int32_t>(i));
        points[p][data::kSlotPosition] = editor.Stations[p].along;
      }
  }
  auto& stored = t.extras.SurveyLineSets[field];
  stored = editor.Lines;
  // The copied lines keep the editor's names and polylines but are renumbered 0 to count - 1, like
  // LineNumbers.
  for (std::size_t i = 0; i < count; ++i) stored[i].Number = static_cast<int32_t>(i);
  return true;
}

bool LinesFromMesh(Formsurv& form, int field, const model::ModelState& model, SurveyLineTargets t) {
  const auto& nodes = model.ModelNodes;
  if (nodes.empty()) return false;
  data::tdata& points = t.data.ObsPoints[field];
  // The editor starts from the mesh lines; a cancelled editor gets the project's lines put back.
  arofintM keptLines;
  keptLines.reserve(points.size());
  // Each point's former line is saved before it is overwritten, for the restore after a cancel.
  for (auto& p : points) {
    keptLines.push_back(p.LineNumber());
    p.SetLineNumber(kUnassigned);
    double best = 1e300;
    for (const auto& row : nodes)
      for (std::size_t j = 0; j < row.size(); ++j) {
        if (row[j].empty()) continue;
        const double dx = row[j][0].x - p[data::kSlotX], dy = row[j][0].y - p[data::kSlotY];
        // The strict < keeps the first node on a tie; only the top node row[j][0] of each column
        // is compared, and the column index j becomes the line number.
        if (dx * dx + dy * dy < best) best = dx * dx + dy * dy, p.SetLineNumber(static_cast<int32_t>(j));
      }
  }
  // The mesh lines carry no names of their own: the editor names them by their numbers.
  arofintM& numbers = t.extras.Window.LineNumbers[field];
  arofstrM& names = t.extras.Window.LineNames[field];
  std::vector<data::tlines3d>& stored = t.extras.SurveyLineSets[field];
  arofintM keptNumbers = std::exchange(numbers, DistinctLineNumbers(points));
  arofstrM keptNames = std::exchange(names, {});
  std::vector<data::tlines3d> keptStored = std::exchange(stored, {});
  // t holds references, so EditSurveyLines changes the project's data even though t is passed by
  // value.
  if (EditSurveyLines(form, field, true, t)) return true;
  // keptLines has one entry per point, taken in the same order, so position p restores point p.
  for (std::size_t p = 0; p < points.size(); ++p) points[p].SetLineNumber(keptLines[p]);
  numbers = std::move(keptNumbers);
  names = std::move(keptNames);
  stored = std::move(keptStored);
  return false;
}
