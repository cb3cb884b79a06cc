/*
 * Computes and draws a point's error bar from the series' pair of error lists. ErrorBarSegments
 * maps the two end values to pixels through the series' axes, and DrawErrorBar draws the segments
 * with a square-capped pen between save and restore.
 */
#include "chartext/error_bars.h"

#include <QPainter>

#include "platform/chart/chart_painter.h"

namespace pelvanor::chartext {

std::vector<TSegment> ErrorBarSegments(const chart::TChartSeries& series, int index) {
  if (!series.ShowErrorBars || !series.ErrorLists || index < 0 || index >= series.Count()) return {};
  const auto& first = series.ErrorLists->first.Values;
  const auto& second = series.ErrorLists->second.Values;
  if (index >= static_cast<int>(first.size()) || index >= static_cast<int>(second.size())) return {};
  if (first[index] == second[index]) return {};
  if (series.HorizErrorBars) {
    const int y = series.CalcYPos(index);
    const int x1 = series.CalcXPosValue(first[index]), x2 = series.CalcXPosValue(second[index]);
    // Horizontal bars span the two end X values on the point's row, and each cap is a vertical
    // segment from y-1 to y+1.
    return {{x1, y, x2, y}, {x1, y - 1, x1, y + 1}, {x2, y - 1, x2, y + 1}};
  }
  const int x = series.CalcXPos(index);
  const int y1 = series.CalcYPosValue(first[index]), y2 = series.CalcYPosValue(second[index]);
  return {{x, y1, x, y2}, {x - 1, y1, x + 1, y1}, {x - 1, y2, x + 1, y2}};
}

void DrawErrorBar(QPainter& painter, const chart::TChartSeries& series, int index, const chart::TChartPen& pen) {
  const auto segments = ErrorBarSegments(series, index);
  if (segments.empty()) return;
  // save and restore put the caller's pen back after the bar's pen is set.
  painter.save();
  QPen qpen = chart::ToQPen(pen);
  qpen.setCapStyle(Qt::SquareCap);  // both ends drawn: caps span three pixels
  painter.setPen(qpen);
  for (const auto& s : segments) painter.drawLine(s.X1, s.Y1, s.X2, s.Y2);
  painter.restore();
}

}  // namespace pelvanor::chartext
