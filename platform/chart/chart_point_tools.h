// Chart tools that work on the points of one series under the mouse: the nearest-point marker,
// the marks tip, the drag-point tool and the circular cursor used as a brush. Their logic is
// Qt-free (pixels of the last drawing); they draw in front of the series. GUI thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/chart/chart_model.h"

namespace pelvanor::chart {

// Index of the point of series whose pixel lies nearest to (x, y) (the first on ties), -1 for an
// empty series or one outside a chart.
int NearestPointIndex(const TChartSeries& series, int x, int y);

// Marks the point of Series nearest to the mouse with a circle of Size pixels around it.
class TNearestTool : public TChartTool {
 public:
  const TChartSeries* Series = nullptr;  // not owned
  int Size = 20;
  TChartPen Pen;
  int Point = -1;  // the marked point, -1 while none
  bool InFront() const override { return true; }
  void Draw(QPainter& painter, const TChartModel& chart) const override;
  // Marks the nearest point; true when the marked point changed.
  bool MouseMove(TChartModel& chart, int shift, int x, int y) override;
};

// A tip with a point's text while the mouse rests on a point of Series (any series when null).
// The window shows Text after Delay milliseconds; OnGetText may replace the text (the point's
// label, else its y value).
class TMarksTipTool : public TChartTool {
 public:
  const TChartSeries* Series = nullptr;  // not owned
  int Delay = 500;
  std::function<void(const TChartSeries& series, int index, std::string& text)> OnGetText;
  std::string Text;  // the tip for the point under the mouse; empty when none
  void Draw(QPainter&, const TChartModel&) const override {}
  // Updates Text for the point under the mouse; true when it changed.
  bool MouseMove(TChartModel& chart, int shift, int x, int y) override;
};

enum TDragPointToolStyle : int { dsX = 0, dsY, dsBoth };

// Drags a point of Series with the left button: a press on a point takes the press, each move
// sets the point's x, y or both to the mouse position in axis values and calls OnDragPoint.
class TDragPointTool : public TChartTool {
 public:
  TChartSeries* Series = nullptr;  // not owned
  int DragStyle = dsBoth;
  std::function<void(int index)> OnDragPoint;
  int Dragged = -1;  // the point being dragged, -1 while none
  void Draw(QPainter&, const TChartModel&) const override {}
  bool MouseDown(TChartModel& chart, int button, int shift, int x, int y) override;
  bool MouseMove(TChartModel& chart, int shift, int x, int y) override;
  void MouseUp(TChartModel& chart, int x, int y) override;
};

// A circle of Radius pixels that follows the mouse; owners use it as a brush over the points of
// Series.
class TCircularCursorTool : public TChartTool {
 public:
  TCircularCursorTool() { Active = false; }
  const TChartSeries* Series = nullptr;  // not owned
  int Radius = 10;
  TChartPen Pen;
  int X = -1, Y = -1;  // the centre in pixels, -1 before the first move
  bool InFront() const override { return true; }
  void Draw(QPainter& painter, const TChartModel& chart) const override;
  bool MouseMove(TChartModel& chart, int shift, int x, int y) override;
  // Indices of the points of Series whose pixels lie within Radius of the centre.
  std::vector<int> PointsUnder() const;
};

}  // namespace pelvanor::chart
