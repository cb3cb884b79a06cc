#include "view3d/slice_modes.h"

#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "scene_fixture.h"
#include "view3d/depth_order.h"

namespace pelvanor {
namespace {

using testing::FilledQuads;
using testing::MakeContext;
using testing::Scene;
using testing::SmallModel;

TEST(MultiSlide, PlainSlicesSitAtCellRowsAndSmoothOnesAtEveryNodePlane) {
  SmallModel m(3, 10, 2, [](int, int, int) { return 1.0; });
  Scene s;
  Init3DView(s.state);
  s.state.View3DMode = 2;
  s.state.MultiSlideAutomatic = false;
  s.state.Camera = View3DCamera{0.0, 0.0, 100.0, 15.0};  // facing the y = 0 face
  SceneProjection p;
  SceneContext ctx = MakeContext(s, m, p);
  const SlicePlan plain = PlanMultiSlide(ctx, false), smooth = PlanMultiSlide(ctx, true);
  EXPECT_EQ(plain.Direction, 0);
  // The y = 0 face is nearest, so the slices run from the far end.
  EXPECT_EQ(plain.Planes, (arofintM{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(smooth.Planes, (arofintM{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
  // Drawn: 10 slices of 3 x 2 quads at the y nodes 0..9.
  s.state.OpacityTable[0] = {{0, 30}, {10, 30}};
  DrawMultiSlide(ctx, false);
  const auto quads = FilledQuads(s.gl);
  ASSERT_EQ(quads.size(), 10u * 6);
  std::set<double> depths;
  for (const auto& q : quads) {
    // The cells' opacity 0.3 shared by the 10 slices: stacked, they hide 30 %.
    EXPECT_NEAR(1 - std::pow(1 - q.A, 10), 0.3, 1e-5);
    depths.insert(-q.P[0].z);
  }
  std::set<double> expected;
  for (int j = 0; j < 10; ++j) expected.insert(p.D(10.0 * j));
  EXPECT_EQ(depths, expected);
}

TEST(MultiSlide, AutomaticDirectionFacesTheViewer) {
  SmallModel m(4, 4, 4, [](int, int, int) { return 1.0; });
  struct Case {
    double rotation, elevation;
    int direction;
  } cases[] = {{0, 0, 0}, {90, 0, 1}, {0, 270, 2}, {0, 90, 2}, {345, 345, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation + c.elevation / 1000);
    Scene s;
    Init3DView(s.state);
    s.state.Camera.Rotation = c.rotation;
    s.state.Camera.Elevation = c.elevation;
    SceneProjection p;
    SceneContext ctx = MakeContext(s, m, p);
    EXPECT_EQ(MultiSlideDirection(ctx), c.direction);
    s.state.MultiSlideAutomatic = false;
    EXPECT_EQ(MultiSlideDirection(ctx), 0);
  }
}

TEST(MultiSlide, EqualAreasPreferXYThenXZ) {
  const double nan = std::nan("");
  struct Case {
    double xy, xz, yz;
    int direction;
  } cases[] = {{5, 5, 5, 2}, {5, 5, 1, 2}, {1, 5, 5, 0},       {1, 5, 4, 0},
               {1, 2, 3, 1}, {4, 1, 4, 2}, {nan, nan, nan, 7}, {nan, 1, 2, 7}};
  for (const Case& c : cases)
    EXPECT_EQ(ChooseSliceDirection(c.xy, c.xz, c.yz, 7), c.direction) << c.xy << " " << c.xz << " " << c.yz;
}

TEST(MultiSlide, BlankedColumnsAreSkipped) {
  SmallModel m(3, 3, 2, [](int, int, int) { return 1.0; });
  Scene s;
  Init3DView(s.state);
  s.state.Camera = View3DCamera{0.0, 270.0, 100.0, 15.0};  // XY slices
  s.state.HideBlankCells = true;
  m.Mask.assign(4, arofboolM(4, false));
  m.Mask[0][0] = m.Mask[1][0] = m.Mask[0][1] = m.Mask[1][1] = true;
  SceneProjection p;
  SceneContext ctx = MakeContext(s, m, p);
  DrawMultiSlide(ctx, false);
  EXPECT_EQ(FilledQuads(s.gl).size(), 2u * (9 - 1));
}

TEST(Isosurfaces, TriangleWindingDecidesVertexOrderAndNormalSign) {
  SmallModel m(2, 2, 2, [](int, int, int) { return 0.0; });
  Scene s;
  Init3DView(s.state);
  s.state.Camera = View3DCamera{0.0, 0.0, 100.0, 15.0};
  SceneProjection p;
  SceneContext ctx = MakeContext(s, m, p);
  // A triangle on the y = 0 face, which faces the viewer: x to the right and z down on the screen,
  // so a, b, c turns counter-clockwise in window points with y downwards and a, c, b clockwise. In
  // OpenGL space the face is the plane z = -D(0); TriangleNormal(a, b, c) there is (0, 0, 1).
  const point4d a{0, 0, 0, 0}, b{20, 0, 0, 0}, c{0, 0, 20, 0};
  struct Case {
    const point4d *P1, *P2;
    const point4d* sent[3];
    double normalZ;
  } cases[] = {{&b, &c, {&a, &b, &c}, -1.0},   // counter-clockwise: P0 P1 P2, normal negated
               {&c, &b, {&b, &c, &a}, -1.0}};  // clockwise: P2 P1 P0, TriangleNormal(a, c, b) as is
  for (const Case& t : cases) {
    s.gl.Calls.clear();
    DrawIsoTriangle(ctx, a, *t.P1, *t.P2);
    const auto& calls = s.gl.Calls;
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].A, int(GLPrimitive::Triangles));
    EXPECT_EQ(calls[1].Op, "Normal");
    EXPECT_NEAR(calls[1].A, 0.0, 1e-12);
    EXPECT_NEAR(calls[1].B, 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(calls[1].C, t.normalZ);
    for (int k = 0; k < 3; ++k) {
      EXPECT_DOUBLE_EQ(calls[2 + k].A, p.B(t.sent[k]->x));
      EXPECT_DOUBLE_EQ(calls[2 + k].B, -p.L(t.sent[k]->z));
      EXPECT_DOUBLE_EQ(calls[2 + k].C, -p.D(0.0));
    }
  }
}

TEST(Isosurfaces, LitQuadsOneLightAndTheWindingRule) {
  SmallModel m(2, 2, 2, [](int, int, int) { return 0.0; });
  Scene s;
  Init3DView(s.state);
  s.state.Camera = View3DCamera{0.0, 0.0, 100.0, 15.0};
  SceneProjection p;
  MakeContext(s, m, p);
  // Quads on the y = 0 face, which faces the viewer (see above): a, b, d, c counter-clockwise in
  // window points, a, c, d, b clockwise. Both are sent counter-clockwise with the same normal:
  // the first with its normal (0, 0, 1) negated, the second reversed with its own (0, 0, -1).
  const float3d a{0, 0, 0, 0, 0}, b{20, 0, 0, 0, 0}, c{0, 0, 20, 0, 0}, d{20, 0, 20, 0, 0};
  const std::vector<std::array<float3d, 4>> quads{{a, b, d, c}, {a, c, d, b}};
  DrawLitQuads(s.canvas, p, quads, MakeTColor(192, 192, 192));
  const auto& calls = s.gl.Calls;
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0].Op, "Lights");
  EXPECT_DOUBLE_EQ(calls[0].A, p.Viewport[2] / 2.0);
  EXPECT_DOUBLE_EQ(calls[0].B, -p.CanvasHeight / 2.0);
  EXPECT_DOUBLE_EQ(calls[0].C, -1000.0);
  EXPECT_FLOAT_EQ(static_cast<float>(calls[0].D), 0.05f);
  std::vector<double> normalZ;
  for (const auto& call : calls)
    if (call.Op == "Normal") normalZ.push_back(call.C);
  EXPECT_EQ(normalZ, (std::vector<double>{-1.0, -1.0}));
  const auto sent = FilledQuads(s.gl);
  ASSERT_EQ(sent.size(), 2u);
  const float3d* expected[2][4] = {{&a, &b, &d, &c}, {&b, &d, &c, &a}};  // the second reversed
  for (int q = 0; q < 2; ++q) {
    EXPECT_NEAR(sent[q].R, 192 / 255.0, 1e-6);
    for (int k = 0; k < 4; ++k) {
      EXPECT_DOUBLE_EQ(sent[q].P[k].x, p.B(expected[q][k]->x));
      EXPECT_DOUBLE_EQ(sent[q].P[k].y, -p.L(expected[q][k]->z));
    }
  }
}

TEST(Isosurfaces, ModeRebuildsEmptyListsAndAddsTheFog) {
  SmallModel m(4, 2, 2, [](int i, int, int) { return i < 2 ? 0.0 : 2.0; });
  Scene s;
  Init3DView(s.state);
  s.state.View3DMode = 3;
  s.state.IsosurfaceValues = {1.0, 0.0, 0.0};
  s.state.PaletteBitmap = PaletteToBitmap(s.colours.Palette);
  s.Draw(m);
  ASSERT_FALSE(s.state.IsosurfacePolygons[0].empty());
  size_t triangles = 0;
  for (const auto& polygon : s.state.IsosurfacePolygons[0]) triangles += polygon.size() - 2;
  EXPECT_EQ(s.gl.CountOp("Begin", int(GLPrimitive::Triangles)), static_cast<int>(triangles));
  EXPECT_EQ(s.gl.CountOp("Begin", int(GLPrimitive::Quads)), 0);
  EXPECT_EQ(s.gl.CountOp("Enable", int(GLCap::Blend)), 0);  // mode 3 draws unblended
  // The fog: blended smooth slices with the palette, even without smooth colours; no surface enabled.
  Scene fog;
  Init3DView(fog.state);
  fog.state.View3DMode = 3;
  fog.state.IsosurfaceEnabled = {false, false, false};
  fog.state.VolumeRender = true;
  fog.state.PaletteBitmap = PaletteToBitmap(fog.colours.Palette);
  fog.Draw(m);
  EXPECT_EQ(fog.gl.CountOp("Begin", int(GLPrimitive::Triangles)), 0);
  EXPECT_EQ(fog.gl.CountOp("Enable", int(GLCap::Blend)), 1);
  EXPECT_EQ(fog.gl.Count("Upload"), 1);
  EXPECT_GT(fog.gl.Count("TexCoord1"), 0);
}

}  // namespace
}  // namespace pelvanor
