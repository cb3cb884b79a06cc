// The image tool: a picture stretched over the rectangle that a carrier series' extreme points
// span (or over the plot when no series is bound), drawn before the series.
#pragma once

#include <QImage>
#include <functional>

#include "platform/chart/chart_model.h"

namespace pelvanor::chart {

class TChartImageTool : public TChartTool {
 public:
  QImage Picture;
  bool Transparent = false;             // pixels of TransparentColor are not drawn
  TColor TransparentColor = clWhite;
  int Transparency = 0;                 // percent, 0 = opaque
  const TChartSeries* Series = nullptr; // carrier series; not owned
  std::function<void(int x, int y)> OnClick;
  // Called while drawing, before the picture is drawn, when the tool's rectangle has a new size
  // (the owner may resize and repaint the picture then); and after the picture is drawn.
  std::function<void(const TRectI& rect)> OnResize;
  std::function<void(QPainter& painter)> OnAfterPaint;

  void Draw(QPainter& painter, const TChartModel& chart) const override;
  // Pixel rectangle of the picture in the last drawing, normalised (Left <= Right, Top <= Bottom).
  TRectI Rect(const TChartModel& chart) const;
  // Picture column of a chart pixel x, counted from the rectangle's left edge (from its right edge
  // when the horizontal axis is inverted), in picture pixels; may lie outside the picture.
  int PictureColumn(const TChartModel& chart, int x) const;
  // Picture row of a chart pixel y, counted from the rectangle's bottom edge (from its top edge when
  // the vertical axis is inverted), as rows of a bottom-up bitmap are counted.
  int PictureRow(const TChartModel& chart, int y) const;
  // The pixel of Picture (QImage coordinates, row 0 at the top) that shows at chart pixel (x, y);
  // it may lie outside the picture. Owners paint into the picture through it.
  QPoint PicturePixel(const TChartModel& chart, int x, int y) const;

 private:
  mutable int LastWidth = -1, LastHeight = -1;
  const TChartAxis& HorizAxis(const TChartModel& chart) const;
  const TChartAxis& VertAxis(const TChartModel& chart) const;
  // Draws the part of the picture placed on target that shows in visible.
  void DrawVisiblePart(QPainter& painter, const TChartModel& chart, const QRect& target, const QRect& visible) const;
};

}  // namespace pelvanor::chart
