#include "survey/ui/utm_world_picture.h"

#include <QPainter>
#include <algorithm>

namespace {

constexpr double FirstX = 0.5, LastX = 60.0;  // zone axis at the left and right picture edges

double PixelX(double zoneX, int width) { return (zoneX - FirstX) / (LastX - FirstX) * width; }
double PixelY(double latitude, int height) { return (90.0 - latitude) / 180.0 * height; }

}  // namespace

QImage DrawUtmWorldPicture(QSize size) {
  QImage picture(size, QImage::Format_RGB32);
  const int w = size.width(), h = size.height();
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  // Zone columns in two alternating sea tones.
  for (int zone = 1; zone <= 60; ++zone) {
    const QRectF column(QPointF(PixelX(zone - 0.5, w), 0), QPointF(PixelX(zone + 0.5, w), h));
    p.fillRect(column, zone % 2 ? QColor(196, 222, 240) : QColor(176, 208, 232));
  }
  // Parallels every 30 degrees; the equator stronger.
  for (int latitude = -60; latitude <= 60; latitude += 30) {
    p.setPen(QPen(latitude == 0 ? QColor(200, 40, 40) : QColor(90, 110, 140), latitude == 0 ? 2.0 : 1.0));
    p.drawLine(QPointF(0, PixelY(latitude, h)), QPointF(w, PixelY(latitude, h)));
  }
  // Zone boundaries and numbers, the numbers just above and below the equator.
  QFont font = p.font();
  font.setPixelSize(std::max(7, std::min(h / 24, int(w / 60.0 * 0.75))));
  p.setFont(font);
  for (int zone = 1; zone <= 60; ++zone) {
    const double left = PixelX(zone - 0.5, w), right = PixelX(zone + 0.5, w);
    p.setPen(QPen(QColor(60, 80, 110), 1.0));
    p.drawLine(QPointF(left, 0), QPointF(left, h));
    p.setPen(QColor(20, 30, 60));
    const QString number = QString::number(zone);
    p.drawText(QRectF(left, PixelY(0, h) - font.pixelSize() * 1.6, right - left, font.pixelSize() * 1.4),
               Qt::AlignCenter, number);
    p.drawText(QRectF(left, PixelY(0, h) + font.pixelSize() * 0.2, right - left, font.pixelSize() * 1.4),
               Qt::AlignCenter, number);
  }
  return picture;
}
