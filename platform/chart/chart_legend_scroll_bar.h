// The legend scroll bar: while it is active the legend lists only the rows that fit in the chart,
// from the legend's FirstValue on, and this bar along the legend's right edge shows and moves
// that window. A press above or below the thumb scrolls by a page. GUI thread only.
#pragma once

#include <algorithm>

#include "platform/chart/chart_model.h"

namespace pelvanor::chart {

class TLegendScrollBar : public TChartTool {
 public:
  TColor Color = clWhite;
  TColor ThumbColor = clSilver;
  int Size = 7;  // width in pixels

  int BarSize() const { return std::clamp(Size, 1, 100); }
  // The bar and its thumb in the last drawing; empty rectangles when the legend shows no item.
  TRectI BarRect(const TChartModel& chart) const;
  TRectI ThumbRect(const TChartModel& chart) const;

  bool InFront() const override { return true; }
  void Draw(QPainter& painter, const TChartModel& chart) const override;
  // A press on the bar above the thumb shows the previous page of series, below it the next one.
  bool MouseDown(TChartModel& chart, int button, int shift, int x, int y) override;
};

}  // namespace pelvanor::chart
