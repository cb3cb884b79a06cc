#include "platform/cad/picture_file.h"

#include <QBuffer>
#include <QImageReader>

#include "numerics/bounded_file.h"

namespace pelvanor::cad {

bool CheckPictureSize(std::int64_t width, std::int64_t height, const std::string& path, std::string& error) {
  if (width > 0 && height > 0 && width <= kMaxPicturePixels / height) return true;
  error = "The picture " + path + " declares " + std::to_string(width) + " x " + std::to_string(height) +
          " pixels; at most " + std::to_string(kMaxPicturePixels / 1'000'000) + " megapixels are read.";
  return false;
}

QImage DecodePicture(const std::string& bytes, const std::string& name, std::string& error, const char* format) {
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  const QSize size = reader.size();
  if (size.isValid() && !CheckPictureSize(size.width(), size.height(), name, error)) return {};
  // The pixel bound as bytes of 32-bit pixels, for formats whose size shows only when decoded.
  reader.setAllocationLimit(static_cast<int>(kMaxPicturePixels * 4 / (1 << 20)));
  QImage image;
  if (!reader.read(&image)) {
    error = "Cannot read the picture " + name + ": " + reader.errorString().toStdString();
    return {};
  }
  return image;
}

QImage ReadPictureFile(const std::string& path, std::string& error, const char* format) {
  std::string bytes;
  if (!ReadFileBounded(path, kPictureFileBound, bytes, error)) return {};
  return DecodePicture(bytes, path, error, format);
}

}  // namespace pelvanor::cad
