/*
 * Tests PrepareLoadedData, which readies a freshly loaded project. It builds each field's line
 * numbers and names, copies observed values into the first-observed slot and clears the
 * derivative, resets the section and cut indices, parts of the saved view settings, the current
 * line and the survey rotation undo, and can pass fields through a polygon filter. Prepared builds
 * two fields with non-default state so that every reset shows, and Run supplies a square filter.
 */
#include "app/loaded_data.h"

#include <gtest/gtest.h>

#include "data/obs_settings.h"

namespace {

using namespace pelvanor;

data::tdata Grid(int n, int line) {
  data::tdata points;
  for (int i = 0; i < n; ++i) {
    data::obspoint p = data::NewObsPoint(10.0 * i, 0);
    p[data::kSlotObserved] = 100 + i;
    p[data::kSlotDerivativeX] = 1;
    p.SetLineNumber(line + i % 2);
    points.push_back(p);
  }
  return points;
}

struct Prepared {
  ProjectState project;
  data::ProjectExtras extras;
  int currentLine = 3;
  std::vector<int> filtered;  // the fields shown to the filter

  // Non-default values, so the tests can see each reset.
  Prepared(int magnetic, int gravity) {
    project.Data.ObsPoints = {Grid(magnetic, 20), Grid(gravity, 5)};
    project.Model.SavedViewSettings[1] = {"map", "section", "graphs", "a", "b", "c", "d", "axis", "s1", "s2"};
    project.Model.SectionPlaneKind = 2;
    project.Model.SectionPlaneIndex = 4;
    project.Model.CutPlaneIndex = {1, 2, 3};
    extras.SurveyRotationUndo = 30;
  }
  void Run(bool hasObserved, bool showFilter) {
    // Keeps the points with x < 25.
    DataFilterPolygon filter = [this](int field, const data::tdata&) {
      filtered.push_back(field);
      return arofcomplexM{{-1, -1}, {25, -1}, {25, 1}, {-1, 1}};
    };
    PrepareLoadedData(project, extras, currentLine, hasObserved, showFilter, filter);
  }
};

TEST(PrepareLoadedData, LineListsRestoreCopiesAndResets) {
  Prepared p(4, 3);
  p.Run(true, false);
  EXPECT_TRUE(p.filtered.empty());
  EXPECT_EQ(p.extras.Window.LineNumbers[0], (arofintM{20, 21}));
  EXPECT_EQ(p.extras.Window.LineNames[1], (arofstrM{"5", "6"}));
  for (const auto& field : p.project.Data.ObsPoints)
    for (const auto& point : field) {
      EXPECT_EQ(point[data::kSlotFirstObserved], point[data::kSlotObserved]);
      EXPECT_EQ(point[data::kSlotDerivativeX], MissingValue);
    }
  const auto& saved = p.project.Model.SavedViewSettings[1];
  EXPECT_EQ(saved[0], "map");
  EXPECT_TRUE(saved[1].empty());
  EXPECT_TRUE(saved[2].empty());
  EXPECT_EQ(saved[3], "a");
  EXPECT_EQ(p.project.Model.SectionPlaneKind, 0);
  EXPECT_EQ(p.project.Model.SectionPlaneIndex, 0);
  EXPECT_EQ(p.project.Model.CutPlaneIndex, (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(p.currentLine, 0);
  EXPECT_EQ(p.extras.SurveyRotationUndo, 0);
  EXPECT_TRUE(p.project.Mesh.MeshFirstBuild);
}

// Field 0 has 5 points and is left alone; field 1 has 6 and goes through the filter. Without
// observed values, no field is filtered.
TEST(PrepareLoadedData, TheFilterTakesOnlyFieldsOfMoreThanFivePoints) {
  Prepared p(5, 6);
  p.Run(true, true);
  EXPECT_EQ(p.filtered, (std::vector<int>{1}));
  EXPECT_EQ(p.project.Data.ObsPoints[0].size(), 5u);
  ASSERT_EQ(p.project.Data.ObsPoints[1].size(), 3u);  // x = 0, 10, 20 inside
  EXPECT_EQ(p.project.Data.ObsPoints[1][2][data::kSlotX], 20);

  Prepared noObserved(6, 6);
  noObserved.Run(false, true);
  EXPECT_TRUE(noObserved.filtered.empty());
  EXPECT_EQ(noObserved.project.Data.ObsPoints[1].size(), 6u);
}

// Adding 50000 makes readings 50100..50103. Their mean, 50101.5, becomes the incident field, and
// adding it is switched on.
TEST(PrepareLoadedData, TotalFieldReadingsSetTheIncidentField) {
  Prepared p(4, 0);
  for (auto& point : p.project.Data.ObsPoints[0]) point[data::kSlotObserved] += 50000;
  data::LoadObsSettings(p.project.Data.ObsSettings, {});
  p.Run(true, false);
  EXPECT_EQ(p.project.Data.ObsSettings[data::kObsAddIncidentField], 1.0);
  EXPECT_DOUBLE_EQ(p.project.Data.ObsSettings[data::kObsIncidentField], 50101.5);
}

}  // namespace

// Lines named in the file keep their names; the others are named by their number.
TEST(PrepareLoadedData, LinesKeepTheNamesReadFromTheFile) {
  Prepared p(4, 3);
  PrepareLoadedData(p.project, p.extras, p.currentLine, true, false, {}, {{21, "L150"}, {5, "North"}, {99, "none"}});
  EXPECT_EQ(p.extras.Window.LineNumbers[0], (arofintM{20, 21}));
  EXPECT_EQ(p.extras.Window.LineNames[0], (arofstrM{"20", "L150"}));
  EXPECT_EQ(p.extras.Window.LineNames[1], (arofstrM{"North", "6"}));
}
