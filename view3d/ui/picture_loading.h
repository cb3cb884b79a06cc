#pragma once
// Background picture files as canvas bitmaps: a path whose lower-cased text contains ".sgy" is a
// SEG-Y file (grey picture), an extension containing "png" goes through the chart layer's PNG
// loader, anything else through Qt's picture formats (".bmp" among them).

#include <QImage>
#include <QString>

#include "view3d/canvas_bitmap.h"

namespace pelvanor {

// The pixels of image as a bitmap (alpha dropped); empty for a null image.
CanvasBitmap CanvasBitmapFromImage(const QImage& image);
// The bitmap as an opaque RGB image; null for an empty bitmap.
QImage ImageFromCanvasBitmap(const CanvasBitmap& bitmap);

// Loads the picture file into picture; false (picture unchanged, error set) when it cannot be read.
bool LoadBackgroundPicture(const QString& path, CanvasBitmap& picture, QString& error);

}  // namespace pelvanor
