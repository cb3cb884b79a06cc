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

// A picture placed far beyond the plot (zoomed in, or squeezed along one axis) may span tens of
// thousands of pixels: only the picture pixels under the visible part are taken, mirrored, keyed
// and shrunk, so a paint costs what shows.
void TChartImageTool::DrawVisiblePart(QPainter& painter, const TChartModel& chart, const QRect& target,
                                      const QRect& visible) const {
  const bool mirrorX = HorizAxis(chart).Inverted, mirrorY = VertAxis(chart).Inverted;
  const int width = Picture.width(), height = Picture.height();
  const double kx = static_cast<double>(width) / target.width(), ky = static_cast<double>(height) / target.height();
  // The shown picture's (mirrored) columns and rows under the visible part, whole pixels.
  const int left = std::clamp(static_cast<int>(std::floor((visible.left() - target.left()) * kx)), 0, width - 1);
  const int right = std::clamp(static_cast<int>(std::ceil((visible.right() + 1 - target.left()) * kx)), left + 1, width);
  const int top = std::clamp(static_cast<int>(std::floor((visible.top() - target.top()) * ky)), 0, height - 1);
  const int bottom = std::clamp(static_cast<int>(std::ceil((visible.bottom() + 1 - target.top()) * ky)), top + 1, height);
  const QRect source(mirrorX ? width - right : left, mirrorY ? height - bottom : top, right - left, bottom - top);
  // The picture follows the data: an inverted axis mirrors it.
  QImage part = Picture.copy(source).mirrored(mirrorX, mirrorY).convertToFormat(QImage::Format_ARGB32);
  if (Transparent) {
    const QRgb key = ToQColor(TransparentColor, Qt::white).rgb() & 0xFFFFFF;
    for (int y = 0; y < part.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
      for (int x = 0; x < part.width(); ++x)
        if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
    }
  }
  const auto at = [](int start, int length, int pixel, int pixels) {
    return start + static_cast<double>(pixel) * length / pixels;
  };
  const QRectF place(QPointF(at(target.left(), target.width(), left, width), at(target.top(), target.height(), top, height)),
                     QPointF(at(target.left(), target.width(), right, width),
                             at(target.top(), target.height(), bottom, height)));
  // A picture shrunk by painting samples single pixels and drops thin lines (a drawing's 1-pixel
  // strokes); shrinking it first averages every pixel into the smaller picture. An axis along
  // which it grows keeps its pixels sharp.
  if (part.width() > 2 * place.width() || part.height() > 2 * place.height()) {
    const int columns = std::min(part.width(), std::max(1, qRound(place.width())));
    const int rows = std::min(part.height(), std::max(1, qRound(place.height())));
    part = part.scaled(columns, rows, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  painter.drawImage(place, part);
}

void TChartImageTool::Draw(QPainter& painter, const TChartModel& chart) const {
  const TRectI r = Rect(chart);
  if (r.Width() != LastWidth || r.Height() != LastHeight) {
    LastWidth = r.Width();
    LastHeight = r.Height();
    if (OnResize) OnResize(r);
  }
  if (Picture.isNull()) return;
  painter.save();
  // Like the series, the picture stays inside the plot.
  const TRectI& plot = chart.ChartRect;
  const bool clipped = plot.Width() > 0 && plot.Height() > 0;
  const QRect clip(plot.Left, plot.Top, plot.Width() + 1, plot.Height() + 1);
  if (clipped) painter.setClipRect(clip);
  painter.setOpacity(1.0 - std::clamp(Transparency, 0, 100) / 100.0);
  const QRect target(r.Left, r.Top, r.Width(), r.Height());
  const QRect visible = clipped ? target.intersected(clip) : target;
  if (!visible.isEmpty()) DrawVisiblePart(painter, chart, target, visible);
  painter.restore();
  if (OnAfterPaint) OnAfterPaint(painter);
}

}  // namespace pelvanor::chart
