/*
 * Lets the user draw a polygon in axis values. MouseDown converts each click through the bottom
 * and left axes and appends it. MouseMove only records the raw mouse pixel. Draw maps the stored
 * points back to pixels and adds a dashed rubber band while the tool is active.
 */
#include "platform/chart/chart_polygon_tool.h"

#include <QPainter>

#include "platform/chart/chart_painter.h"

namespace pelvanor::chart {

void TPolygonDrawTool::Start() {
  Points.clear();
  hasMouse_ = false;
  Active = true;
}

void TPolygonDrawTool::Draw(QPainter& painter, const TChartModel& chart) const {
  if (Points.empty()) return;
  painter.save();
  painter.setClipRect(QRect(chart.ChartRect.Left, chart.ChartRect.Top, chart.ChartRect.Width(), chart.ChartRect.Height()));
  painter.setPen(QPen(ToQColor(PenColor), 1));
  // Maps a stored pair back to pixels through the same two axes MouseDown used, so the outline
  // follows zooming and scrolling.
  const auto pixel = [&](const std::pair<double, double>& p) {
    return QPoint(chart.BottomAxis.CalcPosValue(p.first), chart.LeftAxis.CalcPosValue(p.second));
  };
  for (std::size_t k = 1; k < Points.size(); ++k) painter.drawLine(pixel(Points[k - 1]), pixel(Points[k]));
  if (Active && hasMouse_) {
    const QPoint mouse(mouseX_, mouseY_);
    painter.setPen(QPen(ToQColor(PenColor), 1, Qt::DashLine));
    painter.drawLine(pixel(Points.back()), mouse);
    if (Points.size() >= 2) painter.drawLine(mouse, pixel(Points.front()));
  }
  painter.restore();
}

bool TPolygonDrawTool::MouseDown(TChartModel& chart, int button, int, int x, int y) {
  const std::pair<double, double> at{chart.BottomAxis.CalcPosPoint(x), chart.LeftAxis.CalcPosPoint(y)};
  if (button == mbLeft) {
    Points.push_back(at);
    return true;
  }
  // A right click with fewer than two points, or a middle click, still returns true, so the chart
  // treats the press as consumed and starts no zoom or pan.
  if (button != mbRight || Points.size() < 2) return true;
  Points.push_back(at);
  Points.push_back(Points.front());
  Active = false;
  if (OnClosed) OnClosed(Points);
  return true;
}

bool TPolygonDrawTool::MouseMove(TChartModel&, int, int x, int y) {
  hasMouse_ = true;
  mouseX_ = x, mouseY_ = y;
  return true;
}

}  // namespace pelvanor::chart
