// The rules of the 3D options dialog and popups, checked against hand-computed values.
#include "view3d/options3d_controller.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numeric>
#include <vector>

namespace pelvanor {
namespace {

// A regular model state of nx x ny x nz cells of 10 m whose cells of both parameters hold
// value(i, j, k).
model::ModelState SmallState(int nx, int ny, int nz, double (*value)(int, int, int)) {
  // Nodes outnumber cells by one on each axis, so a 4 x 3 x 2 model has 5 x 4 x 3 nodes, spaced 10
  // apart starting at 0.
  model::ModelState m;
  m.ModelNodes.assign(nx + 1, araroffloat3dM(ny + 1, aroffloat3dM(nz + 1)));
  for (int i = 0; i <= nx; ++i)
    for (int j = 0; j <= ny; ++j)
      for (int k = 0; k <= nz; ++k) m.ModelNodes[i][j][k] = float3d{i * 10.0, j * 10.0, k * 10.0, 0.0, 0};
  // Both parameters, 0 and 1, get the same cell values. Their limits are only sized and keep their
  // default values.
  for (int p = 0; p < 2; ++p) {
    m.CellValues[p].assign(nx, ararofdoubleM(ny, arofdoubleM(nz)));
    m.CellLimits[p].assign(nx, ararofcomplexM(ny, arofcomplexM(nz)));
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < ny; ++j)
        for (int k = 0; k < nz; ++k) m.CellValues[p][i][j][k] = value(i, j, k);
  }
  return m;
}

double Zero(int, int, int) { return 0.0; }

// A controller over a 4 x 3 x 2 model that records the hooks it calls.
struct Recorder {
  View3DState view;
  // Members are initialised in declaration order, so view and model already exist when c is
  // constructed from them. Moving c above either of them would hand it unbuilt objects.
  model::ModelState model = SmallState(4, 3, 2, Zero);
  Options3DController c{view, model};
  int redraws = 0, rebuilds = 0, textureDrops = 0;
  std::vector<std::pair<int, int>> shown;  // ShowModelPlane calls (kind, index)
  std::vector<int> kindSeenByShow;         // SectionPlaneKind while ShowModelPlane ran
  Recorder() {
    Init3DView(view);
    c.Hooks.Redraw3DView = [this] { ++redraws; };
    c.Hooks.RebuildIsosurfaces = [this] { ++rebuilds; };
    c.Hooks.DropTextures = [this] { ++textureDrops; };
    // The hook records the section kind the model held before this call, then writes the new kind
    // and index the way a real show would. Tests use kindSeenByShow to see whether the controller
    // set the kind to -1 before re-showing the plane.
    c.Hooks.ShowModelPlane = [this](int kind, int index) {
      kindSeenByShow.push_back(model.SectionPlaneKind);
      shown.push_back({kind, index});
      model.SectionPlaneKind = kind;
      model.SectionPlaneIndex = index;
    };
  }
};

// Linear scales map by 100 (v - min) / (max - min). Log scales use the same formula on the
// logarithms. For example, 10 on 1..100 gives (1 - 0) / (2 - 0) = 50%, and 0.1 on 0.01..1 also
// gives 50%.
TEST(IsosurfaceMapping, PercentAndValueBothWaysOnLinearAndLogScales) {
  struct Case {
    ColourRange range;
    bool log;
    double value;
    int percent;
  };
  const Case cases[] = {
      {{0, 100}, false, 0, 0},          {{0, 100}, false, 100, 100},     {{0, 100}, false, 25, 25},
      {{-100, 100}, false, 0, 50},      {{1, 100}, true, 1, 0},          {{1, 100}, true, 100, 100},
      {{1, 100}, true, 10, 50},  // the geometric mean sits in the middle of a log scale
      {{0.01, 1}, true, 0.1, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(IsosurfacePercentOf(c.range, c.log, c.value), c.percent);
    // The tolerance is 1e-12 absolute near zero and relative above 1, so values such as 100 are
    // not held to an absolute 1e-12.
    EXPECT_NEAR(IsosurfaceValueAt(c.range, c.log, c.percent), c.value, 1e-12 * std::max(1.0, std::abs(c.value)));
  }
  // A quarter of the way along log 1..100 is 10^(2 x 0.25) = 10^0.5, about 3.162.
  EXPECT_NEAR(IsosurfaceValueAt({1, 100}, true, 25), std::pow(10.0, 0.5), 1e-12);
}

// A zero-width range, or a log scale whose minimum is zero or negative, gives percent 0 and finite
// values. It never gives a NaN from a division by zero or a log of a non-positive number.
TEST(IsosurfaceMapping, DegenerateRangesKeepTheSliderAtZeroWithoutNaN) {
  struct Case {
    ColourRange range;
    bool log;
  };
  const Case cases[] = {{{5, 5}, false}, {{0, 0}, false}, {{5, 5}, true}, {{-1, 10}, true}, {{0, 100}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range.min);
    EXPECT_EQ(IsosurfacePercentOf(c.range, c.log, 3.0), 0);
    for (double p : {0.0, 50.0, 100.0}) EXPECT_FALSE(std::isnan(IsosurfaceValueAt(c.range, c.log, p)));
  }
  EXPECT_EQ(IsosurfacePercentOf({1, 100}, true, -3.0), 0);
}

// A comma works as the decimal point, and both bounds are inclusive.
TEST(IsosurfaceMapping, TypedValuesParseWithCommaAndStayWithinTheRange) {
  EXPECT_EQ(ParseIsosurfaceValue("1,5", {0, 10}), 1.5);
  EXPECT_EQ(ParseIsosurfaceValue("0", {0, 100}), 0.0);
  EXPECT_EQ(ParseIsosurfaceValue("100", {0, 100}), 100.0);
  // A bound of 0 is tested too.
  EXPECT_FALSE(ParseIsosurfaceValue("-50", {0, 100}));
  EXPECT_FALSE(ParseIsosurfaceValue("150", {-100, 0}));
  EXPECT_FALSE(ParseIsosurfaceValue("abc", {0, 100}));
  EXPECT_FALSE(ParseIsosurfaceValue("", {0, 100}));
  // A range of zero width skips the range test, so -7 is taken even though it lies outside 3..3.
  EXPECT_EQ(ParseIsosurfaceValue("-7", {3, 3}), -7.0);  // no width: no range test
}

// Percent 0 starts at 25. The two rejected calls leave it there: one had no focus and one held
// -50, outside 0..100.
TEST(Options3DController, TypedValueMovesTheSliderAndRebuildsOnlyAnEnabledSurface) {
  Recorder r;
  r.view.IsosurfaceRange = {0, 100};
  EXPECT_FALSE(r.c.IsosurfaceValueTyped(0, "40", false));  // without the focus: ignored
  EXPECT_FALSE(r.c.IsosurfaceValueTyped(0, "-50", true));
  EXPECT_EQ(r.view.IsosurfacePercent[0], 25);
  EXPECT_EQ(r.c.IsosurfaceValueTyped(0, "40", true), 40);
  EXPECT_EQ(r.view.IsosurfaceValues[0], 40.0);
  // Only the first call that is accepted, on isosurface 1, rebuilds. In the view Init3DView sets
  // up, isosurface 1 is enabled and isosurface 2 is not.
  EXPECT_EQ(r.rebuilds, 1);
  EXPECT_EQ(r.c.IsosurfaceValueTyped(1, "60", true), 60);  // isosurface 2 is off
  EXPECT_EQ(r.rebuilds, 1);
  // A disabled surface still takes the typed value's percent; only the rebuild is skipped.
  EXPECT_EQ(r.view.IsosurfacePercent[1], 60);
}

TEST(Options3DController, IsosurfaceSliderWritesPercentValueAndEditText) {
  Recorder r;
  r.view.IsosurfaceRange = {1, 100};
  r.model.ColorScaleLog[0] = true;
  // On log 1..100, slider 50 gives 10^1 = 10. It comes back as the edit text "10.0".
  EXPECT_EQ(r.c.IsosurfaceSliderChanged(0, 50), std::optional<std::string>("10.0"));
  EXPECT_DOUBLE_EQ(r.view.IsosurfaceValues[0], 10.0);
  EXPECT_EQ(r.rebuilds, 1);
  EXPECT_FALSE(r.c.IsosurfaceSliderChanged(0, 50));  // the same position: nothing
  {
    // While a Guard lives, DialogUpdating suppresses slider handling, so 70 is ignored and percent
    // stays 50. Leaving the scope clears the flag again.
    Options3DController::Guard guard(r.c);
    EXPECT_FALSE(r.c.IsosurfaceSliderChanged(0, 70));
  }
  EXPECT_FALSE(r.c.DialogUpdating);
  EXPECT_EQ(r.view.IsosurfacePercent[0], 50);
}

TEST(Options3DController, LoadingTheDialogComputesValuesFromPercents) {
  Recorder r;
  r.c.LoadIsosurfaceValues({0, 100});
  // The percents start at 25, 50 and 75, so on 0..100 the values equal them.
  EXPECT_EQ(r.view.IsosurfaceValues, (std::array<double, 3>{25, 50, 75}));
  r.model.ColorScaleLog[0] = true;
  r.c.LoadIsosurfaceValues({1, 100});
  EXPECT_NEAR(r.view.IsosurfaceValues[0], std::pow(10.0, 0.5), 1e-12);
  EXPECT_NEAR(r.view.IsosurfaceValues[2], std::pow(10.0, 1.5), 1e-12);
  // The maxima are the cell counts that cross each cut: y (3) for kind 0, x (4) for kind 1 and z
  // (2) for kind 2.
  EXPECT_EQ(r.c.CutSliderMaxima(), (std::array<int, 3>{3, 4, 2}));
}

// Synchronous cut starts on (see MenuChecks below). A cut slider re-shows the section only when
// its kind matches SectionPlaneKind.
TEST(Options3DController, CutSlidersMoveTheSectionOnlyWithSynchronousCutInItsDirection) {
  Recorder r;
  r.model.SectionPlaneKind = 0;
  r.model.SectionPlaneIndex = 1;
  r.c.CutSliderChanged(0, 2);  // XZ by y, as the section shows
  EXPECT_EQ(r.shown, (std::vector<std::pair<int, int>>{{0, 2}}));
  EXPECT_EQ(r.model.CutPlaneIndex[0], 2);
  r.c.CutSliderChanged(1, 3);  // YZ: the 3D cut only
  EXPECT_EQ(r.shown.size(), 1u);
  EXPECT_EQ(r.model.CutPlaneIndex[1], 3);
  // With synchronous cut now off, moving cut 0 changes only CutPlaneIndex[0]. SectionPlaneIndex
  // keeps the 2 set earlier.
  r.c.ToggleSynchronousCut();
  r.c.CutSliderChanged(0, 3);
  EXPECT_EQ(r.shown.size(), 1u);
  EXPECT_EQ(r.model.SectionPlaneIndex, 2);
  EXPECT_EQ(r.model.CutPlaneIndex[0], 3);
  // The guard is held to the end of the test, so the move to 0 is dropped.
  Options3DController::Guard guard(r.c);
  r.c.CutSliderChanged(0, 0);
  EXPECT_EQ(r.model.CutPlaneIndex[0], 3);
}

TEST(Options3DController, OpacitySpinFlattensTheCurveOnlyWhileVisible) {
  Recorder r;
  auto& curve = r.view.OpacityTable[0];
  curve[3].im = 90;
  // The first call, with the curve hidden, only stores the value, so point 3 keeps its 90. The
  // visible call sets every point of parameter 0's curve to 30.
  r.c.DefaultOpacityChanged(30, false);
  EXPECT_EQ(r.view.DefaultOpacity, 30);
  EXPECT_EQ(curve[3].im, 90);
  r.c.DefaultOpacityChanged(30, true);
  for (const complexM& point : curve) EXPECT_EQ(point.im, 30);
  EXPECT_EQ(r.view.OpacityTable[1][3].im, 50);  // the other parameter's curve stays
  // Together the two calls cause two redraws.
  EXPECT_EQ(r.redraws, 2);
}

TEST(OpacityHistogram, CountsAddUpAndBinValuesFollowTheScale) {
  // 4 x 3 x 2 cells with values 1, 10, 100, 1000 along x.
  model::ModelState m = SmallState(4, 3, 2, [](int i, int, int) { return std::pow(10.0, i); });
  // There are 20 bins, with bin = Round(19 u), where u = (v - min) / (max - min). Each x column
  // holds 3 x 2 = 6 cells, so 1 and 10 share bin 0 (12 cells), 100 goes to bin 2 and 1000 to bin
  // 19. Bin values run evenly from min to max.
  const OpacityHistogram lin = BuildOpacityHistogram(m.CellValues[0], {0, 1000}, false);
  EXPECT_EQ(std::accumulate(lin.Counts.begin(), lin.Counts.end(), 0), 4 * 3 * 2);
  EXPECT_EQ(lin.Counts[0], 12);  // 1 and 10: Round(0.019), Round(0.19)
  EXPECT_EQ(lin.Counts[2], 6);   // 100: Round(1.9)
  EXPECT_EQ(lin.Counts[19], 6);
  EXPECT_DOUBLE_EQ(lin.Values[19], 1000.0);
  // On a log scale u = log(v / min) / log(max / min), and bin b has value 1000^(b / 19).
  const OpacityHistogram log = BuildOpacityHistogram(m.CellValues[0], {1, 1000}, true);
  EXPECT_EQ(log.Counts[0], 6);
  EXPECT_EQ(log.Counts[6], 6);  // 10: u = 1/3, Round(6.33)
  EXPECT_EQ(log.Counts[13], 6);  // 100: Round(12.67)
  EXPECT_EQ(log.Counts[19], 6);
  for (int b = 0; b < 20; ++b) EXPECT_NEAR(log.Values[b], std::pow(1000.0, b / 19.0), 1e-9 * log.Values[b]);
  // Degenerate scales put every cell into bin 0 with finite bin values.
  for (const auto& [range, isLog] : {std::pair{ColourRange{5, 5}, false}, std::pair{ColourRange{-1, 1000}, true}}) {
    // A zero-width linear range, or a log scale with a negative minimum, puts all 24 cells into
    // bin 0.
    const OpacityHistogram h = BuildOpacityHistogram(m.CellValues[0], range, isLog);
    EXPECT_EQ(h.Counts[0], 24);
    for (double v : h.Values) EXPECT_TRUE(std::isfinite(v));
  }
}

TEST(Options3DController, OpacityEditorTakesTheSectionScaleAndPlacesPointsAtBins) {
  Recorder r;
  r.model.ActiveParameter = 1;
  r.view.OpacityTable[1][4].im = 80;
  // The range and log flag go to the active parameter, here 1. All cells are 0, so on -1..1 u =
  // 0.5 and 19 x 0.5 = 9.5 rounds to bin 10.
  const OpacityHistogram h = r.c.PrepareOpacityEditor({-1, 1}, false);
  EXPECT_EQ(r.model.ColorRange[1], (complexM{-1, 1}));
  EXPECT_FALSE(r.model.ColorScaleLog[1]);
  EXPECT_EQ(h.Counts[10], 24);  // every cell 0: u = 0.5, Round(9.5) = 10
  // The curve has 20 points whose positions are the bin values from -1 to 1. Their opacities (im)
  // are left as they were.
  ASSERT_EQ(r.view.OpacityTable[1].size(), 20u);
  EXPECT_DOUBLE_EQ(r.view.OpacityTable[1][0].re, -1.0);
  EXPECT_DOUBLE_EQ(r.view.OpacityTable[1][19].re, 1.0);
  EXPECT_EQ(r.view.OpacityTable[1][4].im, 80);  // opacities stay
}

TEST(OpacityCurve, CtrlDragSpreadsToTheHalfOfThePoint) {
  struct Case {
    int index;
    bool spread;
    std::vector<int> set;
  };
  // With spread on, an index below 10 sets points 0..index, and an index of 10 or more sets
  // index..19. Indices outside 0..19 change nothing but still return the dragged value.
  const Case cases[] = {
      {3, true, {0, 1, 2, 3}}, {15, true, {15, 16, 17, 18, 19}}, {9, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {10, true, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19}}, {3, false, {3}}, {-1, true, {}}, {20, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    arofcomplexM curve(20, complexM{0, 50});
    EXPECT_EQ(DragOpacityPoint(curve, c.index, 70, c.spread), 70);
    for (int i = 0; i < 20; ++i)
      EXPECT_EQ(curve[i].im, std::count(c.set.begin(), c.set.end(), i) ? 70 : 50) << i;
  }
  arofcomplexM curve(20, complexM{0, 50});
  // Opacities are clamped to 0..100, so 130 becomes 100 and a flatten to -5 gives 0.
  EXPECT_EQ(DragOpacityPoint(curve, 2, 130, false), 100);  // above the axis: 100
  FlattenOpacityCurve(curve, -5);
  for (const complexM& point : curve) EXPECT_EQ(point.im, 0);
}

TEST(PasteRows, RangesAtTheFirstAndLastRow) {
  struct Case {
    PasteRows option;
    int c, last;
    std::pair<int, int> rows;
  };
  // The pair holds the first and last rows, inclusive. "Preceding" runs from row 0 and "following"
  // runs to the last row. At row 0, current and preceding therefore collapse to the single row 0.
  const Case cases[] = {
      {PasteRows::Current, 0, 4, {0, 0}},
      {PasteRows::CurrentAndFollowing, 0, 4, {0, 4}},
      {PasteRows::CurrentAndPreceding, 0, 4, {0, 0}},
      {PasteRows::Current, 3, 4, {3, 3}},
      {PasteRows::CurrentAndFollowing, 3, 4, {3, 4}},
      {PasteRows::CurrentAndPreceding, 3, 4, {0, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(PasteRowRange(c.option, c.c, c.last), c.rows);
}

TEST(Options3DController, PasteFillsTheRowsAndReShowsWithoutStoreBack) {
  Recorder r;
  // With YZ planes at x index 2, following rows means x rows 2 and 3. The 3 x 2 buffer holds y by
  // z values of 7.
  r.model.SectionPlaneKind = 1;  // YZ planes, rows along x (4 cell rows)
  r.model.SectionPlaneIndex = 2;
  r.model.PlaneBuffer.Values[0].assign(3, arofdoubleM(2, 7.0));
  r.model.PlaneBuffer.Limits[0].assign(3, arofcomplexM(2));
  r.c.PasteOption = PasteRows::CurrentAndFollowing;
  r.c.PasteSectionToRows();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r.model.CellValues[0][i][1][1], i >= 2 ? 7.0 : 0.0) << i;
  // Only parameter 0, the active one, is pasted.
  EXPECT_EQ(r.model.CellValues[1][3][1][1], 0.0);  // the active parameter only
  EXPECT_EQ(r.shown, (std::vector<std::pair<int, int>>{{1, 2}}));
  // The kind was -1 while the plane was re-shown, so the changed rows are not stored back from the
  // old section. The hook then restores kind 1.
  EXPECT_EQ(r.kindSeenByShow, std::vector<int>{-1});
  EXPECT_EQ(r.model.SectionPlaneKind, 1);
}

TEST(Options3DController, ModelCommandsAndSmoothRasterCancel) {
  Recorder r;
  r.model.HalfspaceValues[0] = {2, 2};
  r.model.CellLimits[0][0][0][0] = {1, 3};
  // ClearModel fills parameter 0's cells from HalfspaceValues[0]. Both ClearModel and ClearLimits
  // then re-show the section with the kind at -1.
  r.c.ClearModel();
  EXPECT_EQ(r.model.CellValues[0][3][2][1], 2.0);
  r.c.ClearLimits();
  EXPECT_EQ(r.model.CellLimits[0][0][0][0], (complexM{0, 0}));
  EXPECT_EQ(r.kindSeenByShow, (std::vector<int>{-1, -1}));
  const auto before = r.model.CellValues[0];
  // The callback edits the values in place. Returning false must bring back the values held before
  // the call, and returning true keeps the edit.
  r.c.SmoothRaster([](arararofdoubleM& values) {
    values[0][0][0] = 99;  // edits in place, then closed without OK
    return false;
  });
  EXPECT_EQ(r.model.CellValues[0], before);
  r.c.SmoothRaster([](arararofdoubleM& values) {
    values[0][0][0] = 99;
    return true;
  });
  EXPECT_EQ(r.model.CellValues[0][0][0][0], 99);
}

TEST(Options3DController, BlankingPolygonCancelledStillHidesBlankCellsWithTheOldMask) {
  Recorder r;
  r.model.BlankingPolygon = {{1, 1}, {2, 1}, {2, 2}};
  r.model.BlankMask.assign(5, arofboolM(4, false));
  const auto oldMask = r.model.BlankMask;
  arofcomplexM offered;
  // The callback is offered the current polygon. An empty optional means the dialog was cancelled.
  r.c.BlankingPolygonClick([&](const arofcomplexM& polygon) {
    offered = polygon;
    return std::optional<arofcomplexM>{};
  });
  EXPECT_EQ(offered, r.model.BlankingPolygon);
  // Even after the cancel, the polygon stays checked, blank cells are shown as hidden, the mask is
  // not rebuilt and the view is redrawn once.
  EXPECT_TRUE(r.model.BlankingPolygonChecked);
  EXPECT_TRUE(r.model.BlankCells && r.view.HideBlankCells);
  EXPECT_EQ(r.model.BlankMask, oldMask);
  EXPECT_EQ(r.redraws, 1);
  // Unchecking rebuilds the mask from the data points (none: all blanked) without a redraw.
  r.c.BlankingPolygonClick(nullptr);
  EXPECT_FALSE(r.model.BlankingPolygonChecked);
  EXPECT_EQ(r.model.BlankMask, ararofboolM(5, arofboolM(4, true)));
  EXPECT_EQ(r.redraws, 1);
}

TEST(Options3DController, MenuChecksFollowTheStateAndBlankCellsDoesNotReShowTheSection) {
  Recorder r;
  ShowMenuChecks c = r.c.MenuChecks();
  // These are the defaults: cutting plane, synchronous cut and blank data are on, and the other
  // three are off.
  EXPECT_TRUE(c.CuttingPlane && c.SynchronousCut && c.BlankData);
  EXPECT_FALSE(c.SurveyPoints || c.EqualScales || c.ColoredVisible);
  r.c.ToggleSurveyPoints();
  r.c.ToggleEqualScales();
  r.c.ToggleBlankCells();
  c = r.c.MenuChecks();
  // After the toggles, ColoredVisible reads true together with SurveyPoints. Blank cells swap
  // BlankData off for HideBlankCells on, with no ShowModelPlane call.
  EXPECT_TRUE(c.SurveyPoints && c.ColoredVisible && c.EqualScales);
  EXPECT_FALSE(c.BlankData);
  EXPECT_TRUE(r.view.HideBlankCells);
  EXPECT_TRUE(r.shown.empty());
}

}  // namespace
}  // namespace pelvanor
