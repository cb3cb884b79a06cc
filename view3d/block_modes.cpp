/*
 * Draws cut planes of the model mesh as quads, each built by DrawPlaneQuad from projected mesh
 * nodes and coloured per cell or smoothly per node. DrawPieCut walks the faces of the block beyond
 * the three clamped cut nodes; DrawCrossPlanes splits the three full cut planes into twelve
 * quarters, orders them by window depth through CrossPlanePanelOrder and draws each quarter's
 * cells with opacity. Both set the pen from the mesh setting first and leave it solid.
 */
#include "view3d/block_modes.h"

#include <algorithm>
#include <utility>

#include "view3d/depth_order.h"
#include "view3d/node_values.h"

namespace pelvanor {

namespace {

// Keys index the 19 key points built in CrossPlanePanelOrder: the quarter's outer corner, the two
// cut-line ends on its edges, and the centre point 18.
struct Panel {
  int Kind;             // 0 XZ, 2 XY, 1 YZ
  bool FirstHigh;       // first in-plane index >= its cut (else below)
  bool SecondHigh;      // second in-plane index >= its cut
  std::array<int, 4> Keys;
};

// The twelve quarter panels: plane, quarter and the key points that give their depth.
constexpr Panel Panels[12] = {
    {0, false, false, {0, 13, 18, 12}}, {0, true, false, {13, 1, 14, 18}},
    {0, true, true, {18, 14, 2, 15}},   {0, false, true, {18, 15, 3, 12}},
    {2, false, false, {4, 12, 18, 16}}, {2, true, false, {16, 18, 7, 14}},
    {2, true, true, {18, 14, 6, 17}},   {2, false, true, {18, 17, 5, 12}},
    {1, false, false, {8, 13, 16, 18}}, {1, true, false, {13, 9, 18, 17}},
    {1, true, true, {18, 17, 10, 15}},  {1, false, true, {18, 15, 11, 16}}};

// The cut node indices along x, y and z, within the model.
struct CutNodes {
  int cx, cy, cz;
};
CutNodes ClampedCuts(const SceneContext& ctx) {
  const std::array<int, 3> cut = CutPlanes(ctx.Model);
  // CutPlanes gives the y cut in entry 0 and the x cut in entry 1; after clamping a cut may still
  // equal n, the far node.
  return {std::clamp(cut[1], 0, ctx.Cells.nx), std::clamp(cut[0], 0, ctx.Cells.ny), std::clamp(cut[2], 0, ctx.Cells.nz)};
}

}  // namespace

bool PlaneQuadBlanked(const SceneContext& ctx, int kind, int a, int b, int s) {
  // Without the option or a non-empty mask every quad is drawn.
  if (!ctx.State.HideBlankCells || !ctx.Model.BlankMask || ctx.Model.BlankMask->empty()) return false;
  const ararofboolM* mask = ctx.Model.BlankMask;
  // An XZ quad spans x node columns a and a + 1 at y node s, so both columns must be blanked; YZ
  // does the same along y, and XY asks for the plan cell.
  if (kind == 0) return NodeColumnBlanked(mask, a, s) && NodeColumnBlanked(mask, a + 1, s);
  if (kind == 1) return NodeColumnBlanked(mask, s, a) && NodeColumnBlanked(mask, s, a + 1);
  return PlanCellBlanked(mask, a, b);
}

double PlaneSign(const SceneFrame& f, int kind) {
  return kind == 0 ? f.XZSign[0] : kind == 1 ? f.YZSign[0] : f.XYSign[0];
}

void SetMeshPen(SceneContext& ctx) {
  if (ctx.Colours.DisplayModelMesh) {
    ctx.Canvas.Pen.Style = PenStyle::Solid;
    ctx.Canvas.Pen.Color = ctx.Colours.MeshColor;
  } else {
    ctx.Canvas.Pen.Style = PenStyle::Clear;
  }
}

void DrawPlaneQuad(SceneContext& ctx, int kind, int i, int j, int k, int ci, int cj, int ck, int opacityLayers,
                   bool smooth) {
  const auto& nodes = *ctx.Model.ModelNodes;
  float3d p[4];
  for (int c = 0; c < 4; ++c) {
    int ni, nj, nk;
    QuadCorner(kind, i, j, k, c, ni, nj, nk);
    p[c] = NodeToCanvas(ctx.Projection, nodes[ni][nj][nk]);
  }
  TGLCanvas& canvas = ctx.Canvas;
  // The smooth path returns before ci, cj, ck are read; only the flat path uses the cell indices.
  if (smooth) {
    arofcomplexM pairs;
    FaceCornerPairs(ctx.Model, ctx.State, i, j, k, pairs, kind);
    for (complexM& pair : pairs) pair.im = LayerOpacity(pair.im, opacityLayers);
    DrawCellQuadShaded(canvas, 1, p[0], p[1], p[2], p[3], pairs);
    return;
  }
  const double v = CellValueAt(ctx.Model, ctx.Model.ActiveParameter, ci, cj, ck);
  canvas.Brush.Color = ValueToColor(ctx.Colours, v);
  // The canvas alpha is saved and restored so one cell's opacity never carries over to the next
  // quad.
  const float previous = canvas.Alpha;
  if (opacityLayers > 0)
    canvas.Alpha = static_cast<float>(LayerOpacity(ValueOpacity(ctx.State, ctx.Model.ActiveParameter, v), opacityLayers));
  DrawCellQuad(canvas, p[0], p[1], p[2], p[3], PlaneSign(ctx.Frame, kind));
  canvas.Alpha = previous;
}

void DrawPieCut(SceneContext& ctx) {
  const int nx = ctx.Cells.nx, ny = ctx.Cells.ny, nz = ctx.Cells.nz;
  const auto [cx, cy, cz] = ClampedCuts(ctx);
  SetMeshPen(ctx);
  // Each face runs from the cut to the far end; for example nx = 10 and cx = 4 give x cells 4 to
  // 9.
  for (int j : {cy, ny})
    for (int i = cx; i < nx; ++i)
      for (int k = cz; k < nz; ++k) DrawPlaneQuad(ctx, 0, i, j, k, i, j, k, 0, ctx.State.SmoothColors);
  for (int k : {cz, nz})
    for (int i = cx; i < nx; ++i)
      for (int j = cy; j < ny; ++j) DrawPlaneQuad(ctx, 2, i, j, k, i, j, k, 0, ctx.State.SmoothColors);
  for (int i : {cx, nx})
    for (int j = cy; j < ny; ++j)
      for (int k = cz; k < nz; ++k) DrawPlaneQuad(ctx, 1, i, j, k, i, j, k, 0, ctx.State.SmoothColors);
  ctx.Canvas.Pen.Style = PenStyle::Solid;
}

std::array<int, 12> CrossPlanePanelOrder(const SceneContext& ctx) {
  const int nx = ctx.Cells.nx, ny = ctx.Cells.ny, nz = ctx.Cells.nz;
  const auto [cx, cy, cz] = ClampedCuts(ctx);
  const int key[19][3] = {{0, cy, 0},   {nx, cy, 0},  {nx, cy, nz}, {0, cy, nz}, {0, 0, cz},
                          {0, ny, cz},  {nx, ny, cz}, {nx, 0, cz},  {cx, 0, 0},  {cx, ny, 0},
                          {cx, ny, nz}, {cx, 0, nz},  {0, cy, cz},  {cx, cy, 0}, {nx, cy, cz},
                          {cx, cy, nz}, {cx, 0, cz},  {cx, ny, cz}, {cx, cy, cz}};
  const auto& nodes = *ctx.Model.ModelNodes;
  aroffloat3dM gl(19), window;
  for (int p = 0; p < 19; ++p)
    gl[p] = ModelToGLPoint(ctx.Projection, nodes[key[p][0]][key[p][1]][key[p][2]]);
  ProjectPointsToWindow(ctx.Canvas, gl, window);
  std::array<double, 12> depth;
  std::array<int, 12> order;
  for (int q = 0; q < 12; ++q) {
    // A panel's depth is the smallest window z of its four key points.
    depth[q] = 1e30;
    for (int p : Panels[q].Keys) depth[q] = std::min(depth[q], window[p].z);
    order[q] = q;
  }
  // Adjacent entries swap only on strictly greater depth, so equal depths keep panel order.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int i = 0; i + 1 < 12; ++i)
      if (depth[order[i]] > depth[order[i + 1]]) {
        std::swap(order[i], order[i + 1]);
        swapped = true;
      }
  }
  return order;
}

void DrawCrossPlanes(SceneContext& ctx) {
  const int nx = ctx.Cells.nx, ny = ctx.Cells.ny, nz = ctx.Cells.nz;
  const auto [cx, cy, cz] = ClampedCuts(ctx);
  const std::array<int, 12> order = CrossPlanePanelOrder(ctx);
  SetMeshPen(ctx);
  // Walking the order backwards draws first the panel whose smallest depth is largest.
  for (int o = 11; o >= 0; --o) {
    const Panel& panel = Panels[order[o]];
    // In-plane index ranges and cuts: XZ (i, k), XY (i, j), YZ (j, k).
    const int n1 = panel.Kind == 1 ? ny : nx;
    const int n2 = panel.Kind == 2 ? ny : nz;
    const int cut1 = panel.Kind == 1 ? cy : cx;
    const int cut2 = panel.Kind == 2 ? cy : cz;
    for (int a = 0; a < n1; ++a) {
      // Only cells on the panel's side of each cut belong to this quarter.
      if ((a >= cut1) != panel.FirstHigh) continue;
      for (int b = 0; b < n2; ++b) {
        if ((b >= cut2) != panel.SecondHigh) continue;
        // s is the y cut for XZ and the x cut for YZ; the XY branch does not read it.
        if (PlaneQuadBlanked(ctx, panel.Kind, a, b, panel.Kind == 0 ? cy : cx)) continue;
        if (panel.Kind == 0)
          DrawPlaneQuad(ctx, 0, a, cy, b, a, std::min(cy, ny - 1), b, 1, ctx.State.SmoothColors);
        else if (panel.Kind == 2)
          DrawPlaneQuad(ctx, 2, a, b, cz, a, b, std::min(cz, nz - 1), 1, ctx.State.SmoothColors);
        else
          DrawPlaneQuad(ctx, 1, cx, a, b, std::min(cx, nx - 1), a, b, 1, ctx.State.SmoothColors);
      }
    }
  }
  ctx.Canvas.Pen.Style = PenStyle::Solid;
}

}  // namespace pelvanor
