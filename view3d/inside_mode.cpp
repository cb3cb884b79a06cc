/*
 * Draws the Inside mode in two steps, planning then drawing. PlanInsideCells keeps cell centres
 * cached in View3DState and projects them to window depth each call. It sorts the cell numbers
 * into CellDrawOrder with DepthOrder, filters them and splits them into the opaque and translucent
 * lists. DrawInside sets the GL state and draws the opaque list with depth writes. It then enables
 * blending, turns depth writes off for the translucent list, and restores the state afterwards.
 * CellOf decodes cell numbers; CornerNode and CellCorners give each cell's geometry.
 */
#include "view3d/inside_mode.h"

#include <algorithm>
#include <cmath>

#include "view3d/depth_order.h"
#include "view3d/node_values.h"

namespace pelvanor {

namespace {

// The opacity at or above which a cell goes into the opaque pass.
constexpr double OpaqueOpacity = 0.95;

// Node offsets (da, db, dc) of cell corners C0..C7 in the corner order of DrawCellFaces.
constexpr int CornerOffset[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                    {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

struct CellIndex {
  int a, b, c;
};

// Inverts number = a ny nz + b nz + c: with ny = 3 and nz = 4, number 17 gives a = 1, b = 1, c =
// 1.
CellIndex CellOf(const CellCounts& n, int number) {
  return CellIndex{number / (n.ny * n.nz), (number / n.nz) % n.ny, number % n.nz};
}

const float3d& CornerNode(const arararoffloat3dM& nodes, const CellIndex& cell, int k) {
  return nodes[cell.a + CornerOffset[k][0]][cell.b + CornerOffset[k][1]][cell.c + CornerOffset[k][2]];
}

// The mean of the cell's eight corner nodes, in model space.
float3d CellCentreOf(const arararoffloat3dM& nodes, const CellIndex& cell) {
  float3d m;
  for (int k = 0; k < 8; ++k) {
    const float3d& p = CornerNode(nodes, cell, k);
    // Each coordinate is divided by 8 as it is added, giving the mean after eight corners.
    m.x += p.x / 8;
    m.y += p.y / 8;
    m.z += p.z / 8;
  }
  return m;
}

// The cell's corners in canvas space, shrunk towards the centre when the fraction is <= 0.95.
aroffloat3dM CellCorners(const SceneContext& ctx, const CellIndex& cell) {
  const auto& nodes = *ctx.Model.ModelNodes;
  aroffloat3dM corners(8);
  for (int k = 0; k < 8; ++k) corners[k] = CornerNode(nodes, cell, k);
  const float3d m = CellCentreOf(nodes, cell);
  const double f = ctx.State.CellSizeFraction;
  for (float3d& p : corners) {
    // A fraction above 0.95 leaves the corners exact; 0.5 moves each corner halfway to the centre.
    if (f <= 0.95) p = float3d{m.x + (p.x - m.x) * f, m.y + (p.y - m.y) * f, m.z + (p.z - m.z) * f, 0.0, 0};
    p = NodeToCanvas(ctx.Projection, p);
  }
  return corners;
}

bool PassesFilters(const SceneContext& ctx, const CellIndex& cell, double v) {
  const View3DState& s = ctx.State;
  const std::array<int, 3> cut = CutPlanes(ctx.Model);
  // The cut indices are lower bounds: cut[1] bounds a, cut[0] bounds b and cut[2] bounds c.
  if (s.CuttedByPlanes && (cell.a < cut[1] || cell.b < cut[0] || cell.c < cut[2])) return false;
  if (s.HideBlankCells && PlanCellBlanked(ctx.Model.BlankMask, cell.a, cell.b)) return false;
  // The half-space test compares the value with the layer's interpolated half-space value, not a
  // single constant.
  return !(s.HideHalfSpace && std::fabs(v - LayerHalfspaceValue(ctx.Model, cell.c, ctx.Cells.nz)) < 1e-5);
}

arofintM SceneFaces(const SceneFrame& frame) {
  return arofintM(frame.FaceOrder.begin(), frame.FaceOrder.end());
}

}  // namespace

double LayerHalfspaceValue(const View3DModel& model, int c, int nz) {
  const complexM tb = model.HalfspaceValues[model.ActiveParameter == 1 ? 1 : 0];
  if (nz <= 1) return tb.re;
  // Example: top 1, bottom 3, nz = 5 and c = 2 give 1 + 2 * 2 / 4 = 2.
  return tb.re + (tb.im - tb.re) * c / (nz - 1);
}

InsideCells PlanInsideCells(SceneContext& ctx) {
  const CellCounts& n = ctx.Cells;
  View3DState& s = ctx.State;
  const size_t count = size_t(n.nx) * n.ny * n.nz;
  // The centres are kept in model space, so that a resized window or refitted axes need no rebuild.
  if (s.CellCentres.size() != count) {
    s.CellCentres.resize(count);
    for (size_t number = 0; number < count; ++number)
      s.CellCentres[number] = CellCentreOf(*ctx.Model.ModelNodes, CellOf(n, static_cast<int>(number)));
  }
  aroffloat3dM gl(count);
  for (size_t i = 0; i < count; ++i) gl[i] = ModelToGLPoint(ctx.Projection, s.CellCentres[i]);
  ComputeWindowDepths(ctx.Canvas, gl);
  // The window depth is kept in each cached centre's value field.
  for (size_t i = 0; i < count; ++i) s.CellCentres[i].value = gl[i].value;
  DepthOrder(gl, s.CellDrawOrder);

  InsideCells cells;
  const int p = ctx.Model.ActiveParameter;
  for (int number : s.CellDrawOrder) {
    const CellIndex cell = CellOf(n, number);
    const double v = CellValueAt(ctx.Model, p, cell.a, cell.b, cell.c);
    if (!PassesFilters(ctx, cell, v)) continue;
    // With inside-smooth no cell is opaque, so every drawn cell goes through the second pass.
    if (!ctx.Frame.InsideSmooth && ValueOpacity(s, p, v) >= OpaqueOpacity)
      cells.Opaque.push_back(number);
    else
      cells.Translucent.push_back(number);
  }
  // The reversal makes the translucent pass run in the opposite order of CellDrawOrder, which the
  // opaque list keeps.
  std::reverse(cells.Translucent.begin(), cells.Translucent.end());
  return cells;
}

void DrawInside(SceneContext& ctx) {
  GLBackend& gl = ctx.Canvas.GL;
  TGLCanvas& canvas = ctx.Canvas;
  const bool smooth = ctx.Frame.InsideSmooth;
  // Only the non-smooth path turns blending off and front-face culling on for the opaque pass.
  if (!smooth) {
    gl.Disable(GLCap::PolygonOffsetFill);
    gl.PolygonOffset(0.5f, 1.0f);
    gl.Disable(GLCap::Blend);
    gl.Enable(GLCap::CullFace);
    gl.CullFace(true);
  }
  const InsideCells cells = PlanInsideCells(ctx);
  const arofintM faces = SceneFaces(ctx.Frame);
  const int p = ctx.Model.ActiveParameter;
  auto drawCell = [&](int number, bool farFirst) {
    const CellIndex cell = CellOf(ctx.Cells, number);
    const double v = CellValueAt(ctx.Model, p, cell.a, cell.b, cell.c);
    const aroffloat3dM corners = CellCorners(ctx, cell);
    // Alpha is restored after each cell, so one cell's opacity never leaks into the next.
    const float previous = canvas.Alpha;
    if (smooth) {
      arofcomplexM pairs(8);
      for (int k = 0; k < 8; ++k)
        pairs[k] = NodePair(ctx.Model, ctx.State, cell.a + CornerOffset[k][0], cell.b + CornerOffset[k][1],
                            cell.c + CornerOffset[k][2]);
      DrawCellFacesByValue(canvas, corners, pairs, faces);
    } else {
      canvas.Alpha = static_cast<float>(ValueOpacity(ctx.State, p, v));
      canvas.Brush.Color = ValueToColor(ctx.Colours, v);
      canvas.SetColor(canvas.Brush.Color, -1);
      // farFirst, used only in the translucent pass, draws the faces in reversed order.
      if (farFirst)
        DrawCellFacesReversed(canvas, corners, faces);
      else
        DrawCellFaces(canvas, corners, faces);
    }
    canvas.Alpha = previous;
  };
  for (int number : cells.Opaque) drawCell(number, false);
  gl.Enable(GLCap::Blend);
  // Translucent cells write no depth, so they cannot hide cells drawn after them.
  if (!smooth) gl.DepthMask(false);
  for (int number : cells.Translucent) drawCell(number, true);
  canvas.Pen.Style = PenStyle::Solid;
  // Depth writes and polygon offset fill are turned back on for whatever is drawn next.
  if (!smooth) {
    gl.DepthMask(true);
    gl.Enable(GLCap::PolygonOffsetFill);
    gl.PolygonOffset(0.5f, 1.0f);
  }
}

}  // namespace pelvanor
