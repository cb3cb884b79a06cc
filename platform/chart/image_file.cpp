/*
 * Encodes the picture into an in-memory buffer first, so a null or unencodable image fails before
 * WriteFileAtomically ever touches the file.
 */
#include "platform/chart/image_file.h"

#include <QBuffer>
#include <QByteArray>

#include "numerics/file_replace.h"

namespace pelvanor::chart {

bool SaveImageFile(const QImage& image, const QString& path, const char* format, std::string& error) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // The three failures share one message; a null image is never opened or encoded.
  if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format)) {
    error = "Cannot encode the picture for " + path.toStdString();
    return false;
  }
  return WriteFileAtomically(path.toStdString(), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                             error);
}

}  // namespace pelvanor::chart
