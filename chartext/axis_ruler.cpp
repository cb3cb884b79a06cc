#include "chartext/axis_ruler.h"

#include <QPainter>
#include <algorithm>

namespace pelvanor::chartext {

namespace {

// Label positions more than this many pixels beyond the axis ends are left out.
constexpr int kEndTolerance = 2;

}  // namespace

void DrawAxisRuler(QPainter& painter, const chart::TChartAxis& axis, const std::vector<chart::TAxisLabel>& labels) {
  const int lo = std::min(axis.IStartPos, axis.IEndPos), hi = std::max(axis.IStartPos, axis.IEndPos);
  std::vector<int> positions;
  for (const auto& label : labels) {
    const int pos = axis.CalcPosValue(label.Value);
    if (pos >= lo - kEndTolerance && pos <= hi + kEndTolerance) positions.push_back(pos);
  }
  if (positions.empty()) return;
  // The last band runs on in the direction the labels go.
  const bool ascending = positions.size() < 2 || positions.back() >= positions.front();
  positions.push_back(ascending ? hi : lo);
  const int half = std::max(1, axis.Axis.Width);
  painter.save();
  painter.setPen(QPen(Qt::black, 1));
  for (std::size_t i = 0; i + 1 < positions.size(); ++i) {
    const int a = std::min(positions[i], positions[i + 1]), b = std::max(positions[i], positions[i + 1]);
    const QRect band = axis.Horizontal ? QRect(a, axis.PosAxis - half, b - a, 2 * half)
                                       : QRect(axis.PosAxis - half, a, 2 * half, b - a);
    painter.setBrush(i % 2 == 0 ? Qt::black : Qt::white);
    painter.drawRect(band);
  }
  painter.restore();
}

}  // namespace pelvanor::chartext
