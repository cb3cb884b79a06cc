/*
 * Draws the "Multi-slide" and "Isosurface" modes. PlanMultiSlide picks the slice axis from the
 * projected areas of opposite model faces (MultiSlideDirection, then ChooseSliceDirection). It
 * orders the slice and in-plane indices by the window depth of corner nodes. DrawMultiSlide walks
 * planes × first × second and sends each quad that is not blanked through DrawPlaneQuad.
 * DrawIsosurfaceMode rebuilds the polygon lists when one is missing, splits the polygons into
 * triangles that SendFacingPolygon turns toward the viewer, and with VolumeRender adds the smooth
 * textured slices.
 */
#include "view3d/slice_modes.h"

#include <algorithm>

#include "view3d/block_modes.h"
#include "view3d/depth_order.h"
#include "view3d/isosurface_builder.h"
#include "view3d/section_colours.h"

namespace pelvanor {

namespace {

// Projects node [i][j][k] into GL space and then to its window depth; PlanMultiSlide compares
// these depths to tell which end of an axis lies farther away.
double WindowDepthOfNode(const SceneContext& ctx, int i, int j, int k) {
  return WindowDepthOf(ctx.Projection, ModelToGLPoint(ctx.Projection, (*ctx.Model.ModelNodes)[i][j][k]));
}

// The larger screen area of the two opposite model faces normal to axis (0 x, 1 y, 2 z).
double FacePairArea(const SceneContext& ctx, int axis) {
  const int n[3] = {ctx.Cells.nx, ctx.Cells.ny, ctx.Cells.nz};
  // The two in-plane axes; corners (0,0), (1,0), (1,1), (0,1) of the face.
  const int u = axis == 0 ? 1 : 0, w = axis == 2 ? 1 : 2;
  // For axis 2, u = 0 and w = 1, so corner c = 2 indexes node [nx][ny][side]; the ring goes round
  // the face, so the quad never crosses itself.
  static constexpr int ring[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  double area = 0.0;
  for (int side : {0, n[axis]}) {
    float3d p[4];
    for (int c = 0; c < 4; ++c) {
      int idx[3];
      idx[axis] = side;
      idx[u] = ring[c][0] * n[u];
      idx[w] = ring[c][1] * n[w];
      WindowPointOf(ctx.Projection,
                    ModelToGLPoint(ctx.Projection, (*ctx.Model.ModelNodes)[idx[0]][idx[1]][idx[2]]), p[c]);
    }
    area = std::max(area, QuadScreenArea(p[0], p[1], p[2], p[3]));
  }
  return area;
}

// Indices 0..count-1 ascending, or count-1..0.
arofintM Run(int count, bool ascending) {
  // Run(3, false) gives 2, 1, 0; a count of 0 gives an empty run.
  arofintM r(count);
  for (int i = 0; i < count; ++i) r[i] = ascending ? i : count - 1 - i;
  return r;
}

}  // namespace

int ChooseSliceDirection(double xy, double xz, double yz, int fallback) {
  if (xy >= xz && xy >= yz) return 2;
  if (xz >= xy && xz >= yz) return 0;
  if (yz >= xy && yz >= xz) return 1;
  return fallback;
}

int MultiSlideDirection(const SceneContext& ctx) {
  if (!ctx.State.MultiSlideAutomatic) return 0;
  // FacePairArea(2) is the XY face pair, (1) the XZ pair and (0) the YZ pair, so the result names
  // the plane kind parallel to the face pair that looks largest on screen.
  return ChooseSliceDirection(FacePairArea(ctx, 2), FacePairArea(ctx, 1), FacePairArea(ctx, 0),
                              ctx.Frame.SliceDirection);
}

SlicePlan PlanMultiSlide(const SceneContext& ctx, bool smooth) {
  SlicePlan plan;
  plan.Direction = MultiSlideDirection(ctx);
  const CellCounts& n = ctx.Cells;
  const double origin = WindowDepthOfNode(ctx, 0, 0, 0);
  // An axis runs descending when its far corner node has a strictly larger window depth than node
  // [0][0][0]; equal depths or NaN give ascending. Example: depth 0.7 at [nx][0][0] against 0.4 at
  // the origin makes x run nx-1 .. 0.
  const bool xAscending = !(WindowDepthOfNode(ctx, n.nx, 0, 0) > origin);
  const bool yAscending = !(WindowDepthOfNode(ctx, 0, n.ny, 0) > origin);
  const bool zAscending = !(WindowDepthOfNode(ctx, 0, 0, n.nz) > origin);
  int count = 0;
  bool ascending = true;
  // Kind 0 (XZ) slices at y nodes, so its count is ny and its in-plane axes are x then z; the
  // other kinds follow the same pattern.
  switch (plan.Direction) {
    case 0:
      count = n.ny, ascending = yAscending, plan.FirstAscending = xAscending,
      plan.SecondAscending = zAscending;
      break;
    case 1:
      count = n.nx, ascending = xAscending, plan.FirstAscending = yAscending,
      plan.SecondAscending = zAscending;
      break;
    default:
      count = n.nz, ascending = zAscending, plan.FirstAscending = xAscending,
      plan.SecondAscending = yAscending;
  }
  // With ny = 4 and kind 0, smooth gives the five node planes 0..4 and plain gives the four rows
  // 0..3, each in the order picked above.
  plan.Planes = Run(smooth ? count + 1 : count, ascending);
  return plan;
}

void DrawMultiSlide(SceneContext& ctx, bool smooth) {
  const SlicePlan plan = PlanMultiSlide(ctx, smooth);
  const int kind = plan.Direction;
  const CellCounts& n = ctx.Cells;
  // The quads' orientation follows the slices' own traversal.
  SceneContext slices = ctx;
  // The direction is read from the plan's own order; a plan with fewer than two planes counts as
  // ascending.
  const bool sliceAscending = plan.Planes.size() < 2 || plan.Planes[0] < plan.Planes[1];
  // Only the first sign component of the drawn plane kind changes, and it changes on the copy
  // slices that all quads are drawn with.
  if (kind == 0) slices.Frame.XZSign[0] = sliceAscending ? -1.0 : 1.0;
  if (kind == 1) slices.Frame.YZSign[0] = sliceAscending ? 1.0 : -1.0;
  if (kind == 2) slices.Frame.XYSign[0] = sliceAscending ? -1.0 : 1.0;
  // These counts match PlanMultiSlide's in-plane axes: first is y for YZ and x otherwise; second
  // is y for XY and z otherwise.
  const int firstCount = kind == 1 ? n.ny : n.nx;
  const int secondCount = kind == 2 ? n.ny : n.nz;
  const arofintM first = Run(firstCount, plan.FirstAscending),
                 second = Run(secondCount, plan.SecondAscending);
  // The slices lie over each other through the whole model: each takes its share of the opacity.
  const int layers = static_cast<int>(plan.Planes.size());
  SetMeshPen(slices);
  for (int s : plan.Planes)
    for (int a : first)
      for (int b : second) {
        if (PlaneQuadBlanked(slices, kind, a, b, s)) continue;
        // s always takes the position of the slice axis in the node triple: y for XZ, x for YZ and
        // z for XY.
        if (kind == 0)
          DrawPlaneQuad(slices, 0, a, s, b, a, s, b, layers, smooth);
        else if (kind == 1)
          DrawPlaneQuad(slices, 1, s, a, b, s, a, b, layers, smooth);
        else
          DrawPlaneQuad(slices, 2, a, b, s, a, b, s, layers, smooth);
      }
  ctx.Canvas.Pen.Style = PenStyle::Solid;
}

void SendFacingPolygon(TGLCanvas& canvas, const aroffloat3dM& corners, GLPrimitive primitive) {
  aroffloat3dM window;
  ProjectPointsToWindow(canvas, corners, window);
  // The winding is judged on the first three projected corners only.
  const bool front = IsCounterClockwise(window[0], window[1], window[2]);
  const double a[3] = {corners[0].x, corners[0].y, corners[0].z}, b[3] = {corners[1].x, corners[1].y, corners[1].z},
               c[3] = {corners[2].x, corners[2].y, corners[2].z};
  arofdoubleM normal;
  TriangleNormal(normal, a, b, c);
  // The normal is negated for a counter-clockwise polygon and kept for a clockwise one, which is
  // then sent reversed. Both branches therefore send a counter-clockwise window order.
  if (front)
    for (double& v : normal) v = -v;
  GLBackend& out = canvas.GL;
  out.Begin(primitive);
  out.Normal(normal[0], normal[1], normal[2]);
  if (front)
    for (auto p = corners.begin(); p != corners.end(); ++p) out.Vertex(p->x, p->y, p->z);
  else
    for (auto p = corners.rbegin(); p != corners.rend(); ++p) out.Vertex(p->x, p->y, p->z);
  out.End();
}

void DrawIsoTriangle(SceneContext& ctx, const point4d& P0, const point4d& P1, const point4d& P2) {
  aroffloat3dM gl(3);
  const point4d* p[3] = {&P0, &P1, &P2};
  // Each point4d becomes a float3d with its last two fields zero before it goes to GL space.
  for (int c = 0; c < 3; ++c)
    gl[c] = ModelToGLPoint(ctx.Projection, float3d{p[c]->x, p[c]->y, p[c]->z, 0.0, 0});
  SendFacingPolygon(ctx.Canvas, gl, GLPrimitive::Triangles);
}

void DrawLitQuads(TGLCanvas& canvas, const SceneProjection& proj, const std::vector<std::array<float3d, 4>>& quads,
                  TColor colour) {
  canvas.GL.SetLights(proj.Viewport[2] / 2.0, -proj.CanvasHeight / 2.0, -1000.0, 0.05f);
  canvas.SetColor(colour, 1.0);
  for (const auto& quad : quads) {
    aroffloat3dM gl;
    // The four nodes of a quad are converted in order and sent as one Quads primitive.
    for (const float3d& node : quad) gl.push_back(ModelToGLPoint(proj, node));
    SendFacingPolygon(canvas, gl, GLPrimitive::Quads);
  }
}

void DrawIsosurfaceMode(SceneContext& ctx) {
  View3DState& state = ctx.State;
  TGLCanvas& canvas = ctx.Canvas;
  bool emptyList = false;
  // A single enabled surface with an empty polygon list is enough to call BuildIsosurfaces.
  for (int i = 0; i < 3; ++i)
    emptyList = emptyList || (state.IsosurfaceEnabled[i] && state.IsosurfacePolygons[i].empty());
  if (emptyList) BuildIsosurfaces(state, ctx.Model);
  canvas.Brush.Style = BrushStyle::Solid;
  for (int i = 0; i < 3; ++i) {
    if (!state.IsosurfaceEnabled[i]) continue;
    canvas.Brush.Color = ValueToColor(ctx.Colours, state.IsosurfaceValues[i]);
    canvas.SetColor(canvas.Brush.Color, -1);
    for (const artpoint3d& polygon : state.IsosurfacePolygons[i]) {
      // Corners are fanned out: a five-corner polygon gives (0,1,2), (2,3,0) and (0,3,4); polygons
      // with fewer than three corners are skipped.
      if (polygon.size() < 3) continue;
      DrawIsoTriangle(ctx, polygon[0], polygon[1], polygon[2]);
      if (polygon.size() >= 4) DrawIsoTriangle(ctx, polygon[2], polygon[3], polygon[0]);
      for (size_t k = 4; k < polygon.size(); ++k)
        DrawIsoTriangle(ctx, polygon[0], polygon[k - 1], polygon[k]);
    }
  }
  if (!state.VolumeRender) return;
  canvas.EndBlending();
  // The blending is restarted with an opacity of at least 1 before the fog slices are drawn with
  // the palette texture.
  canvas.BeginBlending(std::max(state.DefaultOpacity, 1));
  canvas.Brush.Bitmap = &state.PaletteBitmap;
  canvas.BindBrushTexture();
  DrawMultiSlide(ctx, true);
}

}  // namespace pelvanor
