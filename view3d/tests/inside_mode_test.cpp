/*
 * Checks how the inside view picks its cells and draws them. PlanInsideCells splits the visible
 * cells between an opaque pass and a translucent pass by the opacity table, then orders each pass
 * by depth. DrawInside draws the opaque cells first with depth writes, then the translucent ones
 * blended. Each test sets up a Scene with Init3DView and View3DMode 1 before planning or drawing,
 * and reads back the recorded GL calls.
 */
#include "view3d/inside_mode.h"

#include <gtest/gtest.h>

#include "scene_fixture.h"

namespace pelvanor {
namespace {

using testing::MakeContext;
using testing::Scene;
using testing::SmallModel;

// Builds a fresh projection and context on each call, so a plan follows whatever state and mask s
// and m hold at that moment.
InsideCells Plan(Scene& s, SmallModel& m) {
  SceneProjection p;
  SceneContext ctx = MakeContext(s, m, p);
  return PlanInsideCells(ctx);
}

TEST(Inside, OpacitySplitsTheCellsBetweenThePasses) {
  SmallModel m(3, 2, 2, [](int, int, int) { return 1.0; });
  struct Case {
    double opacity;
    size_t opaque, translucent;
  } cases[] = {{100, 12, 0}, {94.9, 0, 12}, {50, 0, 12}, {95, 12, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opacity);
    Scene s;
    Init3DView(s.state);
    s.state.View3DMode = 1;
    s.state.OpacityTable[0] = {{0, c.opacity}, {10, c.opacity}};
    const InsideCells cells = Plan(s, m);
    EXPECT_EQ(cells.Opaque.size(), c.opaque);
    EXPECT_EQ(cells.Translucent.size(), c.translucent);
  }
}

TEST(Inside, PassesRunNearToFarThenFarToNear) {
  SmallModel m(3, 3, 3, [](int i, int, int) { return i == 1 ? 1.0 : 5.0; });
  Scene s;
  Init3DView(s.state);
  s.state.View3DMode = 1;
  // Only cells with x index 1 have value 1, so 9 of the 27 are opaque and 18 are translucent.
  s.state.OpacityTable[0] = {{0, 100}, {2, 100}, {3, 40}, {10, 40}};  // value 1 opaque, 5 translucent
  SceneProjection p;
  SceneContext ctx = MakeContext(s, m, p);
  const InsideCells cells = PlanInsideCells(ctx);
  ASSERT_EQ(cells.Opaque.size(), 9u);
  ASSERT_EQ(cells.Translucent.size(), 18u);
  auto depth = [&](int n) { return s.state.CellCentres[n].value; };
  for (size_t i = 1; i < cells.Opaque.size(); ++i)
    EXPECT_LE(depth(cells.Opaque[i - 1]), depth(cells.Opaque[i]));
  for (size_t i = 1; i < cells.Translucent.size(); ++i)
    EXPECT_GE(depth(cells.Translucent[i - 1]), depth(cells.Translucent[i]));
  // The drawing: pass 1 with depth writes and front faces culled, pass 2 blended without depth writes.
  DrawInside(ctx);
  const auto& calls = s.gl.Calls;
  // maskOff starts past the end, so if DepthMask(0) is never called, every quad counts as drawn
  // before it.
  size_t maskOff = calls.size(), quadsBefore = 0, quadsAfter = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].Op == "DepthMask" && calls[i].A == 0) maskOff = i;
    if (calls[i].Op == "Begin") (i < maskOff ? quadsBefore : quadsAfter)++;
  }
  EXPECT_EQ(quadsBefore, 9u);
  EXPECT_EQ(quadsAfter, 18u);
  EXPECT_EQ(s.gl.CountOp("CullFace", 1), 1);
  EXPECT_EQ(calls.back().Op, "PolygonOffset");
}

TEST(Inside, CellsShrinkUpToFractionPoint95) {
  SmallModel m(1, 1, 1, [](int, int, int) { return 1.0; });
  for (double fraction : {0.5, 0.95, 0.96, 1.0}) {
    SCOPED_TRACE(fraction);
    Scene s;
    Init3DView(s.state);
    s.state.View3DMode = 1;
    s.state.CellSizeFraction = fraction;
    s.state.OpacityTable[0] = {{0, 100}, {10, 100}};
    SceneProjection p;
    SceneContext ctx = MakeContext(s, m, p);
    DrawInside(ctx);
    double lo = 1e30, hi = -1e30;
    for (const auto& c : s.gl.Calls)
      if (c.Op == "Vertex") lo = std::min(lo, c.A), hi = std::max(hi, c.A);
    const double full = p.B(10) - p.B(0);
    // Up to 0.95 the drawn span is the fraction of the full span. Above that, as with 0.96, the
    // cell is drawn at full size.
    EXPECT_NEAR(hi - lo, fraction <= 0.95 ? full * fraction : full, 1e-9);
  }
}

TEST(Inside, FullSizeSmoothCellsGoInOneFarToNearPass) {
  SmallModel m(2, 2, 2, [](int i, int j, int k) { return i + j + k; });
  Scene s;
  Init3DView(s.state);
  s.state.View3DMode = 1;
  s.state.CellSizeFraction = 1.0;
  s.state.SmoothColors = true;
  s.state.Colours.ColorMin = 0;
  s.state.Colours.ColorMax = 3;
  s.state.OpacityTable[0] = {{0, 100}, {10, 100}};
  s.state.PaletteBitmap = PaletteToBitmap(s.colours.Palette);
  const SceneFrame f = s.Draw(m);
  EXPECT_TRUE(f.InsideSmooth);
  EXPECT_EQ(s.gl.CountOp("DepthMask", 0), 0);
  // Four faces of each of the 8 cells, texture coordinate per corner.
  EXPECT_EQ(s.gl.Count("TexCoord1"), 8 * 4 * 4);
  const InsideCells cells = Plan(s, m);
  EXPECT_TRUE(cells.Opaque.empty());
  EXPECT_EQ(cells.Translucent.size(), 8u);
  // Without smooth colours, two passes.
  s.state.SmoothColors = false;
  const InsideCells plain = Plan(s, m);
  EXPECT_EQ(plain.Opaque.size(), 8u);
}

TEST(Inside, CutsBlankMaskAndHalfspaceFilterCells) {
  SmallModel m(5, 4, 6, [](int, int, int) { return 1.0; });
  Scene s;
  Init3DView(s.state);
  s.state.View3DMode = 1;
  s.state.CuttedByPlanes = true;
  // Cell index n is laid out as x * 24 + y * 6 + z. Keeping 2 of 5, 2 of 4 and 2 of 6 positions
  // leaves 8 cells.
  m.CutPlaneIndex = {2, 3, 4};  // (y, x, z)
  const InsideCells cut = Plan(s, m);
  EXPECT_EQ(cut.Translucent.size(), 2u * 2 * 2);
  for (int n : cut.Translucent) {
    EXPECT_GE(n / (4 * 6), 3);
    EXPECT_GE((n / 6) % 4, 2);
    EXPECT_GE(n % 6, 4);
  }
  // Plan cell (0, 0) fully blanked.
  s.state.CuttedByPlanes = false;
  s.state.HideBlankCells = true;
  m.Mask.assign(6, arofboolM(5, false));
  // The four node columns around plan cell (0, 0) are blanked, which removes its 6 depth cells
  // from the 120.
  m.Mask[0][0] = m.Mask[1][0] = m.Mask[0][1] = m.Mask[1][1] = true;
  EXPECT_EQ(Plan(s, m).Translucent.size(), 5u * 4 * 6 - 6);
}

TEST(Inside, HalfspaceCellsOfAGradientAreHiddenLayerByLayer) {
  // Half-space 0 at the top, 10 at the bottom over 3 layers: 0, 5, 10. Cells with x index 0 lie
  // 1e-6 from their layer's value, the others 1e-4. The section shows an XY plane.
  SmallModel m(2, 1, 3, [](int i, int, int k) { return 5.0 * k + (i == 0 ? 1e-6 : 1e-4); });
  m.View.HalfspaceValues[0] = complexM{0.0, 10.0};
  m.View.SectionPlaneKind = 2;
  Scene s;
  Init3DView(s.state);
  s.state.View3DMode = 1;
  s.state.HideHalfSpace = true;
  const InsideCells cells = Plan(s, m);
  ASSERT_EQ(cells.Translucent.size(), 3u);
  for (int n : cells.Translucent) EXPECT_EQ(n / 3, 1);
  EXPECT_DOUBLE_EQ(LayerHalfspaceValue(m.View, 2, 3), 10.0);
  EXPECT_DOUBLE_EQ(LayerHalfspaceValue(m.View, 2, 1), 0.0);
}

}  // namespace
}  // namespace pelvanor
