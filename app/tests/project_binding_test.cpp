#include "app/project_binding.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <new>

#include "../../platform/tests/memory_limited_child.h"
#include "app/project_state.h"
#include "data/obs_point.h"
#include "numerics/missing_value.h"

TEST(ProjectBinding, SaveQuestionKeepsTheWindowOpenUnlessSavedOrDeclined) {
  struct Case {
    bool changed;
    SaveAnswer answer;
    SaveOutcome outcome;
    bool mayClose, asked, saved;
  } cases[] = {
      {false, SaveAnswer::kCancel, SaveOutcome::kFailed, true, false, false},
      {true, SaveAnswer::kNo, SaveOutcome::kFailed, true, true, false},
      {true, SaveAnswer::kCancel, SaveOutcome::kSaved, false, true, false},
      {true, SaveAnswer::kYes, SaveOutcome::kSaved, true, true, true},
      {true, SaveAnswer::kYes, SaveOutcome::kCancelled, false, true, true},  // file dialog cancelled
      {true, SaveAnswer::kYes, SaveOutcome::kFailed, false, true, true},
      {true, SaveAnswer::kYes, SaveOutcome::kExported, false, true, true},  // saved as a table only
      {true, SaveAnswer::kYes, SaveOutcome::kNothingToSave, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer) * 10 + static_cast<int>(c.outcome));
    bool asked = false, saved = false;
    EXPECT_EQ(AskSaveProject(c.changed, [&] { asked = true; return c.answer; },
                             [&] { saved = true; return c.outcome; }),
              c.mayClose);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(saved, c.saved);
  }
}

// The fingerprint of the work follows edits, not the views: what the views place when they draw
// (the boreholes' edges on the section, axis texts) and looking around leave it as it was.
TEST(ProjectBinding, WorkFingerprintFollowsEditsNotTheViews) {
  using Extras = pelvanor::data::ProjectExtras;
  ProjectState project;
  project.Model.CellValues[0] = {{{1.0, 2.0}}};
  Extras extras;
  extras.CarotageList.resize(1);
  extras.CarotageList[0].Position = 40;
  extras.CarotageList[0].WidthPercent = 3;
  struct Case {
    const char* name;
    std::function<void(ProjectState&, Extras&)> change;
    bool counts;
  } cases[] = {
      {"log edges placed by the section",
       [](ProjectState&, Extras& e) {
         e.CarotageList[0].LeftEdge = 34;
         e.CarotageList[0].RightEdge = 46;
       },
       false},
      {"axis texts", [](ProjectState&, Extras& e) { e.Window.AxisTexts[5] = "X, m"; }, false},
      {"3D zoom", [](ProjectState&, Extras& e) { e.View3D.Zoom += 10; }, false},
      {"data view", [](ProjectState&, Extras& e) { e.Window.DataViewKind = 1; }, false},
      {"log moved", [](ProjectState&, Extras& e) { e.CarotageList[0].Position = 50; }, true},
      {"log widened", [](ProjectState&, Extras& e) { e.CarotageList[0].WidthPercent = 4; }, true},
      {"log added", [](ProjectState&, Extras& e) { e.CarotageList.emplace_back(); }, true},
      {"cell painted", [](ProjectState& p, Extras&) { p.Model.CellValues[0][0][0][1] = 3; }, true},
  };
  const std::size_t opened = ProjectWorkFingerprint(project, extras);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectState changed = project;
    Extras changedExtras = extras;
    c.change(changed, changedExtras);
    EXPECT_EQ(ProjectWorkFingerprint(changed, changedExtras) != opened, c.counts);
  }
}

// The fingerprint sets the model's view settings aside only while it encodes the work: the log
// colour scales, colour ranges, cursor values and saved view settings are as they were after it,
// also when the encoding runs out of memory.
TEST(ProjectBinding, WorkFingerprintLeavesTheModelsViewSettingsAsTheyWere) {
  ProjectState project;
  auto& m = project.Model;
  m.CellValues[0] = {{{1.0, 2.0}}};
  m.ColorScaleLog = {true, true};
  m.ColorRange = {pelvanor::complexM{1, 1000}, pelvanor::complexM{0.01, 3}};
  m.CursorValue = {12.5, 0.25};
  m.SavedViewSettings[0][2] = "section settings";
  m.SavedViewSettings[1][9] = "map settings";
  const pelvanor::model::ModelState before = m;
  const auto kept = [&] {
    return m.ColorScaleLog == before.ColorScaleLog && m.ColorRange == before.ColorRange &&
           m.CursorValue == before.CursorValue && m.SavedViewSettings == before.SavedViewSettings;
  };
  ProjectWorkFingerprint(project, {});
  EXPECT_TRUE(kept());
#ifndef PELVANOR_ADDRESS_SANITIZER
  // 200000 points encode to 25 MB of records; the child may grow by 8 MB.
  project.Data.ObsPoints[0].assign(200000, pelvanor::data::NewObsPoint(1, 2));
  const auto end = pelvanor::testing::RunUnderLimits(8u << 20, 20, [&] {
    try {
      ProjectWorkFingerprint(project, {});
      return false;  // the encoding was expected to run out of memory
    } catch (const std::bad_alloc&) {
      return kept();
    }
  });
  EXPECT_EQ(end, pelvanor::testing::ChildEnd::WorkSucceeded) << pelvanor::testing::Describe(end);
#endif
}

TEST(ProjectBinding, CaptionRecentListAndCommandLineRules) {
  struct Case {
    const char* name;
    const char* caption;
    bool recent, commandLine;
  } cases[] = {
      {"/data/survey.pvn", "Pelvanor - [survey.pvn]", true, true},
      {"/data/SURVEY.PVN", "Pelvanor - [SURVEY.PVN]", true, true},
      {"/data/survey.pvnz", "Pelvanor - [survey.pvnz]", false, true},
      {"/data/survey.PVNZ", "Pelvanor - [survey.PVNZ]", false, true},
      {"/prog/TMP.pvn", "Pelvanor - [Imported data]", false, true},
      {"/data/notes.txt", "Pelvanor - [notes.txt]", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ProjectCaption(c.name), c.caption);
    EXPECT_EQ(AddsToRecentList(c.name), c.recent);
    EXPECT_EQ(OpensFromCommandLine(c.name), c.commandLine);
  }
}

TEST(ProjectBinding, InversionSettingsSurviveTheStoredRecord) {
  InversionSettings s;
  s.InversionMethod = kMethodFocused;
  s.SmoothingFactor = 0.37;
  s.FocusingThreshold = {1e-3, 2e-3};
  s.Infiniteborders1 = true;
  s.LinLogFactor = {0.25, 4};
  s.LayeredTermWindow = 5;
  InversionSettings back;
  ApplyStoredInversion(StoredInversion(s), back);
  EXPECT_EQ(StoredInversion(back), StoredInversion(s));
  EXPECT_EQ(back.InversionMethod, kMethodFocused);
  EXPECT_TRUE(back.Infiniteborders1);
  EXPECT_EQ(back.LinLogFactor[1], 4);
}

// A project's window and iteration limit are clamped to the dialogs' ranges on reading.
TEST(ProjectBinding, StoredWindowAndIterationLimitAreClampedToTheDialogRanges) {
  struct Case {
    int window, iterations, expectedWindow, expectedIterations;
  } cases[] = {{2000000000, 400000000, 5, 150}, {-3, 0, 1, 1}, {3, 40, 3, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    pelvanor::data::ProjectInversionValues stored = StoredInversion(InversionSettings{});
    stored.LayeredTermWindow = c.window;
    stored.MaxIterations = c.iterations;
    InversionSettings s;
    ApplyStoredInversion(stored, s);
    EXPECT_EQ(s.LayeredTermWindow, c.expectedWindow);
    EXPECT_EQ(s.MaxIterations, c.expectedIterations);
  }
}

// Imported data hold no calculation, so no misfit either (not that of the project open before), and
// the section's axes of the former mesh (its zoom) do not come back over the new one.
TEST(ProjectBinding, TextOpenStartsAfreshAndSwitchesToThePointsMapAboveTheThreshold) {
  for (std::size_t n : {kPointsMapThreshold, kPointsMapThreshold + 1}) {
    ProjectState project;
    project.Model.ParameterEnabled = {true, false};
    project.Data.ObsPoints[0].assign(n, pelvanor::data::NewObsPoint(0, 0));
    pelvanor::data::ProjectWindowValues window;
    window.DataMapKind = 1;
    window.HasCalculatedData = true;
    window.MisfitPercent = {0.06, 2.5};  // of the project open before
    window.AxisTexts = {"3D left", "3D bottom", "3D depth", "map left", "map bottom", "zoomed left", "zoomed bottom"};
    PrepareTextOpen(project, window);
    EXPECT_EQ(window.DataMapKind, n > kPointsMapThreshold ? kPointsMapKind : 1);
    EXPECT_TRUE(window.HasObservedData);
    EXPECT_FALSE(window.HasCalculatedData);
    EXPECT_EQ(window.MisfitPercent, (std::array<double, 2>{pelvanor::MissingValue, pelvanor::MissingValue}));
    EXPECT_EQ(window.AxisTexts, (std::array<std::string, 7>{"3D left", "3D bottom", "3D depth", "map left",
                                                            "map bottom", "", ""}));
    EXPECT_EQ(project.Model.ActiveParameter, 0);
    EXPECT_EQ(project.Data.ObsSettings.size(), 25u);
  }
}

TEST(ProjectBinding, CommandLineArgumentsSplitAtBlanksAreJoinedIntoOnePath) {
  const struct {
    std::vector<std::string> arguments;
    const char* path;
  } cases[] = {
      {{}, ""},
      {{"/data/survey.pvn"}, "/data/survey.pvn"},
      {{"/home/me/My", "surveys/block", "A.pvn"}, "/home/me/My surveys/block A.pvn"},
  };
  for (const auto& c : cases) EXPECT_EQ(CommandLinePath(c.arguments), c.path);
}
