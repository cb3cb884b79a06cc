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

namespace {

// Whole picture pixels [first, last) of a picture of `pixels` placed over the chart pixels
// [start, start + length) that cover the chart pixels [from, to), and the chart place [from, to)
// of those picture pixels.
struct PixelSpan {
  int first, last;
  double from, to;
};

PixelSpan VisibleSpan(int start, int length, int pixels, int from, int to) {
  const double perPixel = static_cast<double>(pixels) / length;
  const int first = std::clamp(static_cast<int>(std::floor((from - start) * perPixel)), 0, pixels - 1);
  const int last = std::clamp(static_cast<int>(std::ceil((to - start) * perPixel)), first + 1, pixels);
  const auto at = [&](int pixel) { return start + static_cast<double>(pixel) * length / pixels; };
  return {first, last, at(first), at(last)};
}

}  // namespace

// A picture placed far beyond the plot (zoomed in, or squeezed along one axis) may span tens of
// thousands of pixels: only the picture pixels under the visible part are taken, mirrored, keyed
// and shrunk, so a paint costs what shows.
void TChartImageTool::DrawVisiblePart(QPainter& painter, const TChartModel& chart, const QRect& target,
                                      const QRect& visible) const {
  const bool mirrorX = HorizAxis(chart).Inverted, mirrorY = VertAxis(chart).Inverted;
  const int width = Picture.width(), height = Picture.height();
  const PixelSpan across = VisibleSpan(target.left(), target.width(), width, visible.left(), visible.right() + 1);
  const PixelSpan down = VisibleSpan(target.top(), target.height(), height, visible.top(), visible.bottom() + 1);
  const QRect source(mirrorX ? width - across.last : across.first, mirrorY ? height - down.last : down.first,
                     across.last - across.first, down.last - down.first);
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
  const QRectF place(QPointF(across.from, down.from), QPointF(across.to, down.to));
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
