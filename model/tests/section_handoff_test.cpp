/*
 * Checks how ShowModelPlane, SelectModelParameter, SaveViewSettings and RestoreViewSettings move
 * data between a ModelState and a section view, using FakeSection to record what the view
 * receives. Fixture builds a 3 x 4 x 5 model from MakeModel, where cell (i, j, k) holds 100 i + 10
 * j + k for parameter 0 and its negative for parameter 1. It also wires the fake into ModelViews
 * and counts calls to the redraw and plane-shown hooks. The tests expect edits made in the view to
 * be written back into the old plane before a new plane or parameter replaces them. The exception
 * is a state marked as rebuilt by a SectionPlaneKind or ActiveParameter of -1, which is shown
 * without any write-back.
 */
#include "model/section_handoff.h"

#include <gtest/gtest.h>

#include <map>

#include "fake_section.h"
#include "model_test_util.h"

namespace pelvanor::model {
namespace {

using modeltest::FakeSection;

// The hooks capture this, so the counters only work in the Fixture object that was originally
// constructed.
struct Fixture {
  ModelState s = modeltest::MakeModel(3, 4, 5);
  FakeSection section;
  ModelViews views;
  int redraws3d = 0, planesShown = 0;
  Fixture() {
    views.section = &section;
    views.hooks.Redraw3DView = [this] { ++redraws3d; };
    views.hooks.OnPlaneShown = [this] { ++planesShown; };
  }
};

TEST(SectionHandoff, AnEditIsStoredAtTheOldPlaneBeforeTheNewOneIsShown) {
  Fixture f;
  ShowModelPlane(f.s, f.views, 0, 1);
  // Kind 0 fixes j, so the view is laid out [i][k] with three rows for nx = 3. values[2][4] is
  // cell (2, 1, 4), which holds 200 + 10 + 4 = 214.
  ASSERT_EQ(f.section.values.size(), 3u);
  EXPECT_EQ(f.section.values[2][4], 214);
  f.section.values[1][2] = 999;
  f.section.limits[1][2] = {-5, 1000};
  // Showing plane 2 first writes 999 and its limits back into cell (1, 1, 2). It then loads j = 2,
  // where [1][2] holds 100 + 20 + 2 = 122.
  ShowModelPlane(f.s, f.views, 0, 2);
  EXPECT_EQ(f.s.CellValues[0][1][1][2], 999);
  EXPECT_EQ(f.s.CellLimits[0][1][1][2], (complexM{-5, 1000}));
  EXPECT_EQ(f.section.values[1][2], 122);
  EXPECT_EQ(f.s.SectionPlaneKind, 0);
  EXPECT_EQ(f.s.SectionPlaneIndex, 2);
  EXPECT_EQ(f.s.CutPlaneIndex[0], 2);
  // Each ShowModelPlane call fires each hook once, so two calls give two counts.
  EXPECT_EQ(f.planesShown, 2);
  EXPECT_EQ(f.redraws3d, 2);
}

TEST(SectionHandoff, AReplacedModelIsShownAndNotOverwritten) {
  Fixture f;
  ShowModelPlane(f.s, f.views, 1, 0);
  f.section.values[0][0] = -1;  // an edit that the replacement discards
  f.s.CellValues[0][0][0][0] = 555;
  const int kind = f.s.SectionPlaneKind;
  // A kind of -1 marks the view's contents as stale. The next show therefore skips the write-back:
  // the -1 edit is dropped, and the 555 set directly in the state reaches the view.
  f.s.SectionPlaneKind = -1;
  ShowModelPlane(f.s, f.views, kind, f.s.SectionPlaneIndex);
  EXPECT_EQ(f.s.CellValues[0][0][0][0], 555);
  EXPECT_EQ(f.section.values[0][0], 555);
}

TEST(SectionHandoff, IndicesOffTheNodeGridDoNothing) {
  Fixture f;
  ShowModelPlane(f.s, f.views, 0, -1);
  ShowModelPlane(f.s, f.views, 0, 5);  // 4 cell rows, node indices 0..4
  ShowModelPlane(f.s, f.views, 7, 0);
  EXPECT_EQ(f.section.setMeshCalls, 0);
  ShowModelPlane(f.s, f.views, 0, 4);  // the last node index cuts the last cell plane
  EXPECT_EQ(f.section.setMeshCalls, 1);
  // Index 4 shows the cells at j = 3, so [0][0] is cell (0, 3, 0), which holds 30.
  EXPECT_EQ(f.section.values[0][0], 30);
}

TEST(SectionHandoff, SwitchingParametersKeepsEachOnesColourCursorAndLogFlag) {
  Fixture f;
  f.s.ColorRange[0] = {1, 2};
  f.s.ColorRange[1] = {0, 0};  // never set
  ShowModelPlane(f.s, f.views, 2, 1);
  f.section.colorRange = {5, 6};
  f.section.cursor = 3;
  f.section.logScale = true;
  // Kind 2 fixes k, so the view is laid out [i][j]; [0][0] at index 1 is cell (0, 0, 1).
  f.section.values[0][0] = 42;
  // Leaving parameter 0 saves the view's colour range, cursor and log flag into slot 0 and writes
  // the edit back into the cells.
  SelectModelParameter(f.s, f.views, 1);
  EXPECT_EQ(f.s.ActiveParameter, 1);
  EXPECT_EQ(f.s.ColorRange[0], (complexM{5, 6}));
  EXPECT_EQ(f.s.CursorValue[0], 3);
  EXPECT_TRUE(f.s.ColorScaleLog[0]);
  EXPECT_EQ(f.s.CellValues[0][0][0][1], 42);
  EXPECT_EQ(f.section.colorRange, (complexM{-1, 1}));
  EXPECT_FALSE(f.section.logScale);
  // Parameter 1 holds negatives, so cell (1, 2, 1) is -(100 + 20 + 1) = -121.
  EXPECT_EQ(f.section.values[1][2], -121);
  EXPECT_EQ(f.section.valueRange, (complexM{-100, 100}));
  // The colour bar names the parameter and its unit.
  EXPECT_EQ(f.section.caption, "<font name=symbol>s<font name=arial size=-3>m</font></font>, g/cm^3");
  SelectModelParameter(f.s, f.views, 0);
  EXPECT_EQ(f.section.caption, "<font name=symbol>c<font name=arial size=-3>m</font></font>, SGS*10^(-4)");
  // Returning to parameter 0 puts back into the view the colour range, cursor and log flag saved
  // in slot 0.
  EXPECT_EQ(f.section.colorRange, (complexM{5, 6}));
  EXPECT_EQ(f.section.cursor, 3);
  EXPECT_TRUE(f.section.logScale);
}

TEST(SectionHandoff, ReselectingAfterARebuildWritesNothingBack) {
  Fixture f;
  ShowModelPlane(f.s, f.views, 0, 0);
  f.section.values[0][0] = 777;
  f.section.settings = "-999 changed";
  // An ActiveParameter of -1 stands for a rebuilt state. Reselecting then writes back neither the
  // 777 edit nor the changed settings text, and the view reloads cell (0, 0, 0), which holds 0.
  f.s.ActiveParameter = -1;
  SelectModelParameter(f.s, f.views, 0);
  EXPECT_EQ(f.s.CellValues[0][0][0][0], 0);
  EXPECT_TRUE(f.s.SavedViewSettings[0][1].empty());
  EXPECT_EQ(f.section.values[0][0], 0);
}

TEST(SectionHandoff, TitlesOfEachKind) {
  Fixture f;
  ShowModelPlane(f.s, f.views, 1, 2);
  EXPECT_EQ(f.section.title, "YZ plane, row: 3");
  EXPECT_TRUE(f.section.axes.horizontalInverted);
  EXPECT_EQ(f.section.axes.verticalLabelFactor, -1);
  ShowModelPlane(f.s, f.views, 2, 0);
  EXPECT_EQ(f.section.title, "XY plane, row: 1,  depth: 0");
  ShowModelPlane(f.s, f.views, 2, 2);
  // Node depths are 5 k, so node index 2 lies at depth 10. Titles count rows from 1.
  EXPECT_EQ(f.section.title, "XY plane, row: 3,  depth: 10.0");
  // Depths of node row 1 below the surface spread from 10 to 12 (over 10 %).
  for (auto& plane : f.s.ModelNodes)
    for (auto& column : plane) column[1].z = column[0].z + (column[0].x > 0 ? 12 : 10);
  ShowModelPlane(f.s, f.views, 2, 1);
  EXPECT_EQ(f.section.title, "XY plane, row: 2,  depth: 10.0  - 12.0");
}

TEST(SectionHandoff, BackgroundMaskAndExtent) {
  Fixture f;
  f.s.HalfspaceValues[0] = {1, 9};
  f.s.BlankCells = true;
  f.s.BlankMask.assign(4, arofboolM(5, false));
  f.s.BlankMask[0][0] = f.s.BlankMask[1][0] = true;
  f.s.SectionAutosize = false;
  f.s.ModelExtent = {0, 30, 0, 80, 0, 25};
  ShowModelPlane(f.s, f.views, 2, 2);
  // The background is interpolated by layer between the half-space values. Plane 2 of 5 layers
  // gives 1 + (9 - 1) * 2 / (5 - 1) = 5 at both ends.
  EXPECT_EQ(f.section.background, (complexM{5, 5}));
  EXPECT_EQ(f.section.extent2, (complexM{30, 80}));
  ShowModelPlane(f.s, f.views, 0, 0);
  EXPECT_EQ(f.section.background, (complexM{1, 9}));
  // On plane j = 0 the mask marks the whole row i = 0 at every k.
  EXPECT_EQ(f.section.mask, (ararofboolM{{1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}));
  EXPECT_EQ(f.section.extent1, (complexM{0, 0}));
  EXPECT_EQ(f.section.extent2, (complexM{30, 25}));
  // A single layer has one background value (no division by zero).
  Fixture one;
  one.s = modeltest::MakeModel(2, 2, 1);
  one.s.HalfspaceValues[0] = {4, 8};
  ShowModelPlane(one.s, one.views, 2, 0);
  // With nz = 1 the divisor nz - 1 would be 0, so both ends take the first half-space value, 4.
  EXPECT_EQ(one.section.background, (complexM{4, 4}));
}

// Reports that the data map and the axis are present but only series 1. ToText returns an empty
// string for fields that have never been set.
class FakeComponents : public ViewSettingsComponents {
 public:
  std::map<int, std::string> texts;
  bool HasDataMap() const override { return true; }
  bool HasAxis() const override { return true; }
  bool HasSeries(int which) const override { return which == 1; }
  std::string ToText(int field) const override { return texts.count(field) ? texts.at(field) : ""; }
  void FromText(int field, const std::string& text) override { texts[field] = text; }
};

TEST(SectionHandoff, ViewSettingsAreKeptPerParameter) {
  Fixture f;
  FakeComponents c;
  f.views.components = &c;
  for (int field : {1, 3, 4, 5, 6, 7, 8, 9, 10}) c.texts[field] = "mag " + std::to_string(field);
  SaveViewSettings(f.s, f.views, 0);
  // Slot 1 holds the section's own settings text.
  EXPECT_EQ(f.s.SavedViewSettings[0][1], "-999 section");
  EXPECT_EQ(f.s.SavedViewSettings[0][0], "mag 1");
  // Field n is saved in slot n - 1, so field 1 goes to slot 0 and field 9 to slot 8.
  EXPECT_EQ(f.s.SavedViewSettings[0][8], "mag 9");
  EXPECT_EQ(f.s.SavedViewSettings[0][9], "");  // series 2 absent
  for (auto& [field, text] : c.texts) text = "other";
  f.s.SavedViewSettings[0][2] = "";  // an empty string leaves its component alone
  RestoreViewSettings(f.s, f.views, 0);
  // Restoring writes field 1 back from slot 0. The emptied slot 2 leaves field 3 at "other", and
  // field 10 keeps "other" because nothing was saved for it.
  EXPECT_EQ(c.texts[1], "mag 1");
  EXPECT_EQ(c.texts[3], "other");
  EXPECT_EQ(c.texts[10], "other");
}

}  // namespace
}  // namespace pelvanor::model
