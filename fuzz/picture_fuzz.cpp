// Pictures decoded from files and replies (PNG_PICTURE: PNG through Qt and through the 16-bit
// PNG reader of the chart pictures; else BMP): nothing beyond the pixel bound is decoded.
#include <QImage>
#include <cstdlib>

#include "fuzz/fuzz_input.h"
#include "platform/cad/picture_file.h"
#ifdef PNG_PICTURE
#include <stdexcept>

#include "chartext/picture_files.h"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
#ifdef PNG_PICTURE
  const char* format = "PNG";
  const QString file = QString::fromStdString(pelvanor::fuzz::InputFile("input.png", data, size));
  QImage bitmap(3, 2, QImage::Format_RGB32);
  try {
    pelvanor::chartext::LoadPngToBitmap(bitmap, file);
  } catch (const std::runtime_error&) {
    if (bitmap.size() != QSize(3, 2)) std::abort();
  }
  if (static_cast<std::int64_t>(bitmap.width()) * bitmap.height() > pelvanor::cad::kMaxPicturePixels) std::abort();
#else
  const char* format = "BMP";
#endif
  const QImage picture = pelvanor::cad::DecodePicture(bytes, "input", error, format);
  if (picture.isNull() && error.empty()) std::abort();
  if (static_cast<std::int64_t>(picture.width()) * picture.height() > pelvanor::cad::kMaxPicturePixels) std::abort();
  return 0;
}
