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
  View3DState& State;  // modes write only its caches and rebuilt isosurface lists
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
// First the marks (stations, Euler solutions, the section plane's frame), then the model in
// modes 0 "Pie-cut", 1 "Inside", 2 "Multi-slide", 3 "Isosurface" (with the volume fog when
// VolumeRender is set) and 4 "Cross-planes" (other modes draw no model), then the cell-group
// boundaries. In mode 3 the enabled isosurfaces whose lists are empty (a new model, a reset) are
// rebuilt first. canvas.Projection is set to proj for the drawing; the state's cell-centre cache,
// draw order and isosurface lists may be updated.
SceneFrame Draw3DScene(TGLCanvas& canvas, View3DState& state, const View3DModel& model,
                       const SectionColourScale& colours, const SceneProjection& proj);

// A model node in canvas space: (B(x), L(z), D(y)).
float3d NodeToCanvas(const SceneProjection& proj, const float3d& node);

}  // namespace pelvanor
