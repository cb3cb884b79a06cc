/*
 * Draws a line across the plot at Value on Axis and lets the left button drag it. MouseDown takes
 * the drag when the press lies within GripWidth pixels of the line. MouseMove turns the pointer
 * back into an axis value and reports each step. MouseUp ends the drag. The line is skipped while
 * its pixel falls outside ChartRect.
 */
#include "platform/chart/chart_color_line_tool.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "platform/chart/chart_painter.h"

namespace pelvanor::chart {

void TColorLineTool::Draw(QPainter& painter, const TChartModel& chart) const {
  if (!Axis) return;
  const TRectI& r = chart.ChartRect;
  const int p = Axis->CalcPosValue(Value);
  painter.save();
  painter.setPen(ToQPen(Pen));
  if (Axis->Horizontal) {
    if (p >= r.Left && p <= r.Right) painter.drawLine(p, r.Top, p, r.Bottom);
  } else if (p >= r.Top && p <= r.Bottom) {
    painter.drawLine(r.Left, p, r.Right, p);
  }
  painter.restore();
}

bool TColorLineTool::MouseDown(TChartModel& chart, int button, int, int x, int y) {
  // Clearing first means a refused press never leaves an earlier drag running.
  dragging_ = false;
  if (!Axis || !AllowDrag || button != mbLeft || !chart.ChartRect.Contains(x, y)) return false;
  const int along = Axis->Horizontal ? x : y;
  dragging_ = std::abs(along - Axis->CalcPosValue(Value)) <= GripWidth;
  return dragging_;
}

bool TColorLineTool::MouseMove(TChartModel&, int, int x, int y) {
  if (!dragging_ || !Axis) return false;
  double v = Axis->CalcPosPoint(Axis->Horizontal ? x : y);
  // The bounds are ordered with min and max because std::clamp needs its lower bound not above its
  // upper bound.
  if (!NoLimitDrag) v = std::clamp(v, std::min(Axis->Minimum, Axis->Maximum), std::max(Axis->Minimum, Axis->Maximum));
  Value = v;
  if (OnDragLine) OnDragLine(*this);
  return true;
}

void TColorLineTool::MouseUp(TChartModel&, int, int) {
  if (!dragging_) return;
  dragging_ = false;
  if (OnEndDragLine) OnEndDragLine(*this);
}

}  // namespace pelvanor::chart
