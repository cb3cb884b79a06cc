#include "platform/chart/chart_image_tool.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/chart/chart_painter.h"

namespace pelvanor::chart {

const TChartAxis& TChartImageTool::HorizAxis(const TChartModel& chart) const {
  return Series && Series->GetHorizAxis() ? *Series->GetHorizAxis() : chart.BottomAxis;
}

const TChartAxis& TChartImageTool::VertAxis(const TChartModel& chart) const {
  return Series && Series->GetVertAxis() ? *Series->GetVertAxis() : chart.LeftAxis;
}

TRectI TChartImageTool::Rect(const TChartModel& chart) const {
  double x0, x1, y0, y1;
  if (!Series || !Series->XRange(x0, x1) || !Series->YRange(y0, y1)) return chart.ChartRect;
  const int a = Series->CalcXPosValue(x0), b = Series->CalcXPosValue(x1);
  const int c = Series->CalcYPosValue(y0), d = Series->CalcYPosValue(y1);
  return {std::min(a, b), std::min(c, d), std::max(a, b), std::max(c, d)};
}

// The picture covers [Left, Right) x [Top, Bottom) of its rectangle, mirrored along an inverted axis.
int TChartImageTool::PictureColumn(const TChartModel& chart, int x) const {
  const TRectI r = Rect(chart);
  if (r.Width() <= 0) return 0;
  const int drawn = static_cast<int>(std::floor(static_cast<double>(x - r.Left) * Picture.width() / r.Width()));
  return HorizAxis(chart).Inverted ? Picture.width() - 1 - drawn : drawn;
}

int TChartImageTool::PictureRow(const TChartModel& chart, int y) const {
  const TRectI r = Rect(chart);
  if (r.Height() <= 0) return 0;
  const int drawn = static_cast<int>(std::floor(static_cast<double>(y - r.Top) * Picture.height() / r.Height()));
  return VertAxis(chart).Inverted ? drawn : Picture.height() - 1 - drawn;
}

QPoint TChartImageTool::PicturePixel(const TChartModel& chart, int x, int y) const {
  // Rows of a bottom-up bitmap, turned into rows of the top-down picture.
  return {PictureColumn(chart, x), Picture.height() - 1 - PictureRow(chart, y)};
}

void TChartImageTool::Draw(QPainter& painter, const TChartModel& chart) const {
  const TRectI r = Rect(chart);
  if (r.Width() != LastWidth || r.Height() != LastHeight) {
    LastWidth = r.Width();
    LastHeight = r.Height();
    if (OnResize) OnResize(r);
  }
  if (Picture.isNull()) return;
  // The picture follows the data: an inverted axis mirrors it.
  QImage picture = Picture.mirrored(HorizAxis(chart).Inverted, VertAxis(chart).Inverted)
                       .convertToFormat(QImage::Format_ARGB32);
  if (Transparent) {
    const QRgb key = ToQColor(TransparentColor, Qt::white).rgb() & 0xFFFFFF;
    for (int y = 0; y < picture.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
      for (int x = 0; x < picture.width(); ++x)
        if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
    }
  }
  painter.save();
  // Like the series, the picture stays inside the plot.
  const TRectI& plot = chart.ChartRect;
  if (plot.Width() > 0 && plot.Height() > 0) painter.setClipRect(QRect(plot.Left, plot.Top, plot.Width() + 1, plot.Height() + 1));
  painter.setOpacity(1.0 - std::clamp(Transparency, 0, 100) / 100.0);
  const QRect target(r.Left, r.Top, r.Width(), r.Height());
  // A picture shrunk by painting samples single pixels and drops thin lines (a drawing's 1-pixel
  // strokes); shrinking it first averages every pixel into the smaller picture.
  if (target.width() > 0 && target.height() > 0 &&
      (picture.width() > 2 * target.width() || picture.height() > 2 * target.height()))
    picture = picture.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  painter.drawImage(target, picture);
  painter.restore();
  if (OnAfterPaint) OnAfterPaint(painter);
}

}  // namespace pelvanor::chart
