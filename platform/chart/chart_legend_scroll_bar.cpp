/*
 * Draws a scroll bar along the legend's right edge and pages through the legend rows. BarRect is
 * empty while the legend is hidden or has no items. ThumbRect spans the share
 * FirstValue..FirstValue + ShownRows of ItemCount. A press above or below the thumb pages by
 * ShownRows. A press on the thumb changes nothing but is still taken.
 */
#include "platform/chart/chart_legend_scroll_bar.h"

#include <QPainter>
#include <algorithm>

#include "platform/chart/chart_painter.h"

namespace pelvanor::chart {

TRectI TLegendScrollBar::BarRect(const TChartModel& chart) const {
  const TChartLegend& legend = chart.Legend;
  if (!legend.Visible || legend.Items.empty()) return {};
  return {legend.Rect.Right - BarSize(), legend.Rect.Top, legend.Rect.Right, legend.Rect.Bottom};
}

TRectI TLegendScrollBar::ThumbRect(const TChartModel& chart) const {
  const TRectI bar = BarRect(chart);
  const TChartLegend& legend = chart.Legend;
  if (bar == TRectI{} || legend.ItemCount <= 0) return {};
  const int height = bar.Height();
  // For example, a 200-pixel bar with ItemCount 40, FirstValue 10 and ShownRows 10 puts the thumb
  // from 50 to 100 pixels below the bar's top.
  const int top = bar.Top + height * legend.FirstValue / legend.ItemCount;
  const int bottom = bar.Top + height * (legend.FirstValue + legend.ShownRows) / legend.ItemCount;
  return {bar.Left, top, bar.Right, std::max(bottom, top + 2)};
}

void TLegendScrollBar::Draw(QPainter& painter, const TChartModel& chart) const {
  const TRectI bar = BarRect(chart), thumb = ThumbRect(chart);
  if (bar == TRectI{}) return;
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.fillRect(QRect(QPoint(bar.Left, bar.Top), QPoint(bar.Right, bar.Bottom)), ToQColor(Color, Qt::white));
  painter.fillRect(QRect(QPoint(thumb.Left, thumb.Top), QPoint(thumb.Right, thumb.Bottom)),
                   ToQColor(ThumbColor, Qt::lightGray));
  painter.restore();
}

bool TLegendScrollBar::MouseDown(TChartModel& chart, int, int, int x, int y) {
  const TRectI bar = BarRect(chart);
  if (bar == TRectI{} || !bar.Contains(x, y)) return false;
  TChartLegend& legend = chart.Legend;
  const TRectI thumb = ThumbRect(chart);
  const int page = std::max(1, legend.ShownRows);
  if (y < thumb.Top) legend.FirstValue -= page;
  else if (y > thumb.Bottom) legend.FirstValue += page;
  // The result stays within 0..ItemCount - ShownRows, so the last page is full. When every row
  // fits, FirstValue is 0.
  legend.FirstValue = std::clamp(legend.FirstValue, 0, std::max(0, legend.ItemCount - legend.ShownRows));
  return true;
}

}  // namespace pelvanor::chart
