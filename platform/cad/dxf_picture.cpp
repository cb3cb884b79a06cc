/*
 * Paints a DxfDrawing with QPainter by mapping its extents onto a target rectangle. Mapping turns
 * drawing units into target coordinates and flips y, so that larger y is painted higher.
 * PaintDxfDrawing draws paths, then texts, all through one Mapping. DxfDrawingImage sizes a white
 * image from the extents' proportions before painting into it, and DxfPlacementTexts formats the
 * extents for display.
 */
#include "platform/cad/dxf_picture.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "numerics/number_text.h"

namespace pelvanor::cad {
namespace {

// Only the low 24 bits are used; any byte above red is dropped.
QColor ToQColor(DxfColor c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

// Drawing units to target pixels; a zero extent puts its coordinate in the middle of the target.
class Mapping {
public:
  Mapping(const DxfExtents& e, const QRectF& target) : e_(e), t_(target) {}
  QPointF operator()(DxfPoint p) const {
    const double w = e_.Right - e_.Left, h = e_.Top - e_.Bottom;
    const double fx = w > 0 ? (p.x - e_.Left) / w : 0.5;
    // Measured down from Top, so that y is flipped: with Bottom 0 and Top 10, y = 10 gives fy = 0,
    // the target's top edge.
    const double fy = h > 0 ? (e_.Top - p.y) / h : 0.5;
    return {t_.left() + fx * t_.width(), t_.top() + fy * t_.height()};
  }
  // Only the vertical ratio is used. It sets text pixel heights, and extents with no height fall
  // back to one pixel per unit.
  double Scale() const {
    const double h = e_.Top - e_.Bottom;
    return h > 0 ? t_.height() / h : 1.0;
  }

private:
  DxfExtents e_;
  QRectF t_;
};

}  // namespace

void PaintDxfDrawing(QPainter& painter, const DxfDrawing& drawing, const QRectF& target) {
  const Mapping map(drawing.extents, target);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  for (const DxfPath& path : drawing.paths) {
    if (path.points.empty()) continue;
    QPen pen(ToQColor(path.color), 1.0);
    pen.setCosmetic(true);
    painter.setPen(pen);
    if (path.points.size() == 1) {
      painter.drawPoint(map(path.points.front()));
      continue;
    }
    QPolygonF polygon;
    for (DxfPoint p : path.points) polygon << map(p);
    if (path.closed) painter.drawPolygon(polygon);
    else painter.drawPolyline(polygon);
  }
  for (const DxfText& text : drawing.texts) {
    const double pixels = text.height * map.Scale();
    // Skips texts under one pixel tall; the negated test also skips a NaN height.
    if (!(pixels >= 1)) continue;
    QFont font = painter.font();
    // Capped before the cast so that a huge scale cannot overflow int.
    font.setPixelSize(static_cast<int>(std::min(pixels, 10000.0)));
    painter.setFont(font);
    painter.setPen(ToQColor(text.color));
    painter.drawText(map(text.position), QString::fromStdString(text.text));
  }
  painter.restore();
}

QImage DxfDrawingImage(const DxfDrawing& drawing, int longerSide) {
  const double w = drawing.extents.Right - drawing.extents.Left, h = drawing.extents.Top - drawing.extents.Bottom;
  const double longer = std::max(w, h);
  // For extents 200 wide and 100 high with longerSide 2048, the image is 2048 x 1024. Empty or
  // inverted extents give 1 x 1.
  const int width = longer > 0 ? std::max(1, static_cast<int>(std::lround(longerSide * w / longer))) : 1;
  const int height = longer > 0 ? std::max(1, static_cast<int>(std::lround(longerSide * h / longer))) : 1;
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // Half a pixel inside, so that lines on the extents stay in the picture.
  PaintDxfDrawing(painter, drawing, QRectF(0.5, 0.5, width - 1.0, height - 1.0));
  return image;
}

std::array<QString, 4> DxfPlacementTexts(const DxfDrawing& drawing) {
  const DxfExtents& e = drawing.extents;
  auto text = [](double v) { return QString::fromStdString(FormatNumber(v, 0, 1)); };
  return {text(e.Left), text(e.Top), text(e.Right), text(e.Bottom)};
}

}  // namespace pelvanor::cad
