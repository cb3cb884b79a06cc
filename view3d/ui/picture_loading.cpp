/*
 * Turns picture files and Qt images into canvas bitmaps and back. LoadBackgroundPicture picks a
 * reader from the path: a SEG-Y file is read straight into the caller's bitmap, a PNG is decoded
 * by the chart layer into a pixel buffer that becomes the bitmap, and any other file goes through
 * the CAD picture reader and CanvasBitmapFromImage. Both conversions lay pixels out row by row,
 * pixel (x, y) at y * Width + x.
 */
#include "view3d/ui/picture_loading.h"

#include <QFileInfo>
#include <stdexcept>

#include "chartext/picture_files.h"
#include "numerics/palettes.h"
#include "platform/cad/picture_file.h"
#include "view3d/segy_picture.h"

namespace pelvanor {
namespace {

// Only red, green and blue are taken, so any alpha channel is dropped.
TColor TColorOf(QRgb rgb) { return MakeTColor(qRed(rgb), qGreen(rgb), qBlue(rgb)); }

// The PNG file's picture decoded into the bitmap's own pixels, the one copy of it, whose colours
// then become TColors in place.
CanvasBitmap PngBitmap(const QString& path) {
  std::vector<TColor> pixels;
  int width = 0, height = 0;
  // The loader asks for a buffer once it knows the size, and the TColor vector's storage is handed
  // over as QRgb words. If it never asks, width and height stay 0 and the result is an empty
  // picture.
  chartext::LoadPngToPixels(path, [&](int w, int h) {
    width = w, height = h;
    pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    return reinterpret_cast<QRgb*>(pixels.data());
  });
  // Each decoded QRgb word is rewritten in place as a TColor.
  for (TColor& pixel : pixels) pixel = TColorOf(static_cast<QRgb>(pixel));
  return MakeCanvasBitmap(width, height, std::move(pixels));
}

}  // namespace

CanvasBitmap CanvasBitmapFromImage(const QImage& image) {
  if (image.isNull()) return {};
  const int width = image.width(), height = image.height();
  std::vector<TColor> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * height);
  // A picture of another format is converted a row at a time, so that no converted copy of the
  // whole picture is held beside the decoded one and its pixels.
  const bool rgb32 = image.format() == QImage::Format_RGB32;
  for (int y = 0; y < height; ++y) {
    // An RGB32 image is read directly from its scan lines, with no copy. An image of any other
    // format, such as ARGB32, has each row copied and converted on its own.
    const QImage row = rgb32 ? QImage() : image.copy(0, y, width, 1).convertToFormat(QImage::Format_RGB32);
    const auto* line = reinterpret_cast<const QRgb*>(rgb32 ? image.constScanLine(y) : row.constScanLine(0));
    for (int x = 0; x < width; ++x) pixels.push_back(TColorOf(line[x]));
  }
  return MakeCanvasBitmap(width, height, std::move(pixels));
}

QImage ImageFromCanvasBitmap(const CanvasBitmap& bitmap) {
  if (bitmap.Empty()) return {};
  QImage image(bitmap.Width, bitmap.Height, QImage::Format_RGB32);
  for (int y = 0; y < bitmap.Height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < bitmap.Width; ++x) {
      const TColor c = bitmap.Pixels[static_cast<std::size_t>(y) * bitmap.Width + x];
      line[x] = qRgb(TColorRed(c), TColorGreen(c), TColorBlue(c));
    }
  }
  return image;
}

bool LoadBackgroundPicture(const QString& path, CanvasBitmap& picture, QString& error) {
  // The match is made anywhere in the lower-cased path, not only in the extension.
  if (path.toLower().contains(".sgy")) {
    std::string message;
    if (ReadSegyPicture(path.toStdString(), picture, message)) return true;
    error = QString::fromStdString(message);
    return false;
  }
  // The picture is decoded into a local bitmap, so the caller's picture is replaced only when a
  // reader succeeds and the result is not empty.
  CanvasBitmap loaded;
  if (QFileInfo(path).suffix().toLower().contains("png")) {
    try {
      // Errors from the PNG loader arrive as exceptions, and their text becomes the error.
      loaded = PngBitmap(path);
    } catch (const std::exception& e) {
      error = QString::fromUtf8(e.what());
      return false;
    }
  } else {
    std::string message;
    const QImage image = cad::ReadPictureFile(path.toStdString(), message);
    if (image.isNull()) {
      error = QString::fromStdString(message);
      return false;
    }
    loaded = CanvasBitmapFromImage(image);
  }
  if (loaded.Empty()) {
    error = "Empty picture " + path;
    return false;
  }
  picture = std::move(loaded);
  return true;
}

}  // namespace pelvanor
