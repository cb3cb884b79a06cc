#include "survey/ui/brush_gallery.h"

#include <QImage>
#include <algorithm>

namespace pelvanor::survey {

QImage GalleryPicture(int index, const QColor& colour) {
  index = std::clamp(index, 0, GalleryPatternCount - 1);
  // 8 line directions (a, b) times 15 spacings m: a pixel is set where (a x + b y) mod m is 0.
  static constexpr int Directions[8][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}, {2, 1}, {1, 2}, {2, -1}, {1, -2}};
  const int a = Directions[index % 8][0], b = Directions[index % 8][1], m = 2 + index / 8;
  constexpr int Size = 16;
  QImage picture(Size, Size, QImage::Format_RGB32);
  for (int y = 0; y < Size; ++y)
    for (int x = 0; x < Size; ++x)
      picture.setPixelColor(x, y, ((a * x + b * y) % m + m) % m == 0 ? colour : QColor(Qt::white));
  return picture;
}

QBrush LithologyBrush(int pattern, const QColor& colour) {
  static constexpr Qt::BrushStyle Styles[8] = {Qt::SolidPattern, Qt::SolidPattern, Qt::HorPattern,
                                               Qt::VerPattern,   Qt::FDiagPattern, Qt::BDiagPattern,
                                               Qt::CrossPattern, Qt::DiagCrossPattern};
  if (pattern >= 8) return QBrush(GalleryPicture(pattern - 8, colour));
  return QBrush(colour, Styles[std::clamp(pattern, 0, 7)]);
}

}  // namespace pelvanor::survey
