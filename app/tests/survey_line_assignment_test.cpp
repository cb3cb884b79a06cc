/*
 * Tests EditSurveyLines and LinesFromMesh without a window. FakeFormsurv stands in for the editor
 * dialog, holding a real SurveyLineEditor and a scripted answer. Project bundles the data, extras
 * and mesh that make up the SurveyLineTargets these functions write back into. Each test fills the
 * points of one field, checks inside the answer what the editor was given, and afterwards checks
 * the points, line numbers, names, stored line sets and topography points. Field 1 gives the
 * gravity caption and field 0 the magnetic one.
 */
#include "app/survey_line_assignment.h"

#include <gtest/gtest.h>

#include "app/data_views.h"

#include <functional>

using namespace pelvanor;

namespace {

// The editor without a window: its answer is scripted.
class FakeFormsurv : public Formsurv {
 public:
  survey::SurveyLineEditor editor;
  std::string caption;
  // Counts the automatic grouping runs that EditSurveyLines starts through Createlinesauto1Click.
  int autoRuns = 0;
  // The default answer returns true without calling Accept.
  std::function<bool(survey::SurveyLineEditor&)> answer = [](survey::SurveyLineEditor&) { return true; };

  void SetCaption(const std::string& c) override { caption = c; }
  survey::SurveyLineEditor& Editor() override { return editor; }
  void SelectLine(int index) override { editor.SelectLine(index); }
  // Projects the stations onto the active line before assigning the marked ones; newLine is passed
  // on unchanged.
  void ResetPlot(bool newLine) override {
    editor.ProjectOnActiveLine();
    editor.AssignMarkedStations(newLine);
  }
  void ProjectOnActiveLine() override { editor.ProjectOnActiveLine(); }
  void Createlinesauto1Click() override {
    ++autoRuns;
    editor.CreateLinesAuto();
  }
  bool ShowModal() override { return answer(editor); }
  bool Cancelled() const override { return cancelled; }
  // Read through Cancelled, separately from what ShowModal returns. A false answer that is not
  // cancelled still applies the lines when coordinates are taken back.
  bool cancelled = false;
};

struct Project {
  data::DataState data;
  data::ProjectExtras extras;
  mesh::MeshState mesh;
  SurveyLineTargets Targets() { return {data, extras, mesh}; }

  // Adds a point to the given field with its line number and surface level. Its observed value is
  // x + y, so the point (10, 0) carries 10.
  void Add(int field, double x, double y, int line, double surface = 0) {
    data::obspoint p = data::NewObsPoint(x, y);
    p.SetLineNumber(line);
    p[data::kSlotSurface] = surface;
    p[data::kSlotObserved] = x + y;
    data.ObsPoints[field].push_back(p);
  }
};

}  // namespace

TEST(SurveyLineAssignment, InitialLinesFromLineNumbers) {
  Project pr;
  for (double x : {0.0, 10.0, 20.0}) pr.Add(1, x, x == 20 ? 1 : 0, 5, -3);
  for (double y : {0.0, 50.0, 100.0}) pr.Add(1, y == 50 ? 101 : 100, y, 6);
  pr.extras.Window.LineNumbers[1] = DistinctLineNumbers(pr.data.ObsPoints[1]);
  FakeFormsurv form;
  std::vector<data::tlines3d> shown;
  form.answer = [&](survey::SurveyLineEditor& e) {
    shown = e.Lines;
    EXPECT_EQ(e.Stations[0].elevation, 3);  // minus the surface level
    // The second station's value is 10 + 0, which is the x + y set by Add.
    EXPECT_EQ(e.Stations[1].value, 10);
    EXPECT_EQ(e.LineNodes.size(), 2u);
    return false;
  };
  // A false answer while coordinates are not taken back gives false and applies nothing.
  EXPECT_FALSE(EditSurveyLines(form, 1, false, pr.Targets()));
  EXPECT_EQ(form.caption, "Set lines for gravity survey");
  EXPECT_EQ(form.autoRuns, 0);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].Stations, (arofintM{0, 1, 2}));
  EXPECT_EQ(shown[0].Name, "5");
  // Number is the line's index in the list, while Name carries the file's line number as text.
  EXPECT_EQ(shown[1].Number, 1);
  EXPECT_EQ(shown[0].Polyline, (arofcomplexM{{0, 0}, {20, 1}}));
  // |dy| > 2 |dx|: the pair is swapped.
  EXPECT_EQ(shown[1].Polyline, (arofcomplexM{{100, 100}, {100, 0}}));
  // Cancelled: the points keep their lines.
  EXPECT_EQ(pr.data.ObsPoints[1][3].LineNumber(), 6);
}

TEST(SurveyLineAssignment, AutomaticLinesOnlyForTheSingleNumberZero) {
  for (const arofintM& numbers : {arofintM{0}, arofintM{0, 1}, arofintM{3}}) {
    SCOPED_TRACE(numbers.size());
    Project pr;
    // Six points on a 3 by 2 grid take the numbers in turn, so for {0, 1} point 4 at (10, 30) gets
    // numbers[0] = 0.
    for (int i = 0; i < 6; ++i) pr.Add(0, 10.0 * (i % 3), 30.0 * (i / 3), numbers[static_cast<std::size_t>(i) % numbers.size()]);
    pr.extras.Window.LineNumbers[0] = numbers;
    FakeFormsurv form;
    EditSurveyLines(form, 0, false, pr.Targets());
    EXPECT_EQ(form.caption, "Set lines for magnetic survey");
    // Only the single number 0 starts the automatic grouping.
    EXPECT_EQ(form.autoRuns, numbers == arofintM{0} ? 1 : 0);
  }
}

TEST(SurveyLineAssignment, AcceptedLinesGoBackIntoThePoints) {
  Project pr;
  // Two lines of four stations each, at y = 0 and y = 40.
  for (int line = 0; line < 2; ++line)
    for (int s = 0; s < 4; ++s) pr.Add(0, 10.0 * s, 40.0 * line, 0);
  pr.Add(0, 500, 500, 0);  // a station far away ends on no line
  pr.extras.Window.LineNumbers[0] = {0};
  FakeFormsurv form;
  form.answer = [](survey::SurveyLineEditor& e) {
    e.Stations[8].x = 600;
    e.Stations[2].elevation = 5;
    e.SelectLine(1);
    e.SetLineName("North");
    return e.Accept();
  };
  ASSERT_TRUE(EditSurveyLines(form, 0, true, pr.Targets()));
  const auto& points = pr.data.ObsPoints[0];
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(points[s].LineNumber(), 0);
    EXPECT_EQ(points[4 + s].LineNumber(), 1);
    EXPECT_EQ(points[4 + s][data::kSlotPosition], 10.0 * s);
  }
  // -100 marks a point that is on no line.
  EXPECT_EQ(points[8].LineNumber(), -100);
  EXPECT_EQ(points[8][data::kSlotX], 600);  // coordinates taken back
  EXPECT_EQ(pr.extras.Window.LineNumbers[0], (arofintM{0, 1}));
  EXPECT_EQ(pr.extras.Window.LineNames[0], (arofstrM{"1", "North"}));
  ASSERT_EQ(pr.extras.SurveyLineSets[0].size(), 2u);
  EXPECT_EQ(pr.extras.SurveyLineSets[0][1].Number, 1);
  EXPECT_EQ(pr.extras.SurveyLineSets[0][1].Stations, (arofintM{4, 5, 6, 7}));
  // An elevation above 0 makes the stations the topography points.
  ASSERT_EQ(pr.mesh.TopoPoints.size(), 9u);
  // z is the negative of the editor's elevation, so elevation 5 gives -5. All 9 stations become
  // topography points.
  EXPECT_EQ(pr.mesh.TopoPoints[2].z, -5);
  // The stored lines come back on the next showing.
  form.answer = [](survey::SurveyLineEditor& e) {
    EXPECT_EQ(e.Lines[1].Name, "North");
    EXPECT_EQ(e.Lines[1].Stations, (arofintM{4, 5, 6, 7}));
    return false;
  };
  EXPECT_FALSE(EditSurveyLines(form, 0, false, pr.Targets()));
  // The count stays at 1, so the second showing runs no automatic grouping.
  EXPECT_EQ(form.autoRuns, 1);
}

TEST(SurveyLineAssignment, LinesFromMeshTakeTheNearestColumn) {
  Project pr;
  model::ModelState model;
  FakeFormsurv unused;
  // With no model nodes the call returns false without showing the form.
  EXPECT_FALSE(LinesFromMesh(unused, 0, model, pr.Targets()));  // no model nodes
  // Nodes every 10 m: column j at y = 10 j; the second index is the line.
  for (int i = 0; i < 3; ++i) {
    model.ModelNodes.emplace_back();
    for (int j = 0; j < 3; ++j) model.ModelNodes.back().push_back({{10.0 * i, 10.0 * j, 0, 0, 0}});
  }
  // Stations at x = 4 and y = 1, 19, 21 and 5 go to the columns at y = 0, 20, 20 and 0. The empty
  // column at y = 10 gives no line, so two lines remain and are renumbered 0 and 1.
  for (double y : {1.0, 19.0, 21.0, 5.0}) pr.Add(0, 4, y, 0);
  // A stored line exists beforehand, yet the editor is shown only the mesh lines.
  pr.extras.SurveyLineSets[0].push_back({});
  FakeFormsurv form;
  arofintM seen;
  form.answer = [&](survey::SurveyLineEditor& e) {
    for (const auto& l : e.Lines) seen.push_back(static_cast<int32_t>(l.Stations.size()));
    return false;
  };
  ASSERT_TRUE(LinesFromMesh(form, 0, model, pr.Targets()));
  // (4, 5) lies as near to column 0 as to column 1: the first node found wins.
  EXPECT_EQ(seen, (arofintM{2, 2}));
  EXPECT_EQ(pr.extras.Window.LineNumbers[0], (arofintM{0, 1}));
}

// With the coordinates taken back (a data open), a closing without OK still applies the lines,
// but a cancelled editor changes nothing.
TEST(SurveyLineAssignment, ACancelledEditorChangesNothingAlsoWhenTakingCoordinates) {
  for (const bool cancelled : {false, true}) {
    Project pr;
    for (double x : {0.0, 10.0, 20.0}) pr.Add(0, x, 0, 3);
    pr.extras.Window.LineNumbers[0] = DistinctLineNumbers(pr.data.ObsPoints[0]);
    pr.extras.Window.LineNames[0] = {"L3"};
    FakeFormsurv form;
    form.cancelled = cancelled;
    std::vector<data::tlines3d> shown;
    form.answer = [&](survey::SurveyLineEditor& e) {
      shown = e.Lines;
      // Station 0 is moved and the answer declines without Accept. Only the cancelled flag decides
      // whether the move and the renumbering from 3 to 0 are applied.
      e.Stations[0].x = 5;
      return false;
    };
    // When the coordinates are taken back, the result is true exactly when the editor was not
    // cancelled.
    EXPECT_EQ(EditSurveyLines(form, 0, true, pr.Targets()), !cancelled);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Name, "L3");  // the name the line list holds
    EXPECT_EQ(pr.data.ObsPoints[0][0][data::kSlotX], cancelled ? 0 : 5);
    EXPECT_EQ(pr.data.ObsPoints[0][0].LineNumber(), cancelled ? 3 : 0);
    EXPECT_EQ(pr.extras.SurveyLineSets[0].size(), cancelled ? 0u : 1u);
  }
}

// A cancelled editor leaves the points and the project's lines as they were, also after "Lines
// from mesh" has put the lines of the mesh columns in front of it; an accepted one applies them.
TEST(SurveyLineAssignment, ACancelledEditorLeavesTheLinesAsTheyWere) {
  struct Row {
    const char* command;
    bool fromMesh, cancelled;
    arofintM pointLines, lineNumbers;
    arofstrM lineNames;
    std::vector<arofintM> storedStations;
    double firstX;
    std::size_t topoPoints;
  };
  const Row rows[] = {
      {"lines from mesh cancelled", true, true, {7, 9, 7, 9, 7, 9}, {7, 9}, {"West", "East"}, {{0, 2, 4}, {1, 3, 5}}, 0, 1},
      {"edit lines cancelled", false, true, {7, 9, 7, 9, 7, 9}, {7, 9}, {"West", "East"}, {{0, 2, 4}, {1, 3, 5}}, 0, 1},
      {"lines from mesh accepted", true, false, {0, 0, 1, 1, 2, 2}, {0, 1, 2}, {"0", "1", "2"}, {{0, 1}, {2, 3}, {4, 5}}, 5, 6},
  };
  // Mesh columns j at y = 10 j; two stored north-south lines at x = 0 and 30 across them.
  model::ModelState model;
  for (int i = 0; i < 3; ++i) {
    model.ModelNodes.emplace_back();
    for (int j = 0; j < 3; ++j) model.ModelNodes.back().push_back({{10.0 * i, 10.0 * j, 0, 0, 0}});
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.command);
    Project pr;
    for (double y : {0.0, 10.0, 20.0}) pr.Add(0, 0, y, 7), pr.Add(0, 30, y, 9);
    pr.extras.Window.LineNumbers[0] = {7, 9};
    pr.extras.Window.LineNames[0] = {"West", "East"};
    pr.extras.SurveyLineSets[0] = {{{0, 2, 4}, {}, {{0, 0}, {0, 20}}, "West", 0},
                                   {{1, 3, 5}, {}, {{30, 0}, {30, 20}}, "East", 1}};
    // One topography point is set beforehand. A cancelled run keeps it, while the accepted mesh
    // row replaces it with the 6 stations because station 0 gets elevation 4.
    pr.mesh.TopoPoints = {{1, 2, 3, 0, 0}};
    const data::tdata pointsBefore = pr.data.ObsPoints[0];
    FakeFormsurv form;
    form.cancelled = row.cancelled;
    form.answer = [&row](survey::SurveyLineEditor& e) {
      e.Stations[0].x = 5;
      e.Stations[0].elevation = 4;
      // Accept is reached only in rows that are not cancelled.
      return !row.cancelled && e.Accept();
    };
    const bool applied = row.fromMesh ? LinesFromMesh(form, 0, model, pr.Targets())
                                      : EditSurveyLines(form, 0, false, pr.Targets());
    EXPECT_EQ(applied, !row.cancelled);
    const data::tdata& points = pr.data.ObsPoints[0];
    arofintM pointLines;
    for (const auto& p : points) pointLines.push_back(p.LineNumber());
    EXPECT_EQ(pointLines, row.pointLines);
    if (row.cancelled) {
      // Besides the line numbers, a cancelled run must leave every field of every point as it was.
      EXPECT_EQ(points, pointsBefore);  // coordinates and positions along the lines too
    }
    EXPECT_EQ(points[0][data::kSlotX], row.firstX);
    EXPECT_EQ(pr.extras.Window.LineNumbers[0], row.lineNumbers);
    EXPECT_EQ(pr.extras.Window.LineNames[0], row.lineNames);
    std::vector<arofintM> storedStations;
    for (const auto& line : pr.extras.SurveyLineSets[0]) storedStations.push_back(line.Stations);
    EXPECT_EQ(storedStations, row.storedStations);
    EXPECT_EQ(pr.mesh.TopoPoints.size(), row.topoPoints);
  }
}
