/*
 * Tests the OpenGL canvas helpers against a RecordingBackend that logs each call with its
 * operands, so drawing is checked by the op names and values sent. It covers face and quad
 * normals, boxes and cell faces under different pen and brush styles, per-corner colours and
 * texture coordinates, the texture cache with its colour key and size limit, textured strips, and
 * blending. Points reach OpenGL with y and z negated, as the box and cell tests show.
 */
#include "view3d/gl_canvas.h"

#include <cmath>

#include <gtest/gtest.h>

#include "recording_backend.h"

namespace pelvanor {
namespace {

using testing::GLCall;
using testing::RecordingBackend;

// The Euclidean length of a three-component normal.
double Length(const arofdoubleM& n) { return std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]); }

// For the first case, (A − B) × (C − B) = (−1, 0, 0) × (0, 1, 0) = (0, 0, −1). Mirroring x leaves
// it unchanged.
TEST(FaceNormal, MirrorsXOfTheCanvasCrossProduct) {
  arofdoubleM n;
  FaceNormal({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, n);
  EXPECT_EQ(n, (arofdoubleM{0, 0, -1}));
  // c = (A - B) x (C - B) = (0,1,0) x (0,0,1) = (1, 0, 0); n = (-1, 0, 0).
  FaceNormal({0, 1, 0}, {0, 0, 0}, {0, 0, 1}, n);
  EXPECT_EQ(n, (arofdoubleM{-1, 0, 0}));
  // Collinear points would give a zero cross product, so a fixed unit normal comes back instead of
  // a division by zero.
  FaceNormal({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, n);  // collinear: fixed unit normal
  EXPECT_EQ(n, (arofdoubleM{0, 0, 1}));
}

TEST(QuadNormal, PlanarIsUnitTwistedIsShorter) {
  arofdoubleM n;
  // A planar quad gives a unit normal. A twisted quad gives a shorter vector, so callers cannot
  // assume unit length.
  QuadNormal({0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}, n);
  EXPECT_NEAR(Length(n), 1.0, 1e-12);
  QuadNormal({0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, -1}, n);
  EXPECT_LT(Length(n), 1.0);
}

// Draws one box on a fresh backend and returns its call log, so different argument orders can be
// compared.
std::vector<GLCall> BoxCalls(int l, int r, int t, int b, int z0, int z1, PenStyle pen, BrushStyle brush) {
  RecordingBackend gl;
  TGLCanvas canvas(gl);
  canvas.Pen.Style = pen;
  canvas.Brush.Style = brush;
  DrawGLBox(canvas, l, r, t, b, z0, z1);
  return gl.Calls;
}

// Compares op names and all four operands exactly. Any difference in order or value fails.
bool SameCalls(const std::vector<GLCall>& a, const std::vector<GLCall>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].Op != b[i].Op || a[i].A != b[i].A || a[i].B != b[i].B || a[i].C != b[i].C || a[i].D != b[i].D)
      return false;
  return true;
}

TEST(DrawGLBox, SwappedBoundsPenAndBrush) {
  const auto ordered = BoxCalls(1, 5, 2, 7, 0, 3, PenStyle::Solid, BrushStyle::Solid);
  // Swapped bounds give identical calls, so DrawGLBox puts each pair in order before drawing.
  EXPECT_TRUE(SameCalls(ordered, BoxCalls(5, 1, 7, 2, 3, 0, PenStyle::Solid, BrushStyle::Solid)));
  int quads = 0, loops = 0, vertices = 0;
  for (const auto& c : ordered) {
    quads += c.Op == "Begin" && c.A == int(GLPrimitive::Quads);
    loops += c.Op == "Begin" && c.A == int(GLPrimitive::LineLoop);
    vertices += c.Op == "Vertex";
  }
  EXPECT_EQ(quads, 1);
  EXPECT_EQ(loops, 4);
  // One Quads batch holds all six faces (24 vertices). The pen adds four line loops of 4 vertices
  // each.
  EXPECT_EQ(vertices, 24 + 16);
  // The first face z = z0 goes to OpenGL with z negated and normal (0, 0, 1).
  EXPECT_EQ(ordered[2].Op, "Begin");
  EXPECT_EQ(ordered[3].Op, "Normal");
  EXPECT_EQ(ordered[3].C, 1);
  EXPECT_EQ(ordered[4].Op, "Vertex");
  EXPECT_EQ(ordered[4].A, 1);   // l
  EXPECT_EQ(ordered[4].B, -7);  // -b
  EXPECT_EQ(ordered[4].C, 0);

  const auto noPen = BoxCalls(1, 5, 2, 7, 0, 3, PenStyle::Clear, BrushStyle::Solid);
  // A clear pen removes every outline loop.
  for (const auto& c : noPen) EXPECT_FALSE(c.Op == "Begin" && c.A == int(GLPrimitive::LineLoop));
  const auto noBrush = BoxCalls(1, 5, 2, 7, 0, 3, PenStyle::Clear, BrushStyle::Clear);
  // With both pen and brush clear, only the culling switch remains.
  ASSERT_EQ(noBrush.size(), 2u);  // culling switched on and off, nothing drawn
  EXPECT_EQ(noBrush[0].Op, "Enable");
  EXPECT_EQ(noBrush[1].Op, "Disable");
}

aroffloat3dM UnitCell() {
  // Corners 0..3 form the z = 0 square and corners 4..7 the z = 1 square, each in the same order.
  return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
}

TEST(DrawCellFaces, ListOrderReversedSkippedAndEmpty) {
  const aroffloat3dM cell = UnitCell();
  RecordingBackend gl;
  TGLCanvas canvas(gl);
  DrawCellFacesReversed(canvas, cell, {4, 5});
  // Face 5 (P4 P5 P6 P7) first: its first vertex is P4 = (0, 0, 1) -> OpenGL (0, -0, -1).
  ASSERT_GE(gl.Calls.size(), 3u);
  EXPECT_EQ(gl.Calls[2].Op, "Vertex");
  EXPECT_EQ(gl.Calls[2].C, -1);

  RecordingBackend skip;
  TGLCanvas canvas2(skip);
  // The out-of-range entries 7 and −1 draw nothing, so only face 0 appears: 4 vertices and 1
  // normal.
  DrawCellFaces(canvas2, cell, {7, -1, 0});
  EXPECT_EQ(skip.Count("Vertex"), 4);
  EXPECT_EQ(skip.Count("Normal"), 1);

  RecordingBackend empty;
  TGLCanvas canvas3(empty);
  DrawCellFaces(canvas3, cell, {});
  // An empty list still brackets its empty batch with Begin and End.
  ASSERT_EQ(empty.Calls.size(), 2u);
  EXPECT_EQ(empty.Calls[0].Op, "Begin");
  EXPECT_EQ(empty.Calls[1].Op, "End");
}

TEST(DrawCellFacesByValue, EntriesThreeToZeroWithCornerAlphaAndTexture) {
  RecordingBackend gl;
  TGLCanvas canvas(gl);
  canvas.Alpha = 0.3f;
  arofcomplexM pairs(8);
  // The real part of each pair is sent as the texture coordinate and the imaginary part as the
  // corner alpha. For P1 this is 0.2 and 0.1.
  for (int c = 0; c < 8; ++c) pairs[c] = {0.1 * (c + 1), c / 10.0};
  DrawCellFacesByValue(canvas, UnitCell(), pairs, {0, 1, 2, 3, 4});
  // Five entries are given, but only the first four are drawn, from the fourth back to the first:
  // 4 faces × 4 vertices.
  EXPECT_EQ(gl.Count("Vertex"), 16);
  // Entry 3 first: face 3 starts with P1.
  int firstTex = -1;
  for (size_t i = 0; i < gl.Calls.size() && firstTex < 0; ++i)
    if (gl.Calls[i].Op == "TexCoord1") firstTex = static_cast<int>(i);
  ASSERT_GT(firstTex, 0);
  EXPECT_DOUBLE_EQ(gl.Calls[firstTex].A, 0.2);
  EXPECT_FLOAT_EQ(static_cast<float>(gl.Calls[firstTex - 1].D), 0.1f);  // white with alpha of P1
  // The canvas alpha is restored after the per-corner alphas are sent.
  EXPECT_FLOAT_EQ(canvas.Alpha, 0.3f);
}

TEST(DrawCellQuad, OutlineNormalSignAndClearBrush) {
  RecordingBackend gl;
  TGLCanvas canvas(gl);
  canvas.Pen.Style = PenStyle::Solid;
  canvas.Brush.Color = 0x0000FF;
  DrawCellQuad(canvas, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, -1.0);
  // Quad normal (0, 0, -1); outline normal (-s n.x, s n.y, -s n.z) = (0, 0, -1) for s = -1.
  std::vector<GLCall> normals;
  for (const auto& c : gl.Calls)
    if (c.Op == "Normal") normals.push_back(c);
  ASSERT_EQ(normals.size(), 2u);
  EXPECT_DOUBLE_EQ(normals[0].C, -1);
  EXPECT_DOUBLE_EQ(normals[1].C, -1);
  // Fill colour red with the canvas alpha.
  bool red = false;
  // Brush colour 0x0000FF has red in its low byte, so the fill is R = 1, B = 0, with the default
  // alpha of 1.
  for (const auto& c : gl.Calls) red = red || (c.Op == "Color" && c.A == 1 && c.B == 0 && c.D == 1);
  EXPECT_TRUE(red);
  RecordingBackend clear;
  TGLCanvas c2(clear);
  c2.Pen.Style = PenStyle::Clear;
  c2.Brush.Style = BrushStyle::Clear;
  DrawCellQuad(c2, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, 1.0);
  // With both pen and brush clear, the quad sends nothing, not even a normal.
  EXPECT_TRUE(clear.Calls.empty());
}

TEST(DrawCellQuadShaded, ColouredCornersOrTextureByMode) {
  const arofcomplexM pairs = {{double(MakeTColor(255, 0, 0)), 1.0}, {double(MakeTColor(0, 255, 0)), 0.5},
                              {double(MakeTColor(0, 0, 255)), 0.25}, {0.0, 0.0}};
  RecordingBackend gl;
  TGLCanvas canvas(gl);
  canvas.Alpha = 0.7f;
  // In mode 0 each pair's real part is a corner colour and its imaginary part that corner's alpha,
  // sent under smooth shading.
  DrawCellQuadShaded(canvas, 0, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, pairs);
  std::vector<GLCall> colours;
  for (const auto& c : gl.Calls)
    if (c.Op == "Color") colours.push_back(c);
  ASSERT_EQ(colours.size(), 4u);
  EXPECT_EQ(colours[1].B, 1.0);   // green corner
  EXPECT_EQ(colours[1].D, 0.5);   // with its alpha
  EXPECT_EQ(colours[2].C, 1.0);   // blue corner
  // Shading is set back to flat at the end, so later flat-coloured quads are not blended across
  // corners.
  EXPECT_EQ(gl.Calls.back().Op, "ShadeModel");
  EXPECT_EQ(gl.Calls.back().A, 0);  // flat again
  EXPECT_FLOAT_EQ(canvas.Alpha, 0.7f);
  EXPECT_EQ(gl.Count("TexCoord1"), 0);
  RecordingBackend textured;
  TGLCanvas c2(textured);
  // Mode 1 sends one texture coordinate per corner instead and leaves the shade model alone.
  DrawCellQuadShaded(c2, 1, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, pairs);
  EXPECT_EQ(textured.Count("TexCoord1"), 4);
  EXPECT_EQ(textured.Count("ShadeModel"), 0);
}

TEST(DrawTexturedQuad, NoBitmapNoCall) {
  RecordingBackend gl;
  TGLCanvas canvas(gl);
  DrawTexturedQuad(canvas, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{0, 0}, {1, 0}, {1, 1}}, {0, 0, 1}, nullptr);
  EXPECT_TRUE(gl.Calls.empty());
}

TEST(TextureCache, ColourKeyResetsAfterOneUploadAndCacheIsLimited) {
  RecordingBackend gl;
  TGLCanvas canvas(gl);
  const CanvasBitmap a = MakeCanvasBitmap(2, 2, {0x00FF00, 0x0000FF, 0x00FF00, 0x123456});
  canvas.TextureTransparentColor = 0x00FF00;
  canvas.Brush.Bitmap = &a;
  ASSERT_TRUE(canvas.BindBrushTexture());
  ASSERT_EQ(gl.Uploads.size(), 1u);
  // Uploads are RGBA bytes, four per pixel: pixels 0 and 2 carry the keyed colour and get alpha 0,
  // while pixel 1 stays opaque.
  EXPECT_EQ(gl.Uploads[0][3], 0);     // keyed colour: transparent
  EXPECT_EQ(gl.Uploads[0][7], 255);   // any other colour: opaque
  EXPECT_EQ(gl.Uploads[0][11], 0);
  EXPECT_EQ(gl.Uploads[0][4], 0xFF);  // red byte of 0x0000FF
  // The transparent key is reset to −1 after one upload, so it does not carry over to later
  // pictures.
  EXPECT_EQ(canvas.TextureTransparentColor, -1);
  // The same picture again: no new upload.
  ASSERT_TRUE(canvas.BindBrushTexture());
  EXPECT_EQ(gl.Uploads.size(), 1u);
  // A palette one pixel high becomes a 1D texture.
  const CanvasBitmap palette = PaletteToBitmap({0xFF, 0xFF00});
  canvas.Brush.Bitmap = &palette;
  ASSERT_TRUE(canvas.BindBrushTexture());
  EXPECT_EQ(gl.Calls.back().Op, "Bind");
  EXPECT_EQ(gl.Calls.back().A, 1);
  // Fill the cache to 50; the 51st distinct picture is drawn untextured.
  std::vector<CanvasBitmap> more;
  for (int i = 0; i < 49; ++i) more.push_back(MakeCanvasBitmap(1, 2, {i, i + 1}));
  for (const auto& b : more) {
    canvas.Brush.Bitmap = &b;
    canvas.BindBrushTexture();
  }
  EXPECT_EQ(canvas.CachedTextureCount(), 50);
  const CanvasBitmap extra = MakeCanvasBitmap(1, 2, {777, 778});
  canvas.Brush.Bitmap = &extra;
  // Once the cache is full, a new picture is refused and the caller draws it untextured.
  EXPECT_FALSE(canvas.BindBrushTexture());
  canvas.ClearTextureCache();
  EXPECT_EQ(canvas.CachedTextureCount(), 0);
  // Clearing the cache frees room, so the refused picture can now be bound.
  EXPECT_TRUE(canvas.BindBrushTexture());
}

TEST(TexturedStrip, TextureCoordinatesOfOneSegment) {
  RecordingBackend gl;
  TGLCanvas canvas(gl);
  // The segment from (0, 0, 0) to (3, 4, 0) is 5 long.
  DrawTexturedStrip(canvas, {0, 0, 0}, {3, 4, 0}, {3, 4, 1}, {0, 0, 1}, {0, 0, 1}, 5, 2, 10);
  // k = 5 * 5 / 10 = 2.5; s = 2/4 * 2.5 and 3/4 * 2.5.
  std::vector<GLCall> tex;
  for (const auto& c : gl.Calls)
    if (c.Op == "TexCoord2") tex.push_back(c);
  ASSERT_EQ(tex.size(), 4u);
  EXPECT_DOUBLE_EQ(tex[0].A, 1.25);
  EXPECT_DOUBLE_EQ(tex[1].A, 1.875);
  // The second texture coordinate reaches 1 on the third corner, the one on the upper edge.
  EXPECT_DOUBLE_EQ(tex[2].B, 1.0);
  EXPECT_DOUBLE_EQ(tex[3].A, 1.25);
}

TEST(Blending, TransparencyGivesAlphaAndEndRestores) {
  RecordingBackend gl;
  TGLCanvas canvas(gl);
  // A transparency of 0 leaves the alpha at 1 and does not switch blending on.
  canvas.BeginBlending(0);
  EXPECT_FLOAT_EQ(canvas.Alpha, 1.0f);
  EXPECT_EQ(gl.Count("Enable"), 0);
  canvas.BeginBlending(30);
  // A transparency of 30 gives alpha 1 − 30/100 = 0.7 and enables blending once.
  EXPECT_FLOAT_EQ(canvas.Alpha, 0.7f);
  EXPECT_EQ(gl.CountOp("Enable", int(GLCap::Blend)), 1);
  canvas.EndBlending();
  // EndBlending restores an alpha of 1 and disables blending again.
  EXPECT_FLOAT_EQ(canvas.Alpha, 1.0f);
  EXPECT_EQ(gl.CountOp("Disable", int(GLCap::Blend)), 1);
}

}  // namespace
}  // namespace pelvanor
