#pragma once
// The OpenGL canvas of the 3D view: pen, brush, alpha, blending, a texture cache, the vertex
// rule (canvas (x, y, z) goes to OpenGL as (x, -y, -z)) and the drawing routines of the scene:
// window projection, face normals, boxes, cell faces, quads, textured strips and pictures.
// Canvas coordinates: x to the right, y downwards, z into the screen, in pixels. Every routine
// issues its calls into the canvas's backend; GUI thread only, with the context current.

#include <cstdint>
#include <vector>

#include "numerics/arrays.h"
#include "numerics/palettes.h"
#include "view3d/canvas_bitmap.h"
#include "view3d/gl_backend.h"
#include "view3d/scene_projection.h"

namespace pelvanor {

enum class PenStyle { Clear, Solid, Dash, Dot };
enum class BrushStyle { Clear, Solid };

struct CanvasPen {
  TColor Color = 0;
  PenStyle Style = PenStyle::Solid;
  int Width = 1;
};

struct CanvasBrush {
  TColor Color = 0xFFFFFF;
  BrushStyle Style = BrushStyle::Solid;
  const CanvasBitmap* Bitmap = nullptr;  // not owned; must outlive its use as a texture
};

inline constexpr int TextureCacheLimit = 50;
// Longest side of a bitmap the canvas uploads as a texture; bigger pictures are drawn untextured.
inline constexpr int MaxTextureSide = 4096;

class TGLCanvas {
 public:
  explicit TGLCanvas(GLBackend& gl) : GL(gl) {}

  GLBackend& GL;
  CanvasPen Pen;
  CanvasBrush Brush;
  float Alpha = 1.0f;
  // Ask for a multisampled context; cleared when the context has none.
  bool MultiSample = false;
  // Colour key of the next texture upload (-1 = none): pixels of exactly that colour get alpha 0.
  TColor TextureTransparentColor = -1;
  // The projection of the frame being drawn; set before the drawing routines run.
  const SceneProjection* Projection = nullptr;

  // glColor of a TColor with the alpha (negative = the canvas Alpha).
  void SetColor(TColor colour, double alpha);
  // A canvas-space vertex, sent as (x, -y, -z).
  void Vertex(double x, double y, double z) { GL.Vertex(x, -y, -z); }
  void Vertex(const float3d& p) { Vertex(p.x, p.y, p.z); }
  // An integer normal, sent as (nx, ny, -nz).
  void NormalInt(int nx, int ny, int nz) { GL.Normal(nx, ny, -nz); }
  // Pen colour, style as a line stipple and width.
  void ApplyPen();
  // Transparency t > 0 switches blending on; Alpha becomes (100 - t) / 100 for any t.
  void BeginBlending(int transparency);
  // Alpha 1 and blending off.
  void EndBlending();
  // Binds the brush bitmap through the cache (1D when one pixel high). False, and nothing
  // bound, when there is no bitmap or the cache is full.
  bool BindBrushTexture();
  // Switches 1D and 2D texturing off.
  void EndTexture();
  // Forgets (and deletes) every cached texture.
  void ClearTextureCache();
  int CachedTextureCount() const { return static_cast<int>(Cache.size()); }

 private:
  struct CachedTexture {
    uint64_t Id;
    unsigned Name;
    bool OneD;
  };
  std::vector<CachedTexture> Cache;
};

// Stores each point's window depth (with the canvas's projection) in its value field.
void ComputeWindowDepths(TGLCanvas& canvas, aroffloat3dM& points);
// out[i] = (window x, canvas height - window y, window depth) of OpenGL-space point i.
void ProjectPointsToWindow(TGLCanvas& canvas, const aroffloat3dM& points, aroffloat3dM& out);

// c = (A - B) x (C - B) in canvas space; n = (-c.x, c.y, c.z) / |c|, the OpenGL-space normal of
// the points as drawn. A degenerate triangle gives (0, 0, 1).
void FaceNormal(const float3d& A, const float3d& B, const float3d& C, arofdoubleM& n);
// (FaceNormal(A, B, C) + FaceNormal(C, D, A)) / 2, not renormalised.
void QuadNormal(const float3d& A, const float3d& B, const float3d& C, const float3d& D, arofdoubleM& n);

// An axis-parallel box in integer canvas coordinates (bounds in either order): faces with the
// brush unless clear, outlines with the pen unless clear. Culling is on while it draws.
void DrawGLBox(TGLCanvas& canvas, int left, int right, int top, int bottom, int z0, int z1);

// The listed faces (0..5, others skipped) of a hexahedral cell of 8 corners (P0..P3 one ring,
// P4..P7 the other, Pk+4 joined to Pk), in list order, as one GL_QUADS batch; colour set by the
// caller. Face corners: 0 P0 P1 P5 P4, 1 P0 P4 P7 P3, 2 P2 P3 P7 P6, 3 P1 P2 P6 P5,
// 4 P0 P3 P2 P1, 5 P4 P5 P6 P7.
void DrawCellFaces(TGLCanvas& canvas, const aroffloat3dM& corners, const arofintM& faces);
// The same from the last list entry to the first.
void DrawCellFacesReversed(TGLCanvas& canvas, const aroffloat3dM& corners, const arofintM& faces);
// The faces of list entries 3, 2, 1, 0 with white corners of alpha pairs[corner].im and 1D
// texture coordinate pairs[corner].re. Fewer than four entries draw nothing.
void DrawCellFacesByValue(TGLCanvas& canvas, const aroffloat3dM& corners, const arofcomplexM& pairs,
                          const arofintM& faces);
// One textured segment p1 p2 p3 p4 of a strip (see the texture coordinates in the source);
// count >= 2 and divisor != 0, else nothing is drawn.
void DrawTexturedStrip(TGLCanvas& canvas, const float3d& p1, const float3d& p2, const float3d& p3,
                       const float3d& p4, const arofdoubleM& normal, int count, int index, int divisor);
// A quad A B C D: outline with the pen (normal scaled by sign) unless the pen is clear, fill with
// the brush colour and canvas alpha unless the brush is clear.
void DrawCellQuad(TGLCanvas& canvas, const float3d& A, const float3d& B, const float3d& C,
                  const float3d& D, double sign);
// Mode 1: DrawCellQuadTextured. Other modes: per-corner TColor Round(pairs[k].re) with alpha
// pairs[k].im, smooth shading, then flat shading again.
void DrawCellQuadShaded(TGLCanvas& canvas, int mode, const float3d& A, const float3d& B,
                        const float3d& C, const float3d& D, const arofcomplexM& pairs);
// White corners with alpha pairs[k].im and 1D texture coordinate pairs[k].re.
void DrawCellQuadTextured(TGLCanvas& canvas, const float3d& A, const float3d& B, const float3d& C,
                          const float3d& D, const arofcomplexM& pairs);
// A polygon textured with the bitmap (texCoords re = s, im = t). No bitmap: no call at all.
void DrawTexturedQuad(TGLCanvas& canvas, const aroffloat3dM& corners, const arofcomplexM& texCoords,
                      const arofdoubleM& normal, const CanvasBitmap* bitmap);

}  // namespace pelvanor
