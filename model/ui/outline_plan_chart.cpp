/*
 * Sets up the plan chart shared by the outline dialogs. It holds three series and a
 * polygon-drawing tool, and DrawCells is hooked to paint the grid cells of one node level before
 * the series. StartDrawing and StopDrawing switch zoom and panning off and on around the tool.
 * When an outline is closed, StartDrawing's handler converts the points and passes them to the
 * caller's callback.
 */
#include "model/ui/outline_plan_chart.h"

#include <QPainter>
#include <QPolygon>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

using namespace pelvanor;
using namespace pelvanor::chart;

QToolButton* AddOutlineToolButton(QToolBar* bar, const char* name, const char* text) {
  auto* b = new QToolButton(bar);
  b->setObjectName(name);
  b->setText(text);
  b->setToolTip(text);
  b->setMinimumHeight(30);
  bar->addWidget(b);
  return b;
}

TOutlinePlanChart::TOutlinePlanChart(QWidget* parent) : TChart(parent) {
  setObjectName("Chart1");
  Legend.Visible = false;
  Series1 = &AddSeries(std::make_unique<TPointSeries>());
  Series1->Pointer.Style = psCircle;
  Series1->Pointer.HorizSize = Series1->Pointer.VertSize = 2;
  Series1->SeriesColor = clBlue;
  Series2 = &AddSeries(std::make_unique<TLineSeries>());
  Series2->Pen.Color = clRed;
  Series2->Pen.Width = 2;
  Series2->Pointer.Visible = false;
  Series3 = &AddSeries(std::make_unique<TPointSeries>());
  Series3->Pointer.Style = psCross;
  Series3->SeriesColor = clGray;
  DrawTool = &AddTool(std::make_unique<TPolygonDrawTool>());
  // Cells are painted before the series so that the points and the outline stay on top.
  OnBeforeDrawSeries = [this](QPainter& painter) { DrawCells(painter); };
}

void TOutlinePlanChart::DrawCells(QPainter& painter) {
  if (!Nodes) return;
  const auto& n = *Nodes;
  // At least 2 by 2 nodes are needed for one cell. Level must index the third dimension, and only
  // n[0][0] is checked for it.
  if (n.size() < 2 || n[0].size() < 2 || Level < 0 || static_cast<std::size_t>(Level) >= n[0][0].size()) return;
  // Maps node (i, j) at Level to pixels through the bottom and left axes.
  const auto px = [&](int i, int j) {
    return QPoint(BottomAxis.CalcPosValue(n[i][j][Level].x), LeftAxis.CalcPosValue(n[i][j][Level].y));
  };
  painter.save();
  // Clipping to the plot rectangle keeps cells zoomed past the edge from covering the axes.
  painter.setClipRect(QRect(ChartRect.Left, ChartRect.Top, ChartRect.Width(), ChartRect.Height()));
  painter.setPen(QColor(Qt::gray));
  // Cell (i, j) is the quad of nodes (i, j), (i+1, j), (i+1, j+1), (i, j+1). For example, 3 by 4
  // nodes give 2 by 3 cells.
  for (int i = 0; i + 1 < static_cast<int>(n.size()); ++i)
    for (int j = 0; j + 1 < static_cast<int>(n[i].size()); ++j) {
      painter.setBrush(Marked && Marked(i, j) ? QColor(0x87, 0xCE, 0xEB) : QColor(0xC0, 0xC0, 0xC0));
      painter.drawPolygon(QPolygon({px(i, j), px(i + 1, j), px(i + 1, j + 1), px(i, j + 1)}));
    }
  painter.restore();
}

void TOutlinePlanChart::ShowLevelExtent() {
  Series3->Clear();
  if (!Nodes) return;
  // If no column holds Level, the sentinels stay crossed (x0 > x1) and the function returns with
  // Series3 empty.
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const auto& plane : *Nodes)
    for (const auto& column : plane) {
      if (Level < 0 || static_cast<std::size_t>(Level) >= column.size()) continue;
      x0 = std::min(x0, column[Level].x), x1 = std::max(x1, column[Level].x);
      y0 = std::min(y0, column[Level].y), y1 = std::max(y1, column[Level].y);
    }
  if (x0 > x1) return;
  Series3->AddXY(x0, y0);
  Series3->AddXY(x1, y1);
  Repaint();
}

void TOutlinePlanChart::ShowOutline(const arofcomplexM& outline) {
  Series2->Clear();
  for (const complexM& p : outline) Series2->AddXY(p.re, p.im);
  // Repeating the first vertex draws the closing edge of the line series.
  if (!outline.empty()) Series2->AddXY(outline[0].re, outline[0].im);
  Repaint();
}

void TOutlinePlanChart::StartDrawing(std::function<void(const arofcomplexM&)> closed) {
  Series2->Clear();
  DrawTool->Start();
  AllowZoom = false;
  AllowPanning = pmNone;
  // The tool's points are cleared before closed runs, so the callback's outline is its only copy.
  DrawTool->OnClosed = [this, closed](const std::vector<std::pair<double, double>>& points) {
    AllowZoom = true;
    AllowPanning = pmBoth;
    arofcomplexM outline;
    for (auto [x, y] : points) outline.push_back({x, y});
    DrawTool->Points.clear();
    if (closed) closed(outline);
  };
  Repaint();
}

void TOutlinePlanChart::StopDrawing() {
  // Setting Active false ends the tool without calling OnClosed, so no callback fires.
  DrawTool->Active = false;
  DrawTool->Points.clear();
  AllowZoom = true;
  AllowPanning = pmBoth;
  Repaint();
}
