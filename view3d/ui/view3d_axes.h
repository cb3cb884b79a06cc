#pragma once
// The 3D chart's three axes as chart-layer axes: bottom = model x, depth = model y, left = model z
// (depth down, its labels negated by DisplayFactor -1 so that they read as elevations). They are
// drawn along edges of the model box with ticks, labels and titles, over the OpenGL picture.
// GUI thread only.

#include <QPainter>

#include "platform/chart/chart_axis.h"
#include "view3d/scene_projection.h"
#include "view3d/view3d_state.h"

namespace pelvanor {

struct View3DChartAxes {
  View3DChartAxes();
  chart::TChartAxis Bottom{true, false};
  chart::TChartAxis Depth{true, false};
  chart::TChartAxis Left{false, false};
};

// Automatic axes take the fitted limits of state.Axes; an axis whose range the user fixed gives
// its limits to state.Axes, which the projection reads.
void SyncAxisLimits(View3DChartAxes& axes, View3DState& state);

// Draws the visible axes of the box of proj: lines, ticks and labels (Labels set) and titles.
// pixelRatio: device pixels per painter pixel.
void DrawAxes3D(QPainter& painter, const SceneProjection& proj, const View3DChartAxes& axes, double pixelRatio);

// Draws the chart's title (markup text) centred over a chart width pixels wide, near its top.
void DrawTitle3D(QPainter& painter, const std::string& title, int width);

}  // namespace pelvanor
