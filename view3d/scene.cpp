/*
 * Projects the model box's face centres to window depths and sorts them, giving the slice
 * direction and axis traversals in a SceneFrame; Draw3DScene puts that frame into a SceneContext,
 * sets lights, draws marks, logs and background, then sets blending and the palette texture and
 * hands the context to the mode's drawer.
 */
#include "view3d/scene.h"

#include <algorithm>
#include <utility>

#include "view3d/background_pictures.h"
#include "view3d/block_modes.h"
#include "view3d/borehole_logs_3d.h"
#include "view3d/depth_order.h"
#include "view3d/inside_mode.h"
#include "view3d/overlays.h"
#include "view3d/slice_modes.h"

namespace pelvanor {

namespace {

// Box corners C0..C7 as node indices (x, y, z) in units of the cell counts.
constexpr int BoxCorner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1},
                                 {0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}};
// Box faces by their corners; face f lies on the side of cell face f.
constexpr int BoxFace[6][4] = {{0, 1, 2, 3}, {0, 3, 7, 4}, {4, 5, 6, 7},
                               {1, 2, 5, 6}, {0, 1, 4, 5}, {2, 3, 6, 7}};

}  // namespace

float3d NodeToCanvas(const SceneProjection& proj, const float3d& node) {
  return float3d{proj.B(node.x), proj.L(node.z), proj.D(node.y), 0.0, 0};
}

SceneFrame ComputeSceneFrame(const SceneProjection& proj, const View3DModel& model, const View3DState& state) {
  SceneFrame frame;
  const CellCounts c = ModelCellCounts(model);
  // No cells: the default frame, with Drawn false and every face order entry 0.
  if (c.nx == 0) return frame;
  const auto& nodes = *model.ModelNodes;
  // Face centres in OpenGL space, then their window depths.
  for (int f = 0; f < 6; ++f) {
    float3d centre;
    for (int k = 0; k < 4; ++k) {
      const int* b = BoxCorner[BoxFace[f][k]];
      // Each corner flag (0 or 1) times the cell count picks the outermost node on that axis, so
      // the centre averages the face's four corner nodes.
      const float3d& n = nodes[b[0] * c.nx][b[1] * c.ny][b[2] * c.nz];
      centre.x += n.x / 4;
      centre.y += n.y / 4;
      centre.z += n.z / 4;
    }
    // A larger window depth lies farther from the eye, so the ascending sort puts the nearest face
    // first.
    frame.FaceDepth[f] = WindowDepthOf(proj, ModelToGLPoint(proj, centre));
    frame.FaceOrder[f] = f;
  }
  // Bubble sort, swapping only when the first is strictly deeper.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int i = 0; i + 1 < 6; ++i)
      if (frame.FaceDepth[frame.FaceOrder[i]] > frame.FaceDepth[frame.FaceOrder[i + 1]]) {
        std::swap(frame.FaceOrder[i], frame.FaceOrder[i + 1]);
        swapped = true;
      }
  }
  const int nearest = frame.FaceOrder[0];
  // Faces 0 and 2 are the low and high y sides, giving an XZ slice; faces 1 and 3 the x sides, YZ;
  // faces 4 and 5 the z sides, XY.
  frame.SliceDirection = nearest == 0 || nearest == 2 ? 0 : nearest == 1 || nearest == 3 ? 1 : 2;
  // Face 1 is the low-x side and face 3 the high-x side; when the low side is at least as deep, x
  // is traversed from it upward.
  frame.XAscending = frame.FaceDepth[1] >= frame.FaceDepth[3];
  frame.YAscending = frame.FaceDepth[0] >= frame.FaceDepth[2];
  frame.ZAscending = frame.FaceDepth[4] >= frame.FaceDepth[5];
  frame.XZSign = {frame.YAscending ? -1.0 : 1.0, 0.0, 0.0};
  frame.XYSign = {frame.ZAscending ? -1.0 : 1.0, 0.0, 0.0};
  frame.YZSign = {frame.XAscending ? 1.0 : -1.0, 0.0, 0.0};
  frame.InsideSmooth = state.View3DMode == 1 && state.CellSizeFraction > 0.95 && state.SmoothColors;
  return frame;
}

SceneFrame Draw3DScene(TGLCanvas& canvas, View3DState& state, const View3DModel& model,
                       const SectionColourScale& colours, const SceneProjection& proj) {
  const CellCounts cells = ModelCellCounts(model);
  // Returns a frame with Drawn false before any GL state is touched.
  if (cells.nx == 0 || proj.Viewport[2] <= 0 || !(proj.BoxRight > proj.BoxLeft)) return SceneFrame{};
  canvas.Projection = &proj;
  GLBackend& gl = canvas.GL;
  const View3DOpenGL& lights = state.OpenGL;
  gl.SetLights(proj.Viewport[2] / 2.0 + lights.FirstLightX, -(proj.CanvasHeight / 2.0 + lights.FirstLightY),
               -lights.FirstLightZ, static_cast<float>(lights.Shininess));
  gl.ShowLights(lights.FirstLightVisible, lights.SecondLightVisible);

  SceneContext ctx{canvas, state, model, colours, proj, cells, ComputeSceneFrame(proj, model, state)};
  ctx.Frame.Drawn = true;
  const float alpha = canvas.Alpha;
  // Marks, logs and background are drawn with alpha 0; the caller's alpha is restored before the
  // model.
  canvas.Alpha = 0.0f;
  DrawSceneMarks(ctx);
  // Before the model, so that its translucent modes blend over the logs instead of hiding them.
  if (state.ShowBoreholes && model.Boreholes)
    DrawCarotage3D(canvas, proj, state.Axes, *model.Boreholes, colours, model.ActiveParameter, state.BoreholePictures);
  if (state.ShowBackground && model.Backgrounds) Draw3DBackground(canvas, proj, *model.Backgrounds);
  canvas.Alpha = alpha;
  const int mode = state.View3DMode;
  if (ctx.Frame.InsideSmooth) gl.Enable(GLCap::Texture1D);
  // Modes 1, 2 and 4 blend at the default opacity, raised to at least 1; modes 0 and 3 pass 0.
  canvas.BeginBlending(mode != 0 && mode != 3 ? std::max(state.DefaultOpacity, 1) : 0);
  if ((mode != 1 || ctx.Frame.InsideSmooth) && mode != 3 && state.SmoothColors) {
    canvas.Brush.Bitmap = &state.PaletteBitmap;
    canvas.BindBrushTexture();
  } else {
    gl.Disable(GLCap::Texture1D);
  }
  switch (mode) {
    case 0: DrawPieCut(ctx); break;
    case 1: DrawInside(ctx); break;
    case 2: DrawMultiSlide(ctx, state.SmoothColors); break;
    case 3: DrawIsosurfaceMode(ctx); break;
    case 4: DrawCrossPlanes(ctx); break;
    default: break;
  }
  canvas.EndBlending();
  DrawCellGroupBoundaries(ctx);
  if (state.SmoothColors) canvas.EndTexture();
  // Disabled whatever the mode, with the brush bitmap cleared next, so the following paint starts
  // without the palette.
  gl.Disable(GLCap::Texture1D);
  canvas.Brush.Bitmap = nullptr;
  return ctx.Frame;
}

}  // namespace pelvanor
