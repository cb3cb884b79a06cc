/*
 * Implements the canvas state and the scene's drawing routines on a GLBackend. Every vertex passes
 * through TGLCanvas::Vertex, which flips y and z, and FaceNormal works on canvas points and
 * adjusts its result to that flip. Textures are cached in the canvas by bitmap id and bound
 * through BindBrushTexture. DrawTexturedStrip and DrawTexturedQuad switch 2D texturing off again,
 * while the 1D-textured routines leave the texture state as they found it. Routines that colour
 * each corner save the canvas Alpha and restore it before returning.
 */
#include "view3d/gl_canvas.h"

#include <algorithm>
#include <cmath>

#include "view3d/depth_order.h"

namespace pelvanor {

namespace {

// The first three corners of each row feed FaceNormal, so reordering a row changes the face's
// normal as well as its winding.
constexpr int CellFaceCorners[6][4] = {
    {0, 1, 5, 4}, {0, 4, 7, 3}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 3, 2, 1}, {4, 5, 6, 7}};

void SendNormal(TGLCanvas& canvas, const arofdoubleM& n) { canvas.GL.Normal(n[0], n[1], n[2]); }

// An out-of-range face sends nothing, so the caller's quad batch stays in whole groups of four
// vertices. The normal must be sent inside a Begin opened by the caller.
void DrawOneFace(TGLCanvas& canvas, const aroffloat3dM& corners, int face) {
  if (face < 0 || face > 5) return;
  const int* c = CellFaceCorners[face];
  arofdoubleM n;
  FaceNormal(corners[c[0]], corners[c[1]], corners[c[2]], n);
  SendNormal(canvas, n);
  for (int k = 0; k < 4; ++k) canvas.Vertex(corners[c[k]]);
}

// Sends quad A B C D as one GL quad with its normal; corner(k) runs before vertex k (colour,
// texture coordinate).
template <class CornerSetup>
void SendQuad(TGLCanvas& canvas, const float3d& A, const float3d& B, const float3d& C, const float3d& D,
              CornerSetup corner) {
  arofdoubleM n;
  // The normal is computed before Begin because QuadNormal makes no GL calls and the batch holds
  // only this one quad.
  QuadNormal(A, B, C, D, n);
  canvas.GL.Begin(GLPrimitive::Quads);
  SendNormal(canvas, n);
  const float3d* corners[4] = {&A, &B, &C, &D};
  for (int k = 0; k < 4; ++k) {
    corner(k);
    canvas.Vertex(*corners[k]);
  }
  canvas.GL.End();
}

}  // namespace

void TGLCanvas::SetColor(TColor colour, double alpha) {
  // Any non-negative alpha, even above 1, is passed on unchanged. For example, 0xFF0000 with alpha
  // 0.5 sends (0, 0, 1, 0.5).
  const float a = alpha < 0 ? Alpha : static_cast<float>(alpha);
  GL.Color(TColorRed(colour) / 255.0f, TColorGreen(colour) / 255.0f, TColorBlue(colour) / 255.0f, a);
}

void TGLCanvas::ApplyPen() {
  SetColor(Pen.Color, -1);
  // Widths below 1 are drawn 1 pixel wide.
  GL.LineWidth(static_cast<float>(std::max(Pen.Width, 1)));
  // Dash and Dot use two different 16-bit stipple patterns with factor 1, and every other style,
  // Clear included, switches stippling off.
  if (Pen.Style == PenStyle::Dash) {
    GL.Enable(GLCap::LineStipple);
    GL.LineStipple(1, 0x00FF);
  } else if (Pen.Style == PenStyle::Dot) {
    GL.Enable(GLCap::LineStipple);
    GL.LineStipple(1, 0x3333);
  } else {
    GL.Disable(GLCap::LineStipple);
  }
}

void TGLCanvas::BeginBlending(int transparency) {
  if (transparency > 0) GL.Enable(GLCap::Blend);
  // Transparency 30 gives Alpha 0.7. Transparency 0 sets Alpha 1 but leaves blending as it was.
  Alpha = (100.0f - transparency) / 100.0f;
}

void TGLCanvas::EndBlending() {
  Alpha = 1.0f;
  GL.Disable(GLCap::Blend);
}

bool TGLCanvas::BindBrushTexture() {
  const CanvasBitmap* b = Brush.Bitmap;
  if (!b || b->Empty()) return false;
  const bool oneD = b->Height == 1;
  // A linear search by content id; a hit binds the stored name with the dimension recorded at
  // upload.
  for (const CachedTexture& t : Cache)
    if (t.Id == b->Id) {
      GL.Enable(t.OneD ? GLCap::Texture1D : GLCap::Texture2D);
      GL.BindTexture(t.OneD, t.Name);
      return true;
    }
  // A full cache refuses new bitmaps rather than evicting any, so after TextureCacheLimit distinct
  // pictures new ones stay untextured until ClearTextureCache runs.
  if (static_cast<int>(Cache.size()) >= TextureCacheLimit || b->Width > MaxTextureSide ||
      b->Height > MaxTextureSide)
    return false;
  std::vector<uint8_t> rgba(size_t(b->Width) * size_t(b->Height) * 4);
  for (size_t i = 0; i < b->Pixels.size(); ++i) {
    const TColor c = b->Pixels[i];
    rgba[4 * i] = static_cast<uint8_t>(TColorRed(c));
    rgba[4 * i + 1] = static_cast<uint8_t>(TColorGreen(c));
    rgba[4 * i + 2] = static_cast<uint8_t>(TColorBlue(c));
    // Only the low 24 bits of the pixel are compared with the key, so the top byte does not
    // matter.
    rgba[4 * i + 3] = TextureTransparentColor >= 0 && (c & 0xFFFFFF) == TextureTransparentColor ? 0 : 255;
  }
  // The key is used by one upload attempt only and is reset even when that upload fails. A cache
  // hit returns earlier and leaves the key set for the next upload.
  TextureTransparentColor = -1;
  const unsigned name = GL.UploadTexture(rgba, b->Width, b->Height, oneD);
  if (name == 0) return false;
  // A texture enters the cache only after a successful upload, so a failed picture is tried again
  // on the next bind.
  Cache.push_back(CachedTexture{b->Id, name, oneD});
  GL.Enable(oneD ? GLCap::Texture1D : GLCap::Texture2D);
  GL.BindTexture(oneD, name);
  return true;
}

void TGLCanvas::EndTexture() {
  GL.Disable(GLCap::Texture1D);
  GL.Disable(GLCap::Texture2D);
}

void TGLCanvas::ClearTextureCache() {
  std::vector<unsigned> names;
  for (const CachedTexture& t : Cache) names.push_back(t.Name);
  // All names go in one DeleteTextures call, and an empty cache makes no backend call.
  if (!names.empty()) GL.DeleteTextures(names);
  Cache.clear();
}

void ComputeWindowDepths(TGLCanvas& canvas, aroffloat3dM& points) {
  // Without a projection the points keep their old values.
  if (!canvas.Projection) return;
  for (float3d& p : points) p.value = WindowDepthOf(*canvas.Projection, p);
}

void ProjectPointsToWindow(TGLCanvas& canvas, const aroffloat3dM& points, aroffloat3dM& out) {
  // out is sized and zeroed first, so it holds one entry per point even without a projection.
  out.assign(points.size(), float3d{});
  if (!canvas.Projection) return;
  for (size_t i = 0; i < points.size(); ++i) {
    float3d w;
    WindowPointOf(*canvas.Projection, points[i], w);
    // Window y counts upward from the bottom. With canvas height 600, a window y of 100 becomes
    // canvas y 500. Value and tag are reset to 0.
    out[i] = float3d{w.x, canvas.Projection->CanvasHeight - w.y, w.z, 0.0, 0};
  }
}

void FaceNormal(const float3d& A, const float3d& B, const float3d& C, arofdoubleM& n) {
  const double ax = A.x - B.x, ay = A.y - B.y, az = A.z - B.z;
  const double cx = C.x - B.x, cy = C.y - B.y, cz = C.z - B.z;
  const double x = ay * cz - az * cy, y = az * cx - ax * cz, z = ax * cy - ay * cx;
  const double len = std::sqrt(x * x + y * y + z * z);
  if (!(len > 0.0)) {
    n = {0.0, 0.0, 1.0};
    return;
  }
  // With both y and z negated on the way to OpenGL, the cross product of the drawn points is (x,
  // -y, -z). This normal is therefore its negation, which is the OpenGL-space (C - B) x (A - B).
  n = {-x / len, y / len, z / len};
}

void QuadNormal(const float3d& A, const float3d& B, const float3d& C, const float3d& D, arofdoubleM& n) {
  arofdoubleM n1, n2;
  FaceNormal(A, B, C, n1);
  // C, D, A is the other half of the quad split along A-C. For a bent quad whose two halves have
  // perpendicular unit normals, the average has length about 0.707.
  FaceNormal(C, D, A, n2);
  n = {(n1[0] + n2[0]) / 2, (n1[1] + n2[1]) / 2, (n1[2] + n2[2]) / 2};
}

void DrawGLBox(TGLCanvas& canvas, int left, int right, int top, int bottom, int z0, int z1) {
  GLBackend& gl = canvas.GL;
  gl.Enable(GLCap::CullFace);
  // Sorting the bounds lets the fixed vertex orders and normals below assume l <= r, t <= b and z0
  // <= z1.
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (z0 > z1) std::swap(z0, z1);
  const int l = left, r = right, t = top, b = bottom;
  if (canvas.Brush.Style != BrushStyle::Clear) {
    canvas.SetColor(canvas.Brush.Color, -1);
    gl.Begin(GLPrimitive::Quads);
    struct Face {
      double nx, ny, nz;
      int v[4][3];
    };
    // Normals are given directly in OpenGL space and each points away from the box. The z0 face
    // gets +z because the smaller canvas z becomes the larger OpenGL z, and the t face gets +y for
    // the same reason.
    const Face faces[6] = {
        {0, 0, 1, {{l, b, z0}, {r, b, z0}, {r, t, z0}, {l, t, z0}}},
        {-1, 0, 0, {{l, t, z1}, {l, b, z1}, {l, b, z0}, {l, t, z0}}},
        {0, 0, -1, {{r, t, z1}, {r, b, z1}, {l, b, z1}, {l, t, z1}}},
        {1, 0, 0, {{r, b, z0}, {r, b, z1}, {r, t, z1}, {r, t, z0}}},
        {0, 1, 0, {{l, t, z1}, {l, t, z0}, {r, t, z0}, {r, t, z1}}},
        {0, -1, 0, {{r, b, z0}, {l, b, z0}, {l, b, z1}, {r, b, z1}}}};
    for (const Face& f : faces) {
      gl.Normal(f.nx, f.ny, f.nz);
      for (const auto& v : f.v) canvas.Vertex(v[0], v[1], v[2]);
    }
    gl.End();
  }
  if (canvas.Pen.Style != PenStyle::Clear) {
    canvas.ApplyPen();
    // The z0 and z1 rectangles plus the right and left sides cover all twelve edges. The four
    // edges joining z0 to z1 are drawn twice.
    const int loops[4][4][3] = {{{l, b, z0}, {r, b, z0}, {r, t, z0}, {l, t, z0}},
                                {{l, t, z1}, {l, b, z1}, {r, b, z1}, {r, t, z1}},
                                {{r, t, z0}, {r, t, z1}, {r, b, z1}, {r, b, z0}},
                                {{l, t, z0}, {l, b, z0}, {l, b, z1}, {l, t, z1}}};
    for (const auto& loop : loops) {
      gl.Begin(GLPrimitive::LineLoop);
      for (const auto& v : loop) canvas.Vertex(v[0], v[1], v[2]);
      gl.End();
    }
  }
  // Culling is switched off again, so later routines draw both sides of their faces.
  gl.Disable(GLCap::CullFace);
}

void DrawCellFaces(TGLCanvas& canvas, const aroffloat3dM& corners, const arofintM& faces) {
  // Fewer than eight corners draw nothing and open no batch.
  if (corners.size() < 8) return;
  canvas.GL.Begin(GLPrimitive::Quads);
  for (int f : faces) DrawOneFace(canvas, corners, f);
  canvas.GL.End();
}

void DrawCellFacesReversed(TGLCanvas& canvas, const aroffloat3dM& corners, const arofintM& faces) {
  if (corners.size() < 8) return;
  canvas.GL.Begin(GLPrimitive::Quads);
  for (auto f = faces.rbegin(); f != faces.rend(); ++f) DrawOneFace(canvas, corners, *f);
  canvas.GL.End();
}

void DrawCellFacesByValue(TGLCanvas& canvas, const aroffloat3dM& corners, const arofcomplexM& pairs,
                          const arofintM& faces) {
  // Only list entries 0 to 3 are used, whatever the list length.
  if (corners.size() < 8 || pairs.size() < 8 || faces.size() < 4) return;
  const float alpha = canvas.Alpha;
  canvas.GL.Begin(GLPrimitive::Quads);
  // With blending on, this order decides which face is blended over which.
  for (int e = 3; e >= 0; --e) {
    const int face = faces[e];
    if (face < 0 || face > 5) continue;
    const int* c = CellFaceCorners[face];
    arofdoubleM n;
    FaceNormal(corners[c[0]], corners[c[1]], corners[c[2]], n);
    SendNormal(canvas, n);
    for (int k = 0; k < 4; ++k) {
      // White modulated by the enabled 1D texture shows the texel colour, with .im as the alpha.
      // No texture is bound here; whatever texture is enabled is used.
      canvas.SetColor(0xFFFFFF, pairs[c[k]].im);
      canvas.GL.TexCoord1(pairs[c[k]].re);
      canvas.Vertex(corners[c[k]]);
    }
  }
  canvas.GL.End();
  canvas.Alpha = alpha;
}

void DrawTexturedStrip(TGLCanvas& canvas, const float3d& p1, const float3d& p2, const float3d& p3,
                       const float3d& p4, const arofdoubleM& normal, int count, int index, int divisor) {
  if (count < 2 || divisor == 0 || normal.size() < 3) return;
  canvas.SetColor(canvas.Brush.Color, -1);
  canvas.BindBrushTexture();
  const double len = std::sqrt((p1.x - p2.x) * (p1.x - p2.x) + (p1.y - p2.y) * (p1.y - p2.y) +
                               (p1.z - p2.z) * (p1.z - p2.z));
  // For count 5, length 20 and divisor 10, k = 10 and index 1 spans s from 2.5 to 5. Repeat
  // wrapping then tiles the picture along the strip.
  const double k = count * len / divisor;
  const double s0 = static_cast<double>(index) / (count - 1) * k;
  const double s1 = static_cast<double>(index + 1) / (count - 1) * k;
  canvas.GL.Begin(GLPrimitive::Quads);
  // Only z of the given normal is negated, as NormalInt does.
  canvas.GL.Normal(normal[0], normal[1], -normal[2]);
  canvas.GL.TexCoord2(s0, 0);
  canvas.Vertex(p1);
  canvas.GL.TexCoord2(s1, 0);
  canvas.Vertex(p2);
  canvas.GL.TexCoord2(s1, 1);
  canvas.Vertex(p3);
  canvas.GL.TexCoord2(s0, 1);
  canvas.Vertex(p4);
  canvas.GL.End();
  canvas.GL.Disable(GLCap::Texture2D);
}

void DrawCellQuad(TGLCanvas& canvas, const float3d& A, const float3d& B, const float3d& C,
                  const float3d& D, double sign) {
  arofdoubleM n;
  // One normal serves both the outline and the fill.
  QuadNormal(A, B, C, D, n);
  if (canvas.Pen.Style != PenStyle::Clear) {
    canvas.ApplyPen();
    canvas.GL.Begin(GLPrimitive::LineLoop);
    // Sign 1 negates x and z of n, while sign -1 negates y instead.
    canvas.GL.Normal(-sign * n[0], sign * n[1], -sign * n[2]);
    for (const float3d* p : {&A, &B, &C, &D}) canvas.Vertex(*p);
    canvas.GL.End();
  }
  if (canvas.Brush.Style != BrushStyle::Clear) {
    canvas.SetColor(canvas.Brush.Color, -1);
    canvas.GL.Begin(GLPrimitive::Quads);
    SendNormal(canvas, n);
    for (const float3d* p : {&A, &B, &C, &D}) canvas.Vertex(*p);
    canvas.GL.End();
  }
}

void DrawCellQuadShaded(TGLCanvas& canvas, int mode, const float3d& A, const float3d& B,
                        const float3d& C, const float3d& D, const arofcomplexM& pairs) {
  // Fewer than four pairs draw nothing in either mode.
  if (pairs.size() < 4) return;
  if (mode == 1) {
    DrawCellQuadTextured(canvas, A, B, C, D, pairs);
    return;
  }
  const float alpha = canvas.Alpha;
  // Smooth shading interpolates the corner colours across the quad. Flat shading is set again
  // afterwards for the routines that follow.
  canvas.GL.ShadeModel(true);
  SendQuad(canvas, A, B, C, D,
           [&](int k) { canvas.SetColor(static_cast<TColor>(std::nearbyint(pairs[k].re)), pairs[k].im); });
  canvas.GL.ShadeModel(false);
  canvas.Alpha = alpha;
}

void DrawCellQuadTextured(TGLCanvas& canvas, const float3d& A, const float3d& B, const float3d& C,
                          const float3d& D, const arofcomplexM& pairs) {
  if (pairs.size() < 4) return;
  const float alpha = canvas.Alpha;
  SendQuad(canvas, A, B, C, D, [&](int k) {
    canvas.SetColor(0xFFFFFF, pairs[k].im);
    canvas.GL.TexCoord1(pairs[k].re);
  });
  canvas.Alpha = alpha;
}

void DrawTexturedQuad(TGLCanvas& canvas, const aroffloat3dM& corners, const arofcomplexM& texCoords,
                      const arofdoubleM& normal, const CanvasBitmap* bitmap) {
  if (!bitmap || normal.size() < 3 || texCoords.size() < corners.size()) return;
  // The bitmap stays set as the brush bitmap after return, even when the brush is clear.
  canvas.Brush.Bitmap = bitmap;
  if (canvas.Brush.Style == BrushStyle::Clear) return;
  canvas.SetColor(canvas.Brush.Color, -1);
  canvas.BindBrushTexture();
  canvas.GL.Begin(GLPrimitive::Polygon);
  // Opaque white under modulate mode leaves texel colours unchanged.
  canvas.GL.Color(1, 1, 1, 1);
  SendNormal(canvas, normal);
  // The corners form one polygon of any size, each taking the texture pair of the same index.
  for (size_t i = 0; i < corners.size(); ++i) {
    canvas.GL.TexCoord2(texCoords[i].re, texCoords[i].im);
    canvas.Vertex(corners[i]);
  }
  canvas.GL.End();
  canvas.GL.Disable(GLCap::Texture2D);
}

}  // namespace pelvanor
