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

int TChartImageTool::PictureColumn(const TChartModel& chart, int x) const {
  const TRectI r = Rect(chart);
  if (r.Width() <= 0) return 0;
  const int offset = HorizAxis(chart).Inverted ? r.Right - x : x - r.Left;
  return static_cast<int>(std::floor(static_cast<double>(offset) * Picture.width() / r.Width()));
}

int TChartImageTool::PictureRow(const TChartModel& chart, int y) const {
  const TRectI r = Rect(chart);
  if (r.Height() <= 0) return 0;
  const int offset = VertAxis(chart).Inverted ? y - r.Top : r.Bottom - y;
  return static_cast<int>(std::floor(static_cast<double>(offset) * Picture.height() / r.Height()));
}

void TChartImageTool::Draw(QPainter& painter, const TChartModel& chart) const {
  if (Picture.isNull()) return;
  const TRectI r = Rect(chart);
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
  painter.setOpacity(1.0 - std::clamp(Transparency, 0, 100) / 100.0);
  painter.drawImage(QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)), picture);
  painter.restore();
}

}  // namespace pelvanor::chart
