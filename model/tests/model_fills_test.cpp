/*
 * Exercises the model fill commands: grading a parameter's half-space through the layers, checking
 * whether a refill would lose edits, the half-space value command with its retries, storing and
 * restoring model slots, pasting a copied section plane into another plane, and interpolating
 * scattered points into the cells. A scripted input box stands in for dialogs and a fake section
 * stands in for the view, so each test runs headless and then checks the model state and the
 * views. Cell arrays are indexed [parameter][i][j][k], and parameter 0 cells start out holding 100
 * i + 10 j + k, so each value names its own cell.
 */
#include "model/model_fills.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "fake_section.h"
#include "model/section_handoff.h"
#include "model_test_util.h"

namespace pelvanor::model {
namespace {

using modeltest::FakeSection;

// An input box that gives the queued answers (nullopt = Cancel) and records what it offered.
struct ScriptedInput {
  std::deque<std::optional<std::string>> answers;
  std::vector<std::string> offered;
  std::vector<std::string> prompts;
  InputBox Box() {
    // The returned box captures this, so the ScriptedInput must outlive every call to it. Each
    // call logs "caption|text" and the prompt, then consumes the next queued answer in order.
    return [this](const std::string& caption, const std::string& prompt, const std::string& text) {
      offered.push_back(caption + "|" + text);
      prompts.push_back(prompt);
      auto a = answers.front();
      answers.pop_front();
      return a;
    };
  }
};

TEST(ModelFills, HalfspaceIsLinearInTheLayerIndexAndClearsLimits) {
  ModelState s = modeltest::MakeModel(2, 2, 5);
  s.HalfspaceValues[1] = {1, 3};
  // With nz = 5 the grade runs from the first half-space value at k = 0 to the second at k = 4. So
  // {1, 3} gives 1, 2 and 3 at k = 0, 2 and 4, whatever i and j are, and every limit of the
  // parameter becomes {0, 0}.
  FillHalfspace(s, 1);
  EXPECT_EQ(s.CellValues[1][1][0][0], 1);
  EXPECT_EQ(s.CellValues[1][1][1][2], 2);
  EXPECT_EQ(s.CellValues[1][0][1][4], 3);
  EXPECT_EQ(s.CellLimits[1][1][1][2], (complexM{0, 0}));
  EXPECT_EQ(s.CellValues[0][1][1][2], 112);  // the other parameter is untouched
  // A single layer takes the first half-space value, 7, rather than the second.
  ModelState one = modeltest::MakeModel(2, 2, 1);
  one.HalfspaceValues[0] = {7, 9};
  FillHalfspace(one, 0);
  EXPECT_EQ(one.CellValues[0][1][1][0], 7);
}

// A refill loses only what differs from the half-space: a graded half-space itself, in either
// parameter, is nothing to lose; one other value or one limit is.
TEST(ModelFills, OnlyValuesBeyondTheHalfspaceAreHeld) {
  ModelState s = modeltest::MakeModel(2, 2, 5);
  s.HalfspaceValues = {complexM{-0.3, 0.7}, complexM{1, 3}};
  // Grades both parameters, which gives a model that holds nothing beyond the half-space.
  const auto filled = [&s] {
    for (int p = 0; p < 2; ++p) FillHalfspace(s, p);
  };
  const struct {
    const char* name;
    std::function<void()> edit;
    bool held;
  } cases[] = {
      {"the half-space", [] {}, false},
      {"a density painted", [&s] { s.CellValues[1][1][0][3] = 2.6; }, true},
      {"a susceptibility painted", [&s] { s.CellValues[0][0][1][0] = 0; }, true},
      {"a bound set", [&s] { s.CellLimits[0][1][1][4] = {-1, 1}; }, true},
      {"another half-space", [&s] { s.HalfspaceValues[1] = {1, 2}; }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The half-space is reset before each refill because the last case edits it, so every case
    // starts from the same filled model.
    s.HalfspaceValues = {complexM{-0.3, 0.7}, complexM{1, 3}};
    filled();
    c.edit();
    EXPECT_EQ(HoldsValuesBeyondHalfspace(s), c.held);
  }
}

TEST(ModelFills, HalfspaceValueCommand) {
  struct Case {
    const char* name;
    std::deque<std::optional<std::string>> answers;
    bool changes;
    double value;
  };
  // Answers from -100 to 100 inclusive are accepted. An out-of-range value, two numbers or letters
  // repeat the prompt with the range message, and three bad answers or a Cancel make the command
  // return false with nothing changed.
  const Case cases[] = {
      {"in range", {"12.5"}, true, 12.5},
      {"bound included", {"-100"}, true, -100},
      {"bound included above", {"100"}, true, 100},
      {"out of range: named and asked again", {"200", "4"}, true, 4},
      {"below the range: named and asked again", {"-100.5", "-3"}, true, -3},
      {"asked again after two numbers", {"1 2", "4"}, true, 4},
      {"letters: named and asked again", {"abc", "7"}, true, 7},
      {"three unusable answers", {"1 2", "x", "3 4"}, false, 0},
      {"three answers out of range", {"200", "-101", "1e9"}, false, 0},
      {"cancel", {std::nullopt}, false, 0},
      {"cancel on the second try", {"1 2", std::nullopt}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModelState s = modeltest::MakeModel(2, 3, 2);
    s.ActiveParameter = 1;
    s.HalfspaceValues[1] = {0.5, 0.5};
    FakeSection section;
    ModelViews views;
    views.section = &section;
    // Shows plane kind 0 at index 1 in the fake section. The 99 written after that is an unsaved
    // edit that a successful command must replace by showing the model again.
    ShowModelPlane(s, views, 0, 1);
    section.values[0][0] = 99;  // an unsaved edit
    const ModelState before = s;
    // The answers are copied into the input, so an empty queue afterwards proves the command asked
    // exactly as many times as scripted.
    ScriptedInput input{c.answers, {}};
    EXPECT_EQ(SetHalfspaceValue(s, views, input.Box()), c.changes);
    // The box offers the current half-space value to two decimals, so 0.5 appears as "0.50".
    EXPECT_EQ(input.offered[0], "Set halfspace|0.50");
    EXPECT_EQ(input.prompts[0], "value");
    for (std::size_t i = 1; i < input.prompts.size(); ++i)
      EXPECT_EQ(input.prompts[i], "\"value\" must lie between -100 and 100.");
    EXPECT_TRUE(input.answers.empty());  // every answer was asked for
    if (c.changes) {
      // Both ends of the half-space take the answer, so every layer holds it, including the last
      // one, k = 1, checked here.
      EXPECT_EQ(s.HalfspaceValues[1], (complexM{c.value, c.value}));
      EXPECT_EQ(s.CellValues[1][1][2][1], c.value);
      EXPECT_EQ(s.CellLimits[1][1][2][1], (complexM{0, 0}));
      EXPECT_EQ(section.values[0][0], c.value);  // re-shown, the edit not written back
      EXPECT_EQ(s.SectionPlaneKind, 0);
    } else {
      EXPECT_EQ(s.CellValues, before.CellValues);
      EXPECT_EQ(s.HalfspaceValues, before.HalfspaceValues);
      EXPECT_EQ(section.values[0][0], 99);
    }
  }
}

TEST(ModelFills, StoredSlotsKeepEnabledParametersOnly) {
  ModelState s = modeltest::MakeModel(2, 2, 2);
  // Parameter 0 is disabled, so the slot keeps only parameter 1 and its Values[0] stays empty.
  s.ParameterEnabled = {false, true};
  ScriptedInput input{{std::nullopt, "first"}, {}};
  EXPECT_FALSE(StoreModelSlot(s, 2, input.Box()));  // Cancel stores nothing
  EXPECT_TRUE(s.StoredModels[2].Filled.empty());
  EXPECT_TRUE(StoreModelSlot(s, 2, input.Box()));
  // Slot 2 offers the default name "Model 3". This is offered[1] because the cancelled first call
  // logged offered[0].
  EXPECT_EQ(input.offered[1], "Set item name|Model 3");
  EXPECT_EQ(s.StoredModels[2].Name, "first");
  EXPECT_TRUE(s.StoredModels[2].Values[0].empty());
  const ModelState stored = s;
  // Filling both parameters and then enabling both shows that a restore writes back only what the
  // slot holds. Parameter 0 keeps its filled value.
  for (int p = 0; p < 2; ++p) FillHalfspace(s, p);
  s.ParameterEnabled = {true, true};
  ModelViews views;
  EXPECT_TRUE(RestoreModelSlot(s, views, 2, false));
  EXPECT_EQ(s.CellValues[1], stored.CellValues[1]);
  EXPECT_EQ(s.CellLimits[1], stored.CellLimits[1]);
  EXPECT_EQ(s.CellValues[0][1][1][1], 0);  // not in the slot
  EXPECT_EQ(s.SectionPlaneKind, -1);       // no section: nothing re-shown
  // Slot 0 was never stored, so restoring it fails.
  EXPECT_FALSE(RestoreModelSlot(s, views, 0, false));
  ClearStoredModels(s);
  EXPECT_TRUE(s.StoredModels[2].Filled.empty());
  EXPECT_EQ(s.StoredModels[2].Name, "first");
}

TEST(ModelFills, RestoringIntoAnotherMeshSizeChangesNothing) {
  ModelState s = modeltest::MakeModel(2, 2, 2);
  ScriptedInput input{{"m"}, {}};
  StoreModelSlot(s, 0, input.Box());
  ModelState other = modeltest::MakeModel(3, 2, 2);
  other.StoredModels = s.StoredModels;
  const ModelState before = other;
  ModelViews views;
  // The slot was stored from a 2 x 2 x 2 model. Restoring it into a 3 x 2 x 2 model still reports
  // true but leaves every cell as it was.
  EXPECT_TRUE(RestoreModelSlot(other, views, 0, false));
  EXPECT_EQ(other.CellValues, before.CellValues);
}

TEST(ModelFills, PlanesPasteIntoPlanesOfTheSameSize) {
  ModelState square = modeltest::MakeModel(3, 3, 2);
  square.ParameterEnabled = {true, false};
  square.SectionPlaneKind = 0, square.SectionPlaneIndex = 1;
  // Only parameter 0 is enabled, and the copied plane is XZ at j = 1, which has nx x nz cells.
  CopyPlane(square);
  // Pasting into YZ at i = 2 moves plane element (i, k) to (j, k), so cell (0, 1, 1), holding 11,
  // lands at (2, 0, 1).
  EXPECT_EQ(PastePlane(square, false, 1, 2), 1);  // XZ into YZ: nx = ny
  EXPECT_EQ(square.CellValues[0][2][0][1], 11);    // from (i = 0, j = 1, k = 1)
  EXPECT_EQ(square.CellLimits[0][2][0][1], (complexM{10, 12}));
  ModelState oblong = modeltest::MakeModel(3, 4, 2);
  oblong.ParameterEnabled = {true, false};
  oblong.SectionPlaneKind = 0, oblong.SectionPlaneIndex = 1;
  CopyPlane(oblong);
  const ModelState before = oblong;
  // In the 3 x 4 model XZ is 3 x 2 but YZ is 4 x 2, so the paste is refused with 0. Another XZ
  // plane, j = 3, accepts it, and cell (2, 3, 1) gets 211 from (2, 1, 1).
  EXPECT_EQ(PastePlane(oblong, false, 1, 2), 0);
  EXPECT_EQ(oblong.CellValues, before.CellValues);
  EXPECT_EQ(PastePlane(oblong, false, 0, 3), 1);
  EXPECT_EQ(oblong.CellValues[0][2][3][1], 211);
}

TEST(ModelFills, InterpolatingOnePointRepeatedGivesItsValueEverywhere) {
  ModelState s = modeltest::MakeModel(3, 2, 2);
  const float3d p{12, 7, 3, 0.25, 0};
  // Three copies of the point are refused and leave the model alone. Four are accepted, and since
  // every point carries 0.25, every cell of parameter 0 takes that value.
  EXPECT_FALSE(InterpolatePointsToModel(s, {p, p, p}, 0));
  EXPECT_EQ(s.CellValues[0][1][1][1], 111);
  EXPECT_TRUE(InterpolatePointsToModel(s, {p, p, p, p}, 0));
  for (const auto& plane : s.CellValues[0])
    for (const auto& column : plane)
      for (double v : column) EXPECT_NEAR(v, 0.25, 1e-6);
  // Points on nodes weigh 1 / h^2 there (h = 70 / 5 / 2 = 7), not infinity; the middle cell
  // column lies symmetric between the two.
  const float3d a{0, 0, 0, 0, 0}, b{30, 0, 0, 1, 0};
  // Each of a and b is passed twice, making four points. Parameter 1 is then filled between 0 at x
  // = 0 and 1 at x = 30.
  EXPECT_TRUE(InterpolatePointsToModel(s, {a, a, b, b}, 1));
  EXPECT_NEAR(s.CellValues[1][1][0][0], 0.5, 1e-5);
  EXPECT_NEAR(s.CellValues[1][1][1][1], 0.5, 1e-5);
}

}  // namespace
}  // namespace pelvanor::model
