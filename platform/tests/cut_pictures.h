#pragma once
// BMP and PNG files whole and cut short, for the tables of every reader of these formats: a
// picture as Qt writes it in 24-bit and 8-bit indexed BMP and in PNG, and as
// a top-down BMP (Qt's 24-bit file with its height negated and its rows in reverse order, as many
// programs write). Each cut names the reason a reader gives for it, after "The picture <path> is
// cut short: ".
#include <QBuffer>
#include <QImage>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct WholePicture {
  std::string name;       // what the table says
  std::string extension;  // "bmp" or "png"
  std::string format;     // Qt's format name
  std::string bytes;
  QImage picture;  // what a reader must give, as RGB32
};

struct CutPicture {
  std::string name;
  std::string extension;
  std::string format;
  std::string bytes;
  std::string reason;
};

// Noise over a gradient: no two rows alike, and a PNG of it mostly pixel data.
inline QImage NoisyPicture() {
  QImage picture(60, 40, QImage::Format_RGB32);
  unsigned noise = 1;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      noise = noise * 1103515245u + 12345u;
      picture.setPixel(x, y, qRgb(4 * x, 6 * y, static_cast<int>(noise >> 24)));
    }
  return picture;
}

inline std::string EncodedPicture(const QImage& picture, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, format);
  return bytes.toStdString();
}

// Qt's bottom-up 24-bit BMP (40-byte info header) as the same picture stored top down.
inline std::string TopDownBmp(std::string bmp) {
  std::int32_t offset = 0, width = 0, height = 0;
  std::memcpy(&offset, bmp.data() + 10, 4);
  std::memcpy(&width, bmp.data() + 18, 4);
  std::memcpy(&height, bmp.data() + 22, 4);
  const std::int32_t negated = -height;
  std::memcpy(bmp.data() + 22, &negated, 4);
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  std::string rows;
  for (std::int32_t y = height - 1; y >= 0; --y) rows += bmp.substr(static_cast<std::size_t>(offset) + y * stride, stride);
  return bmp.replace(static_cast<std::size_t>(offset), rows.size(), rows);
}

inline std::vector<WholePicture> WholePictures() {
  const QImage noisy = NoisyPicture();
  const QImage indexed = noisy.convertToFormat(QImage::Format_Indexed8);
  const std::string bmp = EncodedPicture(noisy, "BMP");
  return {{"24-bit BMP", "bmp", "BMP", bmp, noisy},
          {"8-bit indexed BMP", "bmp", "BMP", EncodedPicture(indexed, "BMP"), indexed.convertToFormat(QImage::Format_RGB32)},
          {"top-down BMP", "bmp", "BMP", TopDownBmp(bmp), noisy},
          {"PNG", "png", "PNG", EncodedPicture(noisy, "PNG"), noisy}};
}

// Every whole picture cut at 10, 50 and 99 % and one byte short; a PNG also without its IEND chunk
// (its last 12 bytes). A BMP that Qt writes ends where its pixels do; a small PNG that Qt writes
// holds one IDAT chunk, which ends where the IEND chunk starts.
inline std::vector<CutPicture> CutPictures() {
  std::vector<CutPicture> cuts;
  for (const WholePicture& whole : WholePictures()) {
    const std::size_t size = whole.bytes.size();
    std::vector<std::size_t> sizes{size / 10, size / 2, size * 99 / 100, size - 1};
    if (whole.extension == "png") sizes.push_back(size - 12);
    for (const std::size_t cut : sizes) {
      std::string reason = "its pixels need " + std::to_string(size) + " bytes, the file holds " + std::to_string(cut) + ".";
      if (whole.extension == "png") {
        const std::size_t idat = whole.bytes.find("IDAT") - 4, iend = size - 12;
        if (cut == iend)
          reason = "it ends after " + std::to_string(cut) + " bytes without the IEND chunk that closes a PNG.";
        else
          reason = cut > iend ? "its IEND chunk at byte " + std::to_string(iend) + " needs " + std::to_string(size)
                              : "its IDAT chunk at byte " + std::to_string(idat) + " needs " + std::to_string(iend);
        if (cut != iend) reason += " bytes, the file holds " + std::to_string(cut) + ".";
      }
      cuts.push_back({whole.name + " cut to " + std::to_string(cut) + " of " + std::to_string(size) + " bytes",
                      whole.extension, whole.format, whole.bytes.substr(0, cut), reason});
    }
  }
  return cuts;
}
