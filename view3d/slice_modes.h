#pragma once
// The "Multi-slide" display mode (parallel translucent slices through the model, drawn far to
// near, facing the viewer when automatic) and the "Isosurface" mode (up to three lit surfaces in
// the colours of their values, optionally wrapped in the volume fog: the slices drawn smooth with
// the palette texture).

#include "numerics/arrays.h"
#include "view3d/scene.h"

namespace pelvanor {

// The slices of one "Multi-slide" drawing.
struct SlicePlan {
  int Direction = 0;  // plane kind: 0 XZ (slices at y nodes), 1 YZ (x nodes), 2 XY (z nodes)
  arofintM Planes;    // node indices of the slices, farthest first
  // In-plane traversal, ascending or not: XZ (x, z), YZ (y, z), XY (x, y).
  bool FirstAscending = true, SecondAscending = true;
};

// The plane kind whose face pair has the largest screen area: 2 XY when xy is at least xz and yz,
// else 0 XZ when xz is at least both others, else 1 YZ when yz is; fallback when none holds (an
// area that does not compare, NaN).
int ChooseSliceDirection(double xy, double xz, double yz, int fallback);

// The slice direction: XZ when MultiSlideAutomatic is off; otherwise the kind of the opposite
// face pair with the largest screen area (ties: XY, then XZ), or the scene's default slice
// direction when the areas do not compare.
int MultiSlideDirection(const SceneContext& ctx);

// The slices: smooth ones at node planes 0..n, plain ones at the cell rows 0..n-1 (each at its
// lower node plane); along each axis descending when its far-end corner node lies strictly
// deeper than node [0][0][0], else ascending.
SlicePlan PlanMultiSlide(const SceneContext& ctx, bool smooth);

// Draws the slices; smooth (SmoothColors, or forced by the fog) with per-corner palette
// coordinates and opacities, plain in the cell colours with each cell's opacity. Quads whose plan
// columns are all blanked are skipped while HideBlankCells is set.
void DrawMultiSlide(SceneContext& ctx, bool smooth);

// Sends triangle P0, P1, P2 (model coordinates) in OpenGL space: when its projected window points
// run counter-clockwise (IsCounterClockwise of ProjectPointsToWindow) as P0, P1, P2 with the
// negated TriangleNormal, otherwise as P2, P1, P0 with the normal as computed.
void DrawIsoTriangle(SceneContext& ctx, const point4d& P0, const point4d& P1, const point4d& P2);

// Sends the flat polygon of OpenGL-space corners as primitive by the rule above, decided on its
// first three corners: counter-clockwise in the window, in order with the negated normal,
// otherwise in reverse order with the normal as computed. canvas.Projection must be set.
void SendFacingPolygon(TGLCanvas& canvas, const aroffloat3dM& corners, GLPrimitive primitive);

// Quadrilaterals of model nodes (x, y, z down), filled in colour and lit by one light at the
// canvas centre and z = -1000 (shininess 0.05; the second light off), each sent by
// SendFacingPolygon. canvas.Projection must be proj.
void DrawLitQuads(TGLCanvas& canvas, const SceneProjection& proj, const std::vector<std::array<float3d, 4>>& quads,
                  TColor colour);

// "Isosurface": each enabled surface in SectionValueColor of its value, every polygon split into
// triangles (0, 1, 2), (2, 3, 0) and, beyond four corners, a fan from corner 0; then, with
// VolumeRender, the fog: blending restarted with Max(DefaultOpacity, 1), the palette bound and the
// slices drawn smooth.
void DrawIsosurfaceMode(SceneContext& ctx);

}  // namespace pelvanor
