/*
 * Tests the block drawing modes of the 3D view by drawing small synthetic models through a Scene
 * fixture whose recording backend logs every OpenGL call, then counting and inspecting the filled
 * quads, texture calls and light calls. With no mode set after Init3DView, the pie cut is checked
 * for face counts, opacity and palette use. View3DMode 4, the cross planes, is checked for quad
 * counts, blending and far-to-near panel order. Further tests cover lights taken from the OpenGL
 * settings and empty or other-mode models. Each test builds its own Scene and calls Init3DView
 * before changing any state.
 */
#include "view3d/block_modes.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "recording_backend.h"
#include "scene_fixture.h"
#include "test_models.h"
#include "view3d/depth_order.h"
#include "view3d/node_values.h"

namespace pelvanor {
namespace {

using testing::FilledQuads;
using testing::Quad;
using testing::Scene;
using testing::SmallModel;

TEST(PieCut, CutsAtZeroDrawTheSixOuterFacesColouredByTheirRows) {
  // x cells < 2 value 0 (blue), the rest 2 (red).
  SmallModel m(4, 3, 2, [](int i, int, int) { return i < 2 ? 0.0 : 2.0; });
  Scene s;
  Init3DView(s.state);
  const SceneFrame f = s.Draw(m);
  ASSERT_TRUE(f.Drawn);
  const auto quads = FilledQuads(s.gl);
  // A 4 × 3 × 2 cell block has six outer faces: two of 4 × 2 cells, two of 4 × 3 and two of 3 × 2,
  // so 2 × (8 + 12 + 6) = 52 quads.
  EXPECT_EQ(quads.size(), 2u * (4 * 2 + 4 * 3 + 3 * 2));
  // Pie-cut: no blending, alpha 1.
  EXPECT_EQ(s.gl.CountOp("Enable", int(GLCap::Blend)), 0);
  for (const Quad& q : quads) EXPECT_EQ(q.A, 1.0);
  // The YZ face at x node 0 is blue, at x node nx red (coloured by the last column).
  int blueLow = 0, redHigh = 0;
  for (const Quad& q : quads) {
    // A quad whose first three corners share x lies in a constant-x plane, so it belongs to one of
    // the two YZ faces.
    const bool yz = q.P[0].x == q.P[1].x && q.P[1].x == q.P[2].x;
    if (!yz) continue;
    // Blue means B == 1 and red means R == 1. An x of 200 in drawn coordinates separates the low
    // YZ face from the high one.
    if (q.B == 1 && q.P[0].x < 200) ++blueLow;
    if (q.R == 1 && q.P[0].x > 200) ++redHigh;
  }
  // Each YZ face holds 3 × 2 = 6 quads, and every one of them must carry the colour of its own end
  // column.
  EXPECT_EQ(blueLow, 3 * 2);
  EXPECT_EQ(redHigh, 3 * 2);
}

TEST(PieCut, CutAtTheLastXNodeLeavesOnlyTheTwoYZFaces) {
  SmallModel m(4, 3, 2, [](int i, int, int) { return i == 3 ? 2.0 : 0.0; });
  Scene s;
  Init3DView(s.state);
  // With this cut index only the two YZ faces remain: 2 × 3 × 2 = 12 quads. Each must be red and
  // lie in a constant-x plane, since corners 0 and 2 share x.
  m.CutPlaneIndex = {0, 4, 0};
  s.Draw(m);
  const auto quads = FilledQuads(s.gl);
  ASSERT_EQ(quads.size(), 2u * 3 * 2);
  for (const Quad& q : quads) {
    EXPECT_EQ(q.R, 1.0);  // the last column's colour
    EXPECT_DOUBLE_EQ(q.P[0].x, q.P[2].x);
  }
}

TEST(PieCut, SmoothBindsThePaletteAndSendsCornerCoordinates) {
  SmallModel m(2, 2, 2, [](int i, int, int) { return 2.0 * i; });
  Scene s;
  Init3DView(s.state);
  s.state.SmoothColors = true;
  s.state.Colours = s.colours;
  s.state.PaletteBitmap = PaletteToBitmap(s.colours.Palette);
  s.Draw(m);
  // With smooth colours on, the palette bitmap is uploaded once for the whole drawing.
  EXPECT_EQ(s.gl.Count("Upload"), 1);
  // The 2 × 2 × 2 block has six faces of 2 × 2 quads each, so 24 quads × 4 corners = 96 texture
  // coordinates.
  EXPECT_EQ(s.gl.Count("TexCoord1"), 4 * 2 * (2 * 2 * 3));
  for (const auto& c : s.gl.Calls) {
    if (c.Op == "TexCoord1") {
      // Each coordinate stays inside [0.01, 0.99], away from the palette's outer edges.
      EXPECT_TRUE(c.A >= 0.01 && c.A <= 0.99);
    }
  }
  // Plain colours bind no palette.
  Scene plain;
  Init3DView(plain.state);
  plain.state.PaletteBitmap = PaletteToBitmap(plain.colours.Palette);
  plain.Draw(m);
  // Both counts are zero even though a palette bitmap is set, because SmoothColors is left off.
  EXPECT_EQ(plain.gl.Count("Upload"), 0);
  EXPECT_EQ(plain.gl.Count("TexCoord1"), 0);
}

TEST(CrossPlanes, CutsAtZeroDrawTheThreeLowFacesWholeWithOpacity) {
  SmallModel m(4, 3, 2, [](int, int, int) { return 1.0; });
  Scene s;
  Init3DView(s.state);
  s.state.View3DMode = 4;
  // A flat table of 80 over values 0..10 gives every cell, valued 1.0, an alpha of 0.8.
  s.state.OpacityTable[0] = {{0, 80}, {10, 80}};
  s.Draw(m);
  const auto quads = FilledQuads(s.gl);
  // The cuts at zero leave one whole plane of each orientation: 4 × 2 + 4 × 3 + 3 × 2 = 26 quads,
  // half the pie-cut count.
  EXPECT_EQ(quads.size(), 4u * 2 + 4 * 3 + 3 * 2);
  EXPECT_EQ(s.gl.CountOp("Enable", int(GLCap::Blend)), 1);
  for (const Quad& q : quads) EXPECT_FLOAT_EQ(static_cast<float>(q.A), 0.8f);
  // The panels that hold cells: 2, 6 and 10 (all cells at or above the cuts).
  Scene probe;
  Init3DView(probe.state);
  probe.state.View3DMode = 4;
  FitAxesToMesh(probe.state, m.Nodes, nullptr);
  const SceneProjection p = MakeSceneProjection(probe.state, 400, 300);
  probe.canvas.Projection = &p;
  // The probe builds the SceneContext by hand so that the panel order can be asked for without
  // drawing.
  SceneContext ctx{probe.canvas, probe.state, m.View, probe.colours, p, ModelCellCounts(m.View),
                   ComputeSceneFrame(p, m.View, probe.state)};
  const auto order = CrossPlanePanelOrder(ctx);
  // The order holds 12 distinct panels even when only three of them hold cells.
  EXPECT_EQ(std::set<int>(order.begin(), order.end()).size(), 12u);
}

TEST(CrossPlanes, PanelsAreDrawnFarToNear) {
  SmallModel m(4, 4, 4, [](int i, int j, int k) { return (i + j + k) % 3; });
  for (double rotation : {20.0, 160.0, 250.0, 345.0}) {
    Scene s;
    Init3DView(s.state);
    s.state.View3DMode = 4;
    // Cuts at 2 of 4 cells split each plane into four panels of 2 × 2 quads, so 3 planes × 16
    // quads = 48.
    m.CutPlaneIndex = {2, 2, 2};
    s.state.Camera.Rotation = rotation;
    FitAxesToMesh(s.state, m.Nodes, nullptr);
    const SceneProjection p = MakeSceneProjection(s.state, 400, 300);
    s.canvas.Projection = &p;
    SceneContext ctx{s.canvas, s.state, m.View, s.colours, p, ModelCellCounts(m.View),
                     ComputeSceneFrame(p, m.View, s.state)};
    const auto order = CrossPlanePanelOrder(ctx);
    EXPECT_EQ(std::set<int>(order.begin(), order.end()).size(), 12u);
    // Brute force over the quads drawn: the nearest corner depth of each panel (4 quads) never
    // increases from one panel to the next.
    Draw3DScene(s.canvas, s.state, m.View, s.colours, p);
    const auto quads = FilledQuads(s.gl);
    ASSERT_EQ(quads.size(), 3u * 16);
    std::vector<double> nearest;
    // The check depends on quads being emitted panel by panel, four at a time.
    for (size_t q = 0; q < quads.size(); q += 4) {  // 4 quads per panel with cuts at 2 of 4
      double d = 1e30;
      for (size_t r = q; r < q + 4; ++r)
        for (const float3d& v : quads[r].P) d = std::min(d, WindowDepthOf(p, v));
      nearest.push_back(d);
    }
    ASSERT_EQ(nearest.size(), 12u);
    // A larger window depth is farther away. Far to near therefore means each panel's nearest
    // depth is at most the previous one's, with 1e-9 allowed for rounding.
    for (size_t i = 1; i < nearest.size(); ++i)
      EXPECT_LE(nearest[i], nearest[i - 1] + 1e-9) << "rotation " << rotation << " panel " << i;
  }
}

TEST(CrossPlanes, BlankedColumnPairRemovesOnlyThatXZQuad) {
  SmallModel m(3, 3, 2, [](int, int, int) { return 1.0; });
  // The mask is indexed by node columns, 4 × 4 for the 3 × 3 cell grid. Setting two neighbouring
  // entries blanks one column pair.
  m.Mask.assign(4, arofboolM(4, false));
  m.Mask[1][1] = m.Mask[2][1] = true;  // columns (1, cy) and (2, cy) with cy = 1
  Scene s;
  Init3DView(s.state);
  s.state.View3DMode = 4;
  m.CutPlaneIndex = {1, 0, 0};
  // The mask only removes quads when HideBlankCells is set.
  s.state.HideBlankCells = true;
  s.Draw(m);
  // XZ: 3 x 2 minus the 2 quads of x cell 1; XY: 9, none with all four corners blanked; YZ: 6.
  EXPECT_EQ(FilledQuads(s.gl).size(), (6u - 2) + 9 + 6);
}

// The lights of every drawing come from the OpenGL settings: at start one light at the canvas
// centre, 10000 pixels behind the screen (OpenGL z = 10000), shininess 0.05, the second light off.
TEST(Scene, LightsFollowTheOpenGLSettings) {
  SmallModel m(2, 2, 2, [](int, int, int) { return 0.0; });
  Scene s;
  Init3DView(s.state);
  FitAxesToMesh(s.state, m.Nodes, nullptr);
  const SceneProjection p = MakeSceneProjection(s.state, 400, 300);
  const double cx = p.Viewport[2] / 2.0, cy = p.CanvasHeight / 2.0;
  // Each call clears the log, redraws and keeps only the light calls, so the two settings are
  // compared in isolation.
  auto lights = [&] {
    s.gl.Calls.clear();
    Draw3DScene(s.canvas, s.state, m.View, s.colours, p);
    std::vector<testing::GLCall> calls;
    for (const testing::GLCall& c : s.gl.Calls)
      if (c.Op == "Lights" || c.Op == "ShowLights") calls.push_back(c);
    return calls;
  };
  auto calls = lights();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(std::vector<double>({calls[0].A, calls[0].B, calls[0].C}), std::vector<double>({cx, -cy, 10000}));
  EXPECT_FLOAT_EQ(static_cast<float>(calls[0].D), 0.05f);
  EXPECT_EQ(std::vector<double>({calls[1].A, calls[1].B}), std::vector<double>({1, 0}));

  // The x offset 30 is added to cx. The y offset −20 is applied in canvas y before y is negated
  // for OpenGL. The value 500 arrives as −500, and 20 replaces the shininess.
  s.state.OpenGL = View3DOpenGL{false, 30, -20, 500, true, 20};
  calls = lights();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(std::vector<double>({calls[0].A, calls[0].B, calls[0].C, calls[0].D}),
            std::vector<double>({cx + 30, -(cy - 20), -500, 20}));
  EXPECT_EQ(std::vector<double>({calls[1].A, calls[1].B}), std::vector<double>({0, 1}));
}

TEST(Scene, EmptyModelAndOtherModesDrawNoModel) {
  SmallModel empty(1, 1, 1, [](int, int, int) { return 0.0; });
  // Clearing the nodes makes the model empty: the drawing returns Drawn false and records no call
  // at all.
  empty.Nodes.clear();
  Scene s;
  Init3DView(s.state);
  const SceneProjection p = MakeSceneProjection(s.state, 400, 300);
  EXPECT_FALSE(Draw3DScene(s.canvas, s.state, empty.View, s.colours, p).Drawn);
  EXPECT_TRUE(s.gl.Calls.empty());

  SmallModel m(2, 2, 2, [](int, int, int) { return 0.0; });
  Scene other;
  Init3DView(other.state);
  // Mode 7 still counts as a drawing but adds no filled quad, and the canvas alpha is left at 1.
  other.state.View3DMode = 7;
  EXPECT_TRUE(other.Draw(m).Drawn);
  EXPECT_TRUE(FilledQuads(other.gl).empty());
  EXPECT_FLOAT_EQ(other.canvas.Alpha, 1.0f);
}

}  // namespace
}  // namespace pelvanor
