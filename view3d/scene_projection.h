#pragma once
// The geometry of the 3D chart: where its axes put a model point in canvas pixels (B, L, D) and
// how OpenGL space projects to the window. The chart is a box of pixels: the bottom axis (model
// x) runs to the right, the left axis (model z, depth down) downwards from the top and the depth
// axis (model y) into the screen. A canvas point (x, y, z) is OpenGL point (x, -y, -z). The
// camera turns and tilts the box about its centre and looks at it with a perspective projection.
// The matrices are column-major as OpenGL takes them; the widget loads exactly these, so the
// depth ordering projects as the picture does. Pure functions.

#include <array>

#include "numerics/arrays.h"
#include "view3d/view3d_state.h"

namespace pelvanor {

struct SceneProjection {
  std::array<int, 4> Viewport{0, 0, 0, 0};  // x, y, width, height in pixels
  std::array<double, 16> ModelView{};
  std::array<double, 16> Projection{};
  double CanvasHeight = 0.0;
  // Axis position functions: pixel = Start + (value - Min) * Scale.
  double BottomStart = 0.0, BottomScale = 0.0, BottomMin = 0.0;
  double LeftStart = 0.0, LeftScale = 0.0, LeftMin = 0.0;
  double DepthStart = 0.0, DepthScale = 0.0, DepthMin = 0.0;
  // The box in canvas pixels: x from BoxLeft to BoxRight, y from BoxTop to BoxBottom, z 0..BoxDepth.
  double BoxLeft = 0.0, BoxRight = 0.0, BoxTop = 0.0, BoxBottom = 0.0, BoxDepth = 0.0;

  double B(double x) const { return BottomStart + (x - BottomMin) * BottomScale; }
  double L(double z) const { return LeftStart + (z - LeftMin) * LeftScale; }
  double D(double y) const { return DepthStart + (y - DepthMin) * DepthScale; }
};

// The chart geometry for a window of width x height pixels (both >= 1) from the state's axes
// and camera. An axis of zero span maps every value to the middle of its pixel range.
SceneProjection MakeSceneProjection(const View3DState& state, int width, int height);

// gluProject over the stored matrices: window x, y (origin bottom-left) and depth 0..1 of the
// OpenGL-space point. Returns false (leaving w unchanged) when the point lies in the eye plane.
bool ProjectToWindow(const SceneProjection& proj, double x, double y, double z, double w[3]);

}  // namespace pelvanor
