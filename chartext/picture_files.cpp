#include "chartext/picture_files.h"

#include <png.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QtEndian>
#include <QSysInfo>
#include <cmath>
#include <csetjmp>
#include <functional>
#include <new>
#include <stdexcept>
#include <vector>

#include "numerics/bounded_file.h"
#include "numerics/file_replace.h"
#include "platform/cad/picture_file.h"

namespace pelvanor::chartext {
namespace {

constexpr qint64 kInfoHeaderSizeOffset = 14;
constexpr qint64 kResolutionOffset = 38;
constexpr quint32 kPlainInfoHeaderSize = 40;
constexpr double kInchesPerMetre = 39.37007874;

[[noreturn]] void Fail(const QString& what, const QString& path) {
  throw std::runtime_error((what + ": " + path).toStdString());
}

void AppendToBuffer(png_structp png, png_bytep data, png_size_t length) {
  static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data),
                                                         static_cast<qsizetype>(length));
}

void FlushNothing(png_structp) {}

// 16 bits per sample, big-endian, as the PNG stores them: each 8-bit sample v becomes v * 257.
std::vector<png_uint_16> Rgb16Row(const QImage& picture, int y) {
  std::vector<png_uint_16> row(static_cast<std::size_t>(picture.width()) * 3);
  const auto* pixels = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
  for (int x = 0; x < picture.width(); ++x) {
    const quint16 channels[3] = {static_cast<quint16>(qRed(pixels[x]) * 257),
                                 static_cast<quint16>(qGreen(pixels[x]) * 257),
                                 static_cast<quint16>(qBlue(pixels[x]) * 257)};
    for (int c = 0; c < 3; ++c) row[static_cast<std::size_t>(x) * 3 + c] = qToBigEndian(channels[c]);
  }
  return row;
}

// Encodes the picture (opaque RGB32) as a 16-bit RGB PNG, optionally with black transparent and
// with a resolution (pixels per metre, 0 for none).
bool EncodeRgb16Png(const QImage& picture, bool blackTransparent, QByteArray& encoded, int pixelsPerMetre = 0) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  std::vector<std::vector<png_uint_16>> rows;
  std::vector<png_bytep> rowPointers;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, &encoded, AppendToBuffer, FlushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width()), static_cast<png_uint_32>(picture.height()),
               16, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color_16 black{};
  if (blackTransparent) png_set_tRNS(png, info, nullptr, 0, &black);
  if (pixelsPerMetre > 0)
    png_set_pHYs(png, info, static_cast<png_uint_32>(pixelsPerMetre), static_cast<png_uint_32>(pixelsPerMetre),
                 PNG_RESOLUTION_METER);
  for (int y = 0; y < picture.height(); ++y) rows.push_back(Rgb16Row(picture, y));
  for (auto& row : rows) rowPointers.push_back(reinterpret_cast<png_bytep>(row.data()));
  png_set_rows(png, info, rowPointers.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

void WriteRgb16Png(const QImage& picture, bool blackTransparent, const QString& path) {
  QByteArray encoded;
  if (picture.isNull() || !EncodeRgb16Png(picture.convertToFormat(QImage::Format_RGB32), blackTransparent, encoded))
    Fail("Cannot encode the PNG picture", path);
  std::string error;
  if (!WriteFileAtomically(path.toStdString(),
                           std::string_view(encoded.constData(), static_cast<std::size_t>(encoded.size())), error))
    throw std::runtime_error(error);
}

// Decodes a PNG file into non-premultiplied ARGB, the one copy of its pixels, in the picture that
// pictureOfSize makes of the file's size (its own pixels or a view of the caller's; null when there
// is no room). libpng's simplified reader rather than Qt's:
// Qt 6.4 shifts the channels of 16-bit RGB pictures with a transparent colour (the ones written here).
// A gamma the file states is applied; 16-bit samples without a colour chunk are read as sRGB, as
// this program writes them (libpng would take them as linear and brighten them).
QImage DecodePng(const QString& path, const std::function<QImage(int width, int height)>& pictureOfSize) {
  std::string data, error;
  if (!ReadFileBounded(path.toStdString(), kPictureFileBound, data, error) ||
      !cad::CheckPictureWhole(data, path.toStdString(), error))
    throw std::runtime_error(error);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), static_cast<png_size_t>(data.size())))
    Fail("Cannot read the PNG picture", path);
  // The size in the header is outside input: bounded before the pixels are made.
  if (!cad::CheckPictureSize(image.width, image.height, path.toStdString(), error)) {
    png_image_free(&image);
    throw std::runtime_error(error);
  }
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  // The byte order of QImage::Format_ARGB32 in memory.
  image.format = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
  QImage picture;
  try {
    picture = pictureOfSize(static_cast<int>(image.width), static_cast<int>(image.height));
  } catch (const std::bad_alloc&) {
  }
  if (picture.isNull() ||
      !png_image_finish_read(&image, nullptr, picture.bits(), static_cast<png_int_32>(picture.bytesPerLine()), nullptr)) {
    png_image_free(&image);
    Fail("Cannot decode the PNG picture", path);
  }
  return picture;
}

// Turns picture (non-premultiplied ARGB32) in place into the opaque RGB32 picture it gives drawn
// over the bitmap's pixels (black outside the bitmap), as QPainter blends: the premultiplied
// colour plus the pixel under it times the transparency, each product rounded.
void BlendOverBitmap(QImage& picture, const QImage& bitmap) {
  const QImage under = bitmap.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    const auto* below = y < under.height() ? reinterpret_cast<const QRgb*>(under.constScanLine(y)) : nullptr;
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb colour = below && x < under.width() ? below[x] : 0;
      const QRgb shown = qPremultiply((colour & 0xFFFFFF) | (255u - qAlpha(line[x])) << 24) & 0xFFFFFF;
      line[x] = (qPremultiply(line[x]) + shown) | 0xFF000000;
    }
  }
  picture.reinterpretAsFormat(QImage::Format_RGB32);
}

}  // namespace

void SetBmpFileDpi(const QString& path, int dpi) {
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite)) Fail("Cannot open the file", path);
  quint32 headerSize = 0;
  if (!file.seek(kInfoHeaderSizeOffset) || file.read(reinterpret_cast<char*>(&headerSize), 4) != 4)
    Fail("Cannot read the BMP header of", path);
  if (qFromLittleEndian(headerSize) != kPlainInfoHeaderSize) return;
  const auto pixelsPerMetre = static_cast<qint32>(std::nearbyint(dpi * kInchesPerMetre));
  const qint32 stored = qToLittleEndian(pixelsPerMetre);
  QByteArray resolution;
  resolution.append(reinterpret_cast<const char*>(&stored), 4).append(reinterpret_cast<const char*>(&stored), 4);
  if (!file.seek(kResolutionOffset) || file.write(resolution) != resolution.size())
    Fail("Cannot write the BMP header of", path);
}

void ConvertBmpFileToPng(const QString& path) {
  std::string error;
  const QImage bitmap = cad::ReadPictureFile(path.toStdString(), error, "BMP");
  if (bitmap.isNull()) throw std::runtime_error(error);
  WriteRgb16Png(bitmap, false, path);
}

void SaveGraphicAsPng(const QImage& graphic, int width, int height, const QString& path) {
  QImage canvas(width, std::abs(height), QImage::Format_RGB32);
  canvas.fill(Qt::black);
  {
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (height <= 0) painter.setTransform(QTransform(1, 0, 0, -1, 0, canvas.height()));
    painter.drawImage(QRect(0, 0, canvas.width(), canvas.height()), graphic);
  }
  WriteRgb16Png(canvas, true, path);
}

void LoadPngToBitmap(QImage& bitmap, const QString& path) {
  QImage picture = DecodePng(path, [](int width, int height) { return QImage(width, height, QImage::Format_ARGB32); });
  BlendOverBitmap(picture, bitmap);
  if (!bitmap.isNull() && bitmap.format() != QImage::Format_RGB32) picture.convertTo(bitmap.format());
  bitmap = std::move(picture);
}

void LoadPngToPixels(const QString& path, const std::function<QRgb*(int width, int height)>& pixelsOfSize) {
  QImage picture = DecodePng(path, [&pixelsOfSize](int width, int height) {
    return QImage(reinterpret_cast<uchar*>(pixelsOfSize(width, height)), width, height, QImage::Format_ARGB32);
  });
  BlendOverBitmap(picture, QImage());
}

QString PictureFileName(const QString& chosenName, bool filterPng, bool& png) {
  const QString typed = QFileInfo(chosenName).suffix().toLower();
  png = typed == "png" || (typed != "bmp" && filterPng);
  return QString::fromStdString(WithExtension(chosenName.toStdString(), png ? ".png" : ".bmp"));
}

QString SavePagePicture(const QImage& page, const QString& chosenName, bool filterPng) {
  bool asPng = false;
  const QString path = PictureFileName(chosenName, filterPng, asPng);
  QByteArray encoded;
  const QImage rgb = page.convertToFormat(QImage::Format_RGB32);
  if (asPng) {
    if (rgb.isNull() || !EncodeRgb16Png(rgb, false, encoded, rgb.dotsPerMeterX())) Fail("Cannot encode the PNG picture", path);
  } else {
    QBuffer buffer(&encoded);
    if (!buffer.open(QIODevice::WriteOnly) || !rgb.save(&buffer, "BMP")) Fail("Cannot encode the BMP picture", path);
  }
  std::string error;
  if (!WriteFileAtomically(path.toStdString(), std::string_view(encoded.constData(), static_cast<std::size_t>(encoded.size())), error))
    Fail(QString::fromStdString(error), path);
  return path;
}

}  // namespace pelvanor::chartext
