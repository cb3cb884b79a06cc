#include "platform/cad/picture_file.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <cctype>

#include "numerics/bounded_file.h"

namespace pelvanor::cad {

bool CheckPictureSize(std::int64_t width, std::int64_t height, const std::string& path, std::string& error) {
  if (width > 0 && height > 0 && width <= kMaxPicturePixels / height) return true;
  error = "The picture " + path + " declares " + std::to_string(width) + " x " + std::to_string(height) +
          " pixels; at most " + std::to_string(kMaxPicturePixels / 1'000'000) + " megapixels are read.";
  return false;
}

namespace {

std::uint64_t LittleEndian(const std::string& bytes, std::size_t at, int n) {
  std::uint64_t v = 0;
  for (int k = n - 1; k >= 0; --k) v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
  return v;
}

constexpr std::uint64_t kRle8 = 1, kRle4 = 2;

// Where run-length encoded pixels from offset end: after the end-of-bitmap code (0, 1), walking
// the runs (count, colour), end-of-line (0, 0), deltas (0, 2, dx, dy) and absolute runs (0, n and n
// pixels, padded to an even count of bytes); 0 when the bytes end before that code.
std::uint64_t RlePixelsEnd(const std::string& bytes, std::uint64_t offset, bool fourBits) {
  for (std::uint64_t at = offset; at + 2 <= bytes.size();) {
    const auto count = static_cast<unsigned char>(bytes[at]), code = static_cast<unsigned char>(bytes[at + 1]);
    at += 2;
    if (count != 0 || code == 0) continue;
    if (code == 1) return at;
    const std::uint64_t pixelBytes = code == 2 ? 2 : fourBits ? (code + 1u) / 2 : code;
    at += (pixelBytes + 1) / 2 * 2;
  }
  return 0;
}

// Why a BMP is not whole by its headers: its pixels (uncompressed: rows of width x bits rounded up
// to 4 bytes; compressed: its declared image size) end past the bytes, or its run-length encoded
// pixels without a declared size lack their end-of-bitmap code; empty when it is whole or the
// headers do not tell.
std::string BmpCutShort(const std::string& bytes) {
  if (bytes.size() < 26) return {};
  const std::uint64_t offset = LittleEndian(bytes, 10, 4), header = LittleEndian(bytes, 14, 4);
  std::int64_t width = 0, height = 0;
  std::uint64_t bits = 0, compression = 0, imageSize = 0;
  if (header == 12) {  // the OS/2 core header: 16-bit sizes
    width = static_cast<std::int64_t>(LittleEndian(bytes, 18, 2));
    height = static_cast<std::int64_t>(LittleEndian(bytes, 20, 2));
    bits = LittleEndian(bytes, 24, 2);
  } else if (header >= 40 && bytes.size() >= 38) {
    width = static_cast<std::int32_t>(LittleEndian(bytes, 18, 4));
    height = static_cast<std::int32_t>(LittleEndian(bytes, 22, 4));
    bits = LittleEndian(bytes, 28, 2);
    compression = LittleEndian(bytes, 30, 4);
    imageSize = LittleEndian(bytes, 34, 4);
  } else {
    return {};
  }
  height = height < 0 ? -height : height;  // negative: rows stored top down
  if (width <= 0 || height <= 0 || width > kMaxPicturePixels / height || bits == 0 || bits > 64) return {};
  const bool uncompressed = compression == 0 || compression == 3 || compression == 6;  // plain rows or bit fields
  std::uint64_t end = 0;
  if (uncompressed)
    end = offset + (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4 * static_cast<std::uint64_t>(height);
  else if (imageSize > 0)
    end = offset + imageSize;
  else if ((compression == kRle8 && bits == 8) || (compression == kRle4 && bits == 4)) {
    if (RlePixelsEnd(bytes, offset, compression == kRle4) > 0) return {};
    return "it ends after " + std::to_string(bytes.size()) + " bytes without the end-of-bitmap code that closes " +
           (compression == kRle8 ? "RLE8" : "RLE4") + " pixels.";
  }
  if (end <= bytes.size()) return {};
  return "its pixels need " + std::to_string(end) + " bytes, the file holds " + std::to_string(bytes.size()) + ".";
}

std::uint64_t BigEndian32(const std::string& bytes, std::size_t at) {
  std::uint64_t v = 0;
  for (int k = 0; k < 4; ++k) v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
  return v;
}

const std::string kPngSignature("\x89PNG\r\n\x1a\n", 8);

// Why a PNG is not whole: a chunk (length, type, data, CRC) that runs past the end, or no IEND
// chunk closing it; empty when it is whole. Bytes after IEND are not looked at.
std::string PngCutShort(const std::string& bytes) {
  std::size_t at = kPngSignature.size();
  while (bytes.size() - at >= 8) {
    const std::uint64_t length = BigEndian32(bytes, at);
    const std::string type = bytes.substr(at + 4, 4);
    const bool named = std::all_of(type.begin(), type.end(), [](unsigned char c) { return std::isalpha(c) != 0; });
    if (length + 12 > bytes.size() - at)
      return "its " + (named ? type + " chunk" : std::string("chunk")) + " at byte " + std::to_string(at) + " needs " +
             std::to_string(at + length + 12) + " bytes, the file holds " + std::to_string(bytes.size()) + ".";
    if (type == "IEND") return {};
    at += static_cast<std::size_t>(length) + 12;
  }
  return "it ends after " + std::to_string(bytes.size()) + " bytes without the IEND chunk that closes a PNG.";
}

// True when the pixels of a picture of size in format (Invalid: not known before decoding) take at
// most kMaxPictureBytes, rows padded to 4 bytes as a QImage holds them; else false with error.
bool CheckDecodedBytes(QSize size, QImage::Format format, const std::string& name, std::string& error) {
  if (format == QImage::Format_Invalid) return true;
  const std::int64_t bits = QImage::toPixelFormat(format).bitsPerPixel();
  const std::int64_t bytes = (size.width() * bits + 31) / 32 * 4 * size.height();
  if (bytes <= kMaxPictureBytes) return true;
  error = "The picture " + name + " would take " + std::to_string(bytes / 1'000'000) + " MB decoded (" +
          std::to_string(size.width()) + " x " + std::to_string(size.height()) + " pixels of " + std::to_string(bits) +
          " bits); at most " + std::to_string(kMaxPictureBytes / 1'000'000) + " MB are read.";
  return false;
}

}  // namespace

bool CheckPictureWhole(const std::string& bytes, const std::string& name, std::string& error) {
  std::string missing;
  if (bytes.compare(0, 2, "BM") == 0) {
    missing = BmpCutShort(bytes);
  } else if (bytes.compare(0, kPngSignature.size(), kPngSignature) == 0) {
    missing = PngCutShort(bytes);
  }
  if (missing.empty()) return true;
  error = "The picture " + name + " is cut short: " + missing;
  return false;
}

QImage DecodePicture(const std::string& bytes, const std::string& name, std::string& error, const char* format) {
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  const QSize size = reader.size();
  if (size.isValid() && !CheckPictureSize(size.width(), size.height(), name, error)) return {};
  if (size.isValid() && !CheckDecodedBytes(size, reader.imageFormat(), name, error)) return {};
  if (!CheckPictureWhole(bytes, name, error)) return {};
  // Qt's own bound on what a decoder allocates (process-wide), whole megabytes at least
  // kMaxPictureBytes: pictures within the bounds above decode, any other is refused by Qt.
  QImageReader::setAllocationLimit(static_cast<int>((kMaxPictureBytes + (1 << 20) - 1) >> 20));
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
