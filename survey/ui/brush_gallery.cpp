/*
 * Builds the brushes of lithology patterns. Numbers 0 to 7 map to Qt brush styles, and higher
 * numbers to 16 x 16 textures drawn pixel by pixel from PatternPixel in the layer colour on white.
 */
#include "survey/ui/brush_gallery.h"

#include <QImage>
#include <algorithm>

#include "survey/borehole_path.h"

namespace pelvanor::survey {

QImage GalleryPicture(int index, const QColor& colour) {
  index = std::clamp(index, 0, GalleryPatternCount - 1);
  QImage picture(LithologyTile, LithologyTile, QImage::Format_RGB32);
  for (int y = 0; y < LithologyTile; ++y)
    for (int x = 0; x < LithologyTile; ++x)
      picture.setPixelColor(x, y, PatternPixel(index + 8, x, y) ? colour : QColor(Qt::white));
  return picture;
}

QBrush LithologyBrush(int pattern, const QColor& colour) {
  static constexpr Qt::BrushStyle Styles[8] = {Qt::SolidPattern, Qt::SolidPattern, Qt::HorPattern,
                                               Qt::VerPattern,   Qt::FDiagPattern, Qt::BDiagPattern,
                                               Qt::CrossPattern, Qt::DiagCrossPattern};
  // Any pattern from 8 up becomes a texture, and one past the gallery is clamped to its last
  // picture. Negative patterns clamp to style 0, solid.
  if (pattern >= 8) return QBrush(GalleryPicture(pattern - 8, colour));
  return QBrush(colour, Styles[std::clamp(pattern, 0, 7)]);
}

}  // namespace pelvanor::survey
