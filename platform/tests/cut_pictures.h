#pragma once
// BMP and PNG files whole and cut short, for the tables of every reader of these formats: a
// picture as Qt writes it in 24-bit and 8-bit indexed BMP and in PNG, as
// a top-down BMP (Qt's 24-bit file with its height negated and its rows in reverse order, as many
// programs write), and as run-length encoded 8-bit and 4-bit BMPs that do not state their size.
// Each cut names the reason a reader gives for it, after "The picture <path> is cut short: ".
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

// A PNG of side x side pixels of one grey (8 bits): a few bytes a row, whatever its pixels take.
inline std::string GreyPng(int side) {
  QImage grey(side, side, QImage::Format_Grayscale8);
  grey.fill(128);
  return EncodedPicture(grey, "PNG");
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

// Slanted bands of 16 colours, 4 pixels wide, as an indexed picture.
inline QImage BandedPicture() {
  QImage picture(60, 40, QImage::Format_Indexed8);
  picture.setColorCount(16);
  for (int i = 0; i < 16; ++i) picture.setColor(i, qRgb(16 * i, 255 - 16 * i, (97 * i) % 256));
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, static_cast<uint>((x / 4 + y) % 16));
  return picture;
}

// The 16-colour picture as an RLE8 (bits 8) or RLE4 (bits 4) BMP with an image size of 0, rows
// bottom up: each row's first 5 pixels in absolute mode (padded to an even count of bytes), the
// rest as runs of one colour, then its end-of-line code; the end-of-bitmap code closes the file.
inline std::string RleBmp(const QImage& picture, int bits) {
  auto le = [](std::uint32_t v, int n) {
    std::string bytes;
    for (int k = 0; k < n; ++k) bytes.push_back(static_cast<char>(v >> (8 * k)));
    return bytes;
  };
  auto pack = [bits](int a, int b) { return static_cast<char>(bits == 8 ? a : a << 4 | b); };
  std::string pixels;
  for (int y = picture.height() - 1; y >= 0; --y) {
    const auto index = [&](int x) { return picture.pixelIndex(x, y); };
    std::string absolute;
    for (int x = 0; x < 5; x += bits == 8 ? 1 : 2) absolute += pack(index(x), x + 1 < 5 ? index(x + 1) : 0);
    if (absolute.size() % 2) absolute += '\0';
    pixels += std::string{0, 5} + absolute;
    for (int x = 5; x < picture.width();) {
      int run = 1;
      while (x + run < picture.width() && index(x + run) == index(x)) ++run;
      pixels += std::string{static_cast<char>(run), pack(index(x), index(x))};
      x += run;
    }
    pixels += std::string{0, 0};
  }
  pixels += std::string{0, 1};
  std::string palette;
  for (int i = 0; i < 16; ++i) palette += le(picture.color(i) & 0xFFFFFF, 4);
  const std::uint32_t offset = 54 + static_cast<std::uint32_t>(palette.size());
  return "BM" + le(offset + static_cast<std::uint32_t>(pixels.size()), 4) + le(0, 4) + le(offset, 4) + le(40, 4) +
         le(static_cast<std::uint32_t>(picture.width()), 4) + le(static_cast<std::uint32_t>(picture.height()), 4) +
         le(1, 2) + le(static_cast<std::uint32_t>(bits), 2) + le(bits == 8 ? 1 : 2, 4) + le(0, 4) + le(2835, 4) +
         le(2835, 4) + le(16, 4) + le(0, 4) + palette + pixels;
}

inline std::vector<WholePicture> WholePictures() {
  const QImage noisy = NoisyPicture();
  const QImage indexed = noisy.convertToFormat(QImage::Format_Indexed8);
  const QImage banded = BandedPicture();
  const std::string bmp = EncodedPicture(noisy, "BMP");
  return {{"24-bit BMP", "bmp", "BMP", bmp, noisy},
          {"8-bit indexed BMP", "bmp", "BMP", EncodedPicture(indexed, "BMP"), indexed.convertToFormat(QImage::Format_RGB32)},
          {"top-down BMP", "bmp", "BMP", TopDownBmp(bmp), noisy},
          {"RLE8 BMP", "bmp", "BMP", RleBmp(banded, 8), banded.convertToFormat(QImage::Format_RGB32)},
          {"RLE4 BMP", "bmp", "BMP", RleBmp(banded, 4), banded.convertToFormat(QImage::Format_RGB32)},
          {"PNG", "png", "PNG", EncodedPicture(noisy, "PNG"), noisy}};
}

// Every whole picture cut at 10, 50 and 99 % and one byte short; a PNG also without its IEND chunk
// (its last 12 bytes), an RLE BMP without its end-of-bitmap code (its last 2 bytes). A BMP that Qt
// writes ends where its pixels do; a small PNG that Qt writes holds one IDAT chunk, which ends
// where the IEND chunk starts.
inline std::vector<CutPicture> CutPictures() {
  std::vector<CutPicture> cuts;
  for (const WholePicture& whole : WholePictures()) {
    const std::size_t size = whole.bytes.size();
    const bool rle = whole.name.rfind("RLE", 0) == 0;
    std::vector<std::size_t> sizes{size / 10, size / 2, size * 99 / 100, size - 1};
    if (whole.extension == "png") sizes.push_back(size - 12);
    if (rle) sizes.push_back(size - 2);
    for (const std::size_t cut : sizes) {
      std::string reason = "its pixels need " + std::to_string(size) + " bytes, the file holds " + std::to_string(cut) + ".";
      if (rle)
        reason = "it ends after " + std::to_string(cut) + " bytes without the end-of-bitmap code that closes " +
                 whole.name.substr(0, 4) + " pixels.";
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
