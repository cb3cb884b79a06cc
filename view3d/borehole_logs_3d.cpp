/*
 * Draws each log of a list, a curve as line segments or a column as a textured cylinder, keeping
 * the column pictures in the caller's BoreholePictureSet. That set is rebuilt, and the canvas
 * texture cache cleared, whenever the list or the box's pixel height differs from what it was
 * painted for; each picture is then painted on first use.
 */
#include "view3d/borehole_logs_3d.h"

#include <cmath>
#include <numbers>

#include "survey/borehole_path.h"
#include "view3d/scene.h"

namespace pelvanor {
namespace {

constexpr int CylinderSegments = 15;

// ModelColor keeps a reference to colours, so the colouring is valid only while colours lives, as
// it does throughout DrawCarotage3D.
survey::ColumnColouring Colouring(const SectionColourScale& colours, int activeParameter) {
  survey::ColumnColouring c;
  c.PaletteTable = colours.Palette;
  // One less than the number of palette entries.
  c.PaletteSteps = static_cast<int>(colours.Palette.size()) - 1;
  c.ActiveParameter = activeParameter;
  c.ModelColor = [&colours](double v) { return ValueToColor(colours, v); };
  return c;
}

void DrawCurve(TGLCanvas& canvas, const SceneProjection& proj, const data::carotagedata& log, complexM limits,
               double width) {
  const aroffloat3dM points = survey::CurvePath(log, limits, width);
  if (points.size() < 2) return;
  canvas.Pen.Color = log.Color;
  canvas.Pen.Style = PenStyle::Solid;
  canvas.ApplyPen();
  canvas.GL.Begin(GLPrimitive::Lines);
  // Each consecutive pair is sent as its own segment, so n points give n - 1 lines.
  for (std::size_t k = 0; k + 1 < points.size(); ++k) {
    canvas.Vertex(NodeToCanvas(proj, points[k]));
    canvas.Vertex(NodeToCanvas(proj, points[k + 1]));
  }
  canvas.GL.End();
}

void DrawColumn(TGLCanvas& canvas, const SceneProjection& proj, const data::carotagedata& log,
                const CanvasBitmap& picture, double radius) {
  if (picture.Empty()) return;
  const survey::BoreholePath path = survey::LogPath(log);
  const float3d top = NodeToCanvas(proj, path.Top), bottom = NodeToCanvas(proj, path.Bottom);
  canvas.Pen.Style = PenStyle::Clear;
  canvas.Brush.Style = BrushStyle::Solid;
  canvas.Brush.Color = 0xFFFFFF;
  canvas.Brush.Bitmap = &picture;
  // Fifteen segments of 24 degrees; the circle lies in canvas x and z around the top and bottom
  // points, with y fixed at each end.
  const double step = 2 * std::numbers::pi / CylinderSegments;
  for (int m = 0; m < CylinderSegments; ++m) {
    const double a = m * step, b = a + step;
    const float3d p0{top.x + radius * std::cos(a), top.y, top.z + radius * std::sin(a)};
    const float3d p1{top.x + radius * std::cos(b), top.y, top.z + radius * std::sin(b)};
    const float3d p2{bottom.x + radius * std::cos(b), bottom.y, bottom.z + radius * std::sin(b)};
    const float3d p3{bottom.x + radius * std::cos(a), bottom.y, bottom.z + radius * std::sin(a)};
    arofdoubleM normal;
    FaceNormal(p0, p1, p2, normal);
    for (double& n : normal) n = -n;
    DrawTexturedStrip(canvas, p0, p1, p2, p3, normal, CylinderSegments, m, picture.Height);
  }
  canvas.Brush.Bitmap = nullptr;
}

}  // namespace

void DrawCarotage3D(TGLCanvas& canvas, const SceneProjection& proj, const View3DAxes& axes,
                    const data::arcar& list, const SectionColourScale& colours, int activeParameter,
                    BoreholePictureSet& pictures) {
  if (list.empty()) return;
  // The vertical box span in pixels, rounded (400.4 gives 400); it is also the side of every
  // column picture.
  const int size = static_cast<int>(std::lround(proj.BoxBottom - proj.BoxTop));
  if (pictures.Size != size || pictures.Logs != list) {
    pictures = BoreholePictureSet{list, size, std::vector<CanvasBitmap>(list.size())};
    canvas.ClearTextureCache();
  }
  const survey::ColumnColouring colouring = Colouring(colours, activeParameter);
  // Two percent of the bottom axis span: a span of 500 gives 10, which the curve call then
  // multiplies by the log's WidthPercent.
  const double curveWidth = std::fabs(axes.BottomMax - axes.BottomMin) * 2 / 100;
  const double pixelSpan = (proj.BoxRight - proj.BoxLeft) + proj.BoxDepth;
  canvas.GL.Disable(GLCap::Texture1D);
  for (std::size_t k = 0; k < list.size(); ++k) {
    const data::carotagedata& log = list[k];
    const complexM limits = survey::SharedLimits(list, k);
    if (log.Kind == 0) {
      DrawCurve(canvas, proj, log, limits, curveWidth * log.WidthPercent);
      continue;
    }
    CanvasBitmap& picture = pictures.Pictures[k];
    if (picture.Empty()) picture = MakeCanvasBitmap(size, size, survey::ColumnPicturePixels(log, limits, size, colouring));
    // The radius is half of WidthPercent percent of the pixel span: pixelSpan 600 and WidthPercent
    // 10 give 30.
    DrawColumn(canvas, proj, log, picture, pixelSpan * log.WidthPercent / 100 / 2);
  }
  // Pen width and style are reset once after the loop, whatever the logs set.
  canvas.Pen.Width = 1;
  canvas.Pen.Style = PenStyle::Solid;
}

}  // namespace pelvanor
