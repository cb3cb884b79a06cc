/*
 * Implements the point tools' mouse handling and drawing. Point pixels come from the series'
 * CalcXPos/CalcYPos, which PixelsKnown allows only for an active series in a chart. MouseMove and
 * MouseDown return true when the owner should repaint.
 */
#include "platform/chart/chart_point_tools.h"

#include <QPainter>
#include <cmath>
#include <limits>

#include "platform/chart/chart_number.h"
#include "platform/chart/chart_painter.h"

namespace pelvanor::chart {

namespace {

bool PixelsKnown(const TChartSeries* series) { return series && series->ParentChart && series->Active; }

}  // namespace

int NearestPointIndex(const TChartSeries& series, int x, int y) {
  if (!series.ParentChart) return -1;
  int best = -1;
  double bestDistance = std::numeric_limits<double>::infinity();
  // A linear scan where strict less-than keeps the first of equal distances. An empty series
  // leaves best at -1.
  for (int i = 0; i < series.Count(); ++i) {
    const double d = std::hypot(series.CalcXPos(i) - x, series.CalcYPos(i) - y);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

void TNearestTool::Draw(QPainter& painter, const TChartModel&) const {
  // The stored Point may exceed Count if points were removed since the last move, so it is checked
  // again here.
  if (!PixelsKnown(Series) || Point < 0 || Point >= Series->Count()) return;
  painter.save();
  painter.setPen(ToQPen(Pen));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QPoint(Series->CalcXPos(Point), Series->CalcYPos(Point)), Size, Size);
  painter.restore();
}

bool TNearestTool::MouseMove(TChartModel&, int, int x, int y) {
  const int previous = Point;
  Point = PixelsKnown(Series) ? NearestPointIndex(*Series, x, y) : -1;
  return Point != previous;
}

bool TMarksTipTool::MouseMove(TChartModel& chart, int, int x, int y) {
  std::string text;
  // Walks series from last to first and stops at the first non-empty text. If OnGetText empties
  // the text, earlier series are still tried.
  for (int s = chart.SeriesCount() - 1; s >= 0 && text.empty(); --s) {
    const TChartSeries& series = chart.Series(s);
    if ((Series && &series != Series) || !series.Active) continue;
    const int index = series.Clicked(x, y);
    if (index < 0 || index >= series.Count()) continue;
    // Labels may be shorter than the point list; missing labels count as empty.
    const std::string& label = index < static_cast<int>(series.Labels.size()) ? series.Labels[index] : std::string();
    text = label.empty() ? FormatGeneral15(series.YValue(index)) : label;
    if (OnGetText) OnGetText(series, index, text);
  }
  const bool changed = text != Text;
  Text = std::move(text);
  return changed;
}

bool TDragPointTool::MouseDown(TChartModel&, int button, int, int x, int y) {
  // Resets first so that any press ends an earlier drag, even one that starts no new drag.
  Dragged = -1;
  if (button != mbLeft || !PixelsKnown(Series)) return false;
  Dragged = Series->Clicked(x, y);
  return Dragged >= 0;
}

bool TDragPointTool::MouseMove(TChartModel&, int, int x, int y) {
  if (Dragged < 0 || !Series || Dragged >= Series->Count()) return false;
  // dsY changes only y, dsX only x, and dsBoth both. CalcPosPoint turns the pixel back into an
  // axis value.
  if (DragStyle != dsY) Series->XValues[Dragged] = Series->GetHorizAxis()->CalcPosPoint(x);
  if (DragStyle != dsX) Series->YValues[Dragged] = Series->GetVertAxis()->CalcPosPoint(y);
  if (OnDragPoint) OnDragPoint(Dragged);
  return true;
}

void TDragPointTool::MouseUp(TChartModel&, int, int) { Dragged = -1; }

void TCircularCursorTool::Draw(QPainter& painter, const TChartModel&) const {
  if (X < 0 || Y < 0) return;
  painter.save();
  painter.setPen(ToQPen(Pen));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QPoint(X, Y), Radius, Radius);
  painter.restore();
}

bool TCircularCursorTool::MouseMove(TChartModel&, int, int x, int y) {
  X = x;
  Y = y;
  // Always true, because the circle moves with every move.
  return true;
}

std::vector<int> TCircularCursorTool::PointsUnder() const {
  std::vector<int> points;
  if (!PixelsKnown(Series) || X < 0 || Y < 0) return points;
  for (int i = 0; i < Series->Count(); ++i)
    if (std::hypot(Series->CalcXPos(i) - X, Series->CalcYPos(i) - Y) <= Radius) points.push_back(i);
  return points;
}

}  // namespace pelvanor::chart
