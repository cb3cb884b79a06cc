// The polygon-drawing tool: while active, a left click adds the point under the mouse, a right
// click (with at least two points drawn) adds that point and the first point again, closing the
// outline, and ends drawing; a rubber band runs from the last point to the mouse and back to the
// first. Points are axis values of the bottom and left axes. GUI thread only.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/chart/chart_model.h"

namespace pelvanor::chart {

class TPolygonDrawTool : public TChartTool {
 public:
  TPolygonDrawTool() { Active = false; }
  // Starts drawing a new outline (points cleared).
  void Start();
  // The outline drawn so far (closed after the closing right click).
  std::vector<std::pair<double, double>> Points;
  TColor PenColor = clRed;
  // Called after the closing right click with the closed outline.
  std::function<void(const std::vector<std::pair<double, double>>&)> OnClosed;

  void Draw(QPainter& painter, const TChartModel& chart) const override;
  bool InFront() const override { return true; }
  bool MouseDown(TChartModel& chart, int button, int shift, int x, int y) override;
  bool MouseMove(TChartModel& chart, int shift, int x, int y) override;

 private:
  bool hasMouse_ = false;
  int mouseX_ = 0, mouseY_ = 0;
};

}  // namespace pelvanor::chart
