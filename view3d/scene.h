#pragma once
// The 3D scene drawn into the current frame of the 3D chart: lights, the order of the model
// box's faces by depth and the traversal directions it gives, blending, the palette texture and
// the model in the display mode. The widget calls Draw3DScene from its paint with the context
// current and the projection's matrices loaded. GUI thread only.

#include <array>

#include "numerics/arrays.h"
#include "view3d/gl_canvas.h"
#include "view3d/section_colours.h"
#include "view3d/view3d_model.h"
#include "view3d/view3d_state.h"

namespace pelvanor {

// What one drawing derived from the model box.
struct SceneFrame {
  bool Drawn = false;                  // false: no model or no chart area, nothing was drawn
  std::array<int, 6> FaceOrder{};      // box faces 0..5 by window depth of their centres, nearest first
  std::array<double, 6> FaceDepth{};   // window depth of each face centre
  int SliceDirection = 0;              // plane kind of the nearest face: 0 XZ, 1 YZ, 2 XY
  bool XAscending = true, YAscending = true, ZAscending = true;  // low side far: traverse ascending
  std::array<double, 3> XZSign{}, XYSign{}, YZSign{};  // orientation signs in element 0
  bool InsideSmooth = false;
};

// Everything a display mode reads while it draws.
struct SceneContext {
  TGLCanvas& Canvas;
  const View3DState& State;
  const View3DModel& Model;
  const SectionColourScale& Colours;
  const SceneProjection& Projection;
  CellCounts Cells;
  SceneFrame Frame;
};

// The box's faces ordered and the traversal directions, from the node grid's corners. Without a
// model (ModelCellCounts 0) the default frame.
SceneFrame ComputeSceneFrame(const SceneProjection& proj, const View3DModel& model, const View3DState& state);

// Draws the scene. Nothing (no call at all) without a model or with a chart area of zero width.
// Modes 0 "Pie-cut" and 4 "Cross-planes" draw the model; other modes draw none.
// canvas.Projection is set to proj for the drawing.
SceneFrame Draw3DScene(TGLCanvas& canvas, const View3DState& state, const View3DModel& model,
                       const SectionColourScale& colours, const SceneProjection& proj);

// A model node in canvas space: (B(x), L(z), D(y)).
float3d NodeToCanvas(const SceneProjection& proj, const float3d& node);

}  // namespace pelvanor
