#pragma once
// The plan chart of the outline dialogs (blanking polygon, a-priori boundaries): one node level of
// the model grid drawn as cells under the series (grey pen, silver brush, sky blue where marked),
// the survey points (Series1), the outline (Series2), the level's corner marks that set the axes
// (Series3) and the polygon-drawing tool with its rubber band. GUI thread only.

#include <functional>

#include "numerics/arrays.h"
#include "platform/chart/chart_polygon_tool.h"
#include "platform/chart/chart_series.h"
#include "platform/chart/chart_widget.h"

class QToolBar;
class QToolButton;

// A toolbar button of the outline dialogs (30 pixels high, its text as hint), added to bar.
QToolButton* AddOutlineToolButton(QToolBar* bar, const char* name, const char* text);

class TOutlinePlanChart : public pelvanor::chart::TChart {
 public:
  explicit TOutlinePlanChart(QWidget* parent = nullptr);

  // The grid drawn and its level; Marked(i, j) true fills cell (i, j) sky blue (may be empty).
  const pelvanor::arararoffloat3dM* Nodes = nullptr;
  int Level = 0;
  std::function<bool(int i, int j)> Marked;

  pelvanor::chart::TPointSeries* Series1;  // survey points
  pelvanor::chart::TLineSeries* Series2;   // the outline
  pelvanor::chart::TPointSeries* Series3;  // corner marks of the level
  pelvanor::chart::TPolygonDrawTool* DrawTool;

  // Series3 := the lower-left and upper-right corners of the level's nodes (nothing without).
  void ShowLevelExtent();
  // Series2 := the outline's vertices followed by its first vertex (empty outline: empty).
  void ShowOutline(const pelvanor::arofcomplexM& outline);
  // Starts drawing a new outline (zoom and panning off until it is closed); closed(outline) gets
  // the closed outline, zoom and panning are back on then.
  void StartDrawing(std::function<void(const pelvanor::arofcomplexM&)> closed);
  // Leaves drawing mode without an outline (the drawn points are dropped).
  void StopDrawing();

 private:
  void DrawCells(QPainter& painter);
};
