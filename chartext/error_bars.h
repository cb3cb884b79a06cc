// Error bars of line and point series: a line between the two bar ends of a point with 3-pixel
// caps, vertical, or horizontal with HorizErrorBars. Geometry is Qt-free; drawing uses QPainter.
#pragma once

#include <vector>

#include "platform/chart/chart_series.h"

class QPainter;

namespace pelvanor::chartext {

struct TSegment {
  int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  bool operator==(const TSegment&) const = default;
};

// The bar and its two caps at point index, in pixels of the series' axes (the chart must have been
// laid out). Empty when the bars are off, the series has no error lists, a list has no value at
// index, or the two ends are equal.
std::vector<TSegment> ErrorBarSegments(const chart::TChartSeries& series, int index);

// Draws the error bar of point index with the given pen.
void DrawErrorBar(QPainter& painter, const chart::TChartSeries& series, int index, const chart::TChartPen& pen);

}  // namespace pelvanor::chartext
