#include "survey/ui/utm_world_picture.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace {

constexpr double FirstX = 0.5, LastX = 60.0;  // zone axis at the left and right picture edges

double PixelX(double zoneX, int width) { return (zoneX - FirstX) / (LastX - FirstX) * width; }
double PixelY(double latitude, int height) { return (90.0 - latitude) / 180.0 * height; }

}  // namespace

QFont UtmZoneLabelFont(QSize size) {
  QFont font;
  // Two-digit numbers are about 1.2 pixel sizes wide; each has two columns' room, zone 60 (whose
  // column the picture's edge cuts) a column and a half.
  const double column = size.width() / (LastX - FirstX);
  font.setPixelSize(std::max(6, std::min(size.height() / 24, static_cast<int>(column))));
  return font;
}

std::vector<UtmZoneLabel> UtmZoneLabels(QSize size) {
  const QFont font = UtmZoneLabelFont(size);
  const QFontMetricsF metrics(font);
  const double equator = PixelY(0, size.height()), gap = 0.2 * font.pixelSize();
  std::vector<UtmZoneLabel> labels;
  for (int zone = 1; zone <= 60; ++zone) {
    const QString number = QString::number(zone);
    QRectF box(0, 0, metrics.horizontalAdvance(number), metrics.height());
    const double centre = (PixelX(zone - 0.5, size.width()) + PixelX(zone + 0.5, size.width())) / 2;
    // Zone 60's column is cut at the picture's right edge: its number keeps inside.
    box.moveCenter(QPointF(std::min(centre, size.width() - box.width() / 2), 0));
    box.moveTop(zone % 2 ? equator - gap - box.height() : equator + gap);
    labels.push_back({zone, box});
  }
  return labels;
}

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
  // Zone boundaries and numbers.
  p.setPen(QPen(QColor(60, 80, 110), 1.0));
  for (int zone = 1; zone <= 60; ++zone) p.drawLine(QPointF(PixelX(zone - 0.5, w), 0), QPointF(PixelX(zone - 0.5, w), h));
  p.setFont(UtmZoneLabelFont(size));
  p.setPen(QColor(20, 30, 60));
  for (const UtmZoneLabel& label : UtmZoneLabels(size))
    p.drawText(label.Box, Qt::AlignCenter, QString::number(label.Zone));
  return picture;
}
