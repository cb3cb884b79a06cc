// The colour-line tool: a line across the plot at one value of an axis (a vertical line for a
// horizontal axis), which the user drags with the left button. Qt-free logic on the pixels of the
// last drawing; drawn in front of the series. GUI thread only.
#pragma once

#include <functional>

#include "platform/chart/chart_model.h"

namespace pelvanor::chart {

class TColorLineTool : public TChartTool {
 public:
  TChartAxis* Axis = nullptr;  // not owned; the line is drawn across the plot at Value of it
  double Value = 0.0;
  TChartPen Pen;
  bool AllowDrag = true;
  // While false, dragging keeps the line within the axis' range.
  bool NoLimitDrag = false;
  // How near (pixels) a press must be to the line to take it.
  int GripWidth = 3;
  // Called after each drag step and once when the drag ends.
  std::function<void(TColorLineTool&)> OnDragLine, OnEndDragLine;
  bool Dragging() const { return dragging_; }

  bool InFront() const override { return true; }
  void Draw(QPainter& painter, const TChartModel& chart) const override;
  bool MouseDown(TChartModel& chart, int button, int shift, int x, int y) override;
  bool MouseMove(TChartModel& chart, int shift, int x, int y) override;
  void MouseUp(TChartModel& chart, int x, int y) override;

 private:
  bool dragging_ = false;
};

}  // namespace pelvanor::chart
