/*
 * Sets up the 3D view's state and derives values from it. Init3DView resets the isosurface and
 * opacity settings. FitAxesToMesh copies the node grid's bounding box into the chart axes and,
 * when a data map is given, into its axes too. The isosurface helpers convert slider percents to
 * values on a linear or logarithmic scale, and back again.
 */
#include "view3d/view3d_state.h"

#include <algorithm>
#include <cmath>

namespace pelvanor {

void Init3DView(View3DState& state) {
  for (auto& polygons : state.IsosurfacePolygons) polygons.clear();
  state.IsosurfacePercent = {25.0, 50.0, 75.0};
  state.ResetCanvasCaches = true;
  state.DefaultOpacity = 50;
  // DefaultOpacity is assigned before this loop, so each of the OpacityTablePoints entries holds
  // value 0 and opacity 50.
  for (auto& table : state.OpacityTable)
    table.assign(OpacityTablePoints, complexM{0.0, static_cast<double>(state.DefaultOpacity)});
}

bool FitAxesToMesh(View3DState& state, const arararoffloat3dM& ModelNodes, DataMapAxes* dataMap) {
  double xmin = 1e30, ymin = 1e30, zmin = 1e30, xmax = -1e30, ymax = -1e30, zmax = -1e30;
  // The any flag, not the sentinel bounds, decides whether the grid had a node, so an empty grid
  // returns false before anything is written.
  bool any = false;
  for (const auto& plane : ModelNodes)
    for (const auto& column : plane)
      for (const float3d& n : column) {
        any = true;
        xmin = std::min(xmin, n.x);
        xmax = std::max(xmax, n.x);
        ymin = std::min(ymin, n.y);
        ymax = std::max(ymax, n.y);
        zmin = std::min(zmin, n.z);
        zmax = std::max(zmax, n.z);
      }
  if (!any) return false;
  state.ModelExtent = {xmin, xmax, ymin, ymax, zmin, zmax};
  state.Axes.BottomMin = xmin;
  state.Axes.BottomMax = xmax;
  state.Axes.DepthMin = ymin;
  state.Axes.DepthMax = ymax;
  state.Axes.LeftMin = zmin;
  state.Axes.LeftMax = zmax;
  if (dataMap) {
    dataMap->Automatic = false;
    // The data map is a plan view: its left axis is model y and its bottom axis is model x. The 3D
    // chart's left axis is depth z.
    dataMap->LeftMin = ymin;
    dataMap->LeftMax = ymax;
    dataMap->BottomMin = xmin;
    dataMap->BottomMax = xmax;
  }
  return true;
}

double IsosurfaceValueAt(ColourRange range, bool logScale, double p) {
  const double lo = range.min, hi = range.max;
  // Example: range 1..100 with p 50 gives exp(0 + ln 100 × 0.5) = 10, the geometric middle. The
  // linear formula would give 50.5.
  if (logScale && lo > 0.0 && hi > 0.0) return std::exp(std::log(lo) + std::log(hi / lo) * p / 100.0);
  return lo + (hi - lo) * p / 100.0;
}

int IsosurfacePercentOf(ColourRange range, bool logScale, double v) {
  const double lo = range.min, hi = range.max;
  if (hi == lo) return 0;
  double u = 0.0;
  if (logScale) {
    if (lo <= 0.0 || hi <= 0.0 || v <= 0.0) return 0;
    u = std::log(v / lo) / std::log(hi / lo);
  } else {
    u = (v - lo) / (hi - lo);
  }
  if (!std::isfinite(u)) return 0;
  // The clamp keeps 100 × u within int range before the cast. nearbyint in the default rounding
  // mode rounds halves to even, so u 0.125 gives 12.
  return static_cast<int>(std::nearbyint(100.0 * std::clamp(u, -1e6, 1e6)));
}

void ComputeIsosurfaceValues(View3DState& state, bool logScale) {
  for (int i = 0; i < 3; ++i)
    state.IsosurfaceValues[i] = IsosurfaceValueAt(state.IsosurfaceRange, logScale, state.IsosurfacePercent[i]);
}

}  // namespace pelvanor
