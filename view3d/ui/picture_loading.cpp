#include "view3d/ui/picture_loading.h"

#include <QFileInfo>
#include <stdexcept>

#include "chartext/picture_files.h"
#include "numerics/palettes.h"
#include "platform/cad/picture_file.h"
#include "view3d/segy_picture.h"

namespace pelvanor {

CanvasBitmap CanvasBitmapFromImage(const QImage& image) {
  if (image.isNull()) return {};
  const int width = image.width(), height = image.height();
  std::vector<TColor> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * height);
  // A picture of another format is converted a row at a time, so that no converted copy of the
  // whole picture is held beside the decoded one and its pixels.
  const bool rgb32 = image.format() == QImage::Format_RGB32;
  for (int y = 0; y < height; ++y) {
    const QImage row = rgb32 ? QImage() : image.copy(0, y, width, 1).convertToFormat(QImage::Format_RGB32);
    const auto* line = reinterpret_cast<const QRgb*>(rgb32 ? image.constScanLine(y) : row.constScanLine(0));
    for (int x = 0; x < width; ++x) pixels.push_back(MakeTColor(qRed(line[x]), qGreen(line[x]), qBlue(line[x])));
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
  if (path.toLower().contains(".sgy")) {
    std::string message;
    if (ReadSegyPicture(path.toStdString(), picture, message)) return true;
    error = QString::fromStdString(message);
    return false;
  }
  QImage image;
  if (QFileInfo(path).suffix().toLower().contains("png")) {
    try {
      chartext::LoadPngToBitmap(image, path);
    } catch (const std::exception& e) {
      error = QString::fromUtf8(e.what());
      return false;
    }
  } else {
    std::string message;
    image = cad::ReadPictureFile(path.toStdString(), message);
    if (image.isNull()) {
      error = QString::fromStdString(message);
      return false;
    }
  }
  CanvasBitmap loaded = CanvasBitmapFromImage(image);
  if (loaded.Empty()) {
    error = "Empty picture " + path;
    return false;
  }
  picture = std::move(loaded);
  return true;
}

}  // namespace pelvanor
