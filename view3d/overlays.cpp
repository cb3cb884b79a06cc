/*
 * Draws the 3D scene's marks on the GL canvas in pixel space. Stations become cubes coloured by
 * StationColour, and Euler solutions become smaller cubes coloured from one of two palettes by the
 * sign of their value. The section plane gets a thick black outline, and the boundaries between
 * cell groups are traced on the model's outer faces. Every model point goes through PixelOf, which
 * rounds each projected coordinate to a whole pixel. StartMarks and EndMarks bracket each batch of
 * cubes, switching the 1D texture off and back on. The frame and boundary geometry comes from
 * functions that build lists without drawing.
 */
#include "view3d/overlays.h"

#include <algorithm>
#include <cmath>

#include "model/model_planes.h"
#include "numerics/number_text.h"
#include "view3d/section_colours.h"

namespace pelvanor {

namespace {

constexpr TColor Black = 0x000000;
constexpr TColor Red = 0x0000FF;

// The chart's whole-pixel canvas position of a model point.
void PixelOf(const SceneProjection& proj, double x, double y, double z, int& X, int& Y, int& Z) {
  // The axes cross: model x goes through B to canvas X, model z through L to canvas Y, and model y
  // through D to canvas Z.
  X = static_cast<int>(std::nearbyint(proj.B(x)));
  Y = static_cast<int>(std::nearbyint(proj.L(z)));
  Z = static_cast<int>(std::nearbyint(proj.D(y)));
}

void DrawPixelLine(TGLCanvas& canvas, const float3d& a, const float3d& b) {
  int ax, ay, az, bx, by, bz;
  PixelOf(*canvas.Projection, a.x, a.y, a.z, ax, ay, az);
  PixelOf(*canvas.Projection, b.x, b.y, b.z, bx, by, bz);
  canvas.GL.Begin(GLPrimitive::Lines);
  canvas.Vertex(ax, ay, az);
  canvas.Vertex(bx, by, bz);
  canvas.GL.End();
}

// A cube of 2 half pixels around a model point, culling back faces.
void DrawMarkCube(SceneContext& ctx, double x, double y, double z, int half) {
  int X, Y, Z;
  PixelOf(ctx.Projection, x, y, z, X, Y, Z);
  ctx.Canvas.GL.CullFace(false);
  // With half 2 the cube is 4 pixels wide, with half 1 it is 2.
  DrawGLBox(ctx.Canvas, X - half, X + half, Y - half, Y + half, Z - half, Z + half);
}

// Brush solid without bitmap, pen clear of width 1, no 1D texture: the state the marks start from.
void StartMarks(TGLCanvas& canvas) {
  canvas.GL.Disable(GLCap::Texture1D);
  canvas.Brush.Bitmap = nullptr;
  canvas.Brush.Style = BrushStyle::Solid;
  canvas.Brush.Color = Black;
  canvas.Pen = CanvasPen{Black, PenStyle::Clear, 1};
}

void EndMarks(TGLCanvas& canvas) {
  canvas.Pen.Style = PenStyle::Solid;
  canvas.Pen.Width = 1;
  canvas.GL.Enable(GLCap::Texture1D);
}

void DrawStations(SceneContext& ctx, const View3DOverlays& overlays) {
  TGLCanvas& canvas = ctx.Canvas;
  StartMarks(canvas);
  for (const StationMark& s : overlays.Stations) {
    if (s.z == MissingValue) continue;  // a station without a height has no place in the box
    canvas.Brush.Color = StationColour(s, ctx.State.ShowStationsColored, overlays.DataViewKind, ctx.Colours);
    DrawMarkCube(ctx, s.x, s.y, s.z - 0.1, 2);
  }
  EndMarks(canvas);
}

void DrawEulerSolutions(SceneContext& ctx, const View3DOverlays& overlays) {
  // Euler and EulerSolutions are checked by DrawSceneMarks before this is called.
  if (!overlays.PaletteWhiteGreenBlue || !overlays.PaletteWhiteYellowRed || !overlays.EulerValueMax) return;
  TGLCanvas& canvas = ctx.Canvas;
  StartMarks(canvas);
  // The threshold is parsed from the edit's text at every drawing.
  const double threshold = ParseNumber(overlays.Euler->ErrorThresholdText);
  for (const arofdoubleM& s : *overlays.EulerSolutions) {
    // Rows shorter than five entries are skipped. The negated test also skips a NaN error, since
    // any comparison with NaN is false.
    if (s.size() < 5 || !(s[4] < threshold)) continue;
    // Positive values use the white-green-blue palette; zero and negative values use the
    // white-yellow-red one.
    const arofintM& palette = s[3] > 0 ? *overlays.PaletteWhiteGreenBlue : *overlays.PaletteWhiteYellowRed;
    if (palette.empty()) continue;
    const TColor colour =
        palette[EulerPaletteIndex(s[3], *overlays.EulerValueMax, static_cast<int>(palette.size()) - 1)];
    canvas.Brush.Color = colour;
    canvas.Pen.Color = colour;
    DrawMarkCube(ctx, s[0], s[1], s[2], 1);
  }
  EndMarks(canvas);
}

void DrawSectionFrame(SceneContext& ctx) {
  TGLCanvas& canvas = ctx.Canvas;
  canvas.GL.Disable(GLCap::Texture1D);
  const aroffloat3dM frame =
      SectionFrameNodes(*ctx.Model.ModelNodes, ctx.Model.SectionPlaneKind, ctx.Model.SectionPlaneIndex);
  canvas.Pen = CanvasPen{Black, PenStyle::Solid, 3};
  canvas.ApplyPen();
  // Corners are repeated in the frame, so consecutive pairs close the outline. With fewer than two
  // nodes nothing is drawn.
  for (size_t i = 0; i + 1 < frame.size(); ++i) DrawPixelLine(canvas, frame[i], frame[i + 1]);
  canvas.Pen.Width = 1;
  canvas.GL.Enable(GLCap::Texture1D);
}

}  // namespace

TColor StationColour(const StationMark& station, bool colored, int dataViewKind,
                     const SectionColourScale& colours) {
  if (!colored) return station.Flag == 1.0 ? Red : Black;
  const double v = dataViewKind == 1 ? station.Calculated : station.Observed;
  return v == MissingValue ? Black : ValueToColor(colours, v);
}

int EulerPaletteIndex(double value, double valueMax, int lastIndex) {
  // The negated test also catches a NaN maximum.
  if (!(valueMax > 0.0)) return 0;
  // Example: value 2 with maximum 6 gives 33. Value 12 with maximum 6 gives 198, which is capped
  // at lastIndex.
  const double index = std::nearbyint(std::fabs(value) / valueMax * 99.0);
  return index >= lastIndex ? lastIndex : static_cast<int>(index);
}

aroffloat3dM SectionFrameNodes(const arararoffloat3dM& nodes, int kind, int s) {
  araroffloat3dM plane;
  if (kind < 0 || kind > 2 || s < 0) return {};
  model::ExtractPlaneNodes(kind, s, nodes, plane);
  if (plane.empty() || plane[0].empty()) return {};
  const int n1 = static_cast<int>(plane.size()) - 1, n2 = static_cast<int>(plane[0].size()) - 1;
  aroffloat3dM frame;
  // The edges are walked in turn: along u at w 0, along w at u n1, back along u at w n2, then back
  // along w at u 0. A plane of 3 by 2 nodes gives 3 + 2 + 3 + 2 = 10 nodes.
  for (int u = 0; u <= n1; ++u) frame.push_back(plane[u][0]);
  for (int w = 0; w <= n2; ++w) frame.push_back(plane[n1][w]);
  for (int u = n1; u >= 0; --u) frame.push_back(plane[u][n2]);
  for (int w = n2; w >= 0; --w) frame.push_back(plane[0][w]);
  return frame;
}

std::vector<NodeSegment> CellGroupBoundaries(const arararoffloat3dM& nodes, const arararofintM& groups) {
  std::vector<NodeSegment> lines;
  if (groups.empty() || groups[0].empty() || groups[0][0].empty()) return lines;
  const int nx = static_cast<int>(groups.size()), ny = static_cast<int>(groups[0].size()),
            nz = static_cast<int>(groups[0][0].size());
  // Each row is {kind, cell index, node index}. A low face pairs cell 0 with node 0. A high face
  // pairs the last cell with the outer node row just past it. Kinds 0, 1 and 2 go with ny, nx and
  // nz.
  const int faces[6][3] = {{0, 0, 0},       {0, ny - 1, ny}, {1, 0, 0},
                           {1, nx - 1, nx}, {2, 0, 0},       {2, nz - 1, nz}};
  for (const auto& face : faces) {
    ararofintM G;
    araroffloat3dM N;
    model::ExtractPlaneInts(face[0], face[1], groups, G);
    model::ExtractPlaneNodes(face[0], face[2], nodes, N);
    for (const NodeSegment& line : PlaneGroupBorders(G, N)) lines.push_back(line);
  }
  return lines;
}

void DrawSceneMarks(SceneContext& ctx) {
  const View3DOverlays* overlays = ctx.Model.Overlays;
  // Stations are drawn first, then solutions, then the frame.
  if (overlays && ctx.State.ShowSurveyPoints && !overlays->Stations.empty()) DrawStations(ctx, *overlays);
  if (overlays && overlays->Euler && overlays->Euler->Visible && overlays->EulerSolutions &&
      !overlays->EulerSolutions->empty())
    DrawEulerSolutions(ctx, *overlays);
  if (ctx.State.ShowCuttingPlane) DrawSectionFrame(ctx);
}

void DrawCellGroupBoundaries(SceneContext& ctx) {
  if (!ctx.State.ShowCellGroups3D || !ctx.Model.CellGroupingChecked || !ctx.Model.CellGroups) return;
  TGLCanvas& canvas = ctx.Canvas;
  canvas.Pen.Color = Black;
  canvas.Pen.Style = PenStyle::Solid;
  canvas.ApplyPen();
  for (const NodeSegment& line : CellGroupBoundaries(*ctx.Model.ModelNodes, *ctx.Model.CellGroups))
    DrawPixelLine(canvas, line.first, line.second);
}

}  // namespace pelvanor
