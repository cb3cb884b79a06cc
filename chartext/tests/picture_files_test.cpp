#include "chartext/picture_files.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "numerics/bounded_file.h"
#include "platform/tests/cut_pictures.h"
#include "platform/tests/hostile_files.h"
#include "platform/tests/python_output.h"

namespace pelvanor::chartext {
namespace {

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// What the independent chunk reader (struct, zlib, Pillow) finds in the PNG file, one line each;
// pixels are "x,y" pairs.
std::vector<std::string> PngReport(const QString& path, const std::vector<std::string>& pixels = {}) {
  std::vector<std::string> arguments{path.toStdString()};
  arguments.insert(arguments.end(), pixels.begin(), pixels.end());
  std::istringstream in(testing::PythonOutput(std::string(PELVANOR_TEST_DATA) + "/png_chunks.py", arguments));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A BMP file of the given info-header size: 14-byte file header, then the info header filled with
// a recognisable pattern (enough for the routine, which only reads headers).
QByteArray FakeBmp(quint32 infoHeaderSize) {
  QByteArray bytes(14 + static_cast<int>(infoHeaderSize) + 16, '\x5a');
  bytes[0] = 'B';
  bytes[1] = 'M';
  qToLittleEndian(infoHeaderSize, bytes.data() + 14);
  return bytes;
}

QImage TopRedBottomBlue() {
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  QPainter(&picture).fillRect(0, 0, 40, 10, Qt::red);
  return picture;
}

TEST(SetBmpFileDpi, WritesPixelsPerMetreTwiceIntoPlainInfoHeaders) {
  QTemporaryDir dir;
  const QString path = dir.filePath("page.bmp");
  ASSERT_TRUE(TopRedBottomBlue().save(path, "BMP"));
  const QByteArray before = ReadAll(path);
  ASSERT_EQ(qFromLittleEndian<quint32>(before.constData() + 14), 40u);
  const struct { int dpi; quint32 perMetre; } cases[] = {{300, 11811}, {96, 3780}, {72, 2835}};
  for (const auto& c : cases) {
    SetBmpFileDpi(path, c.dpi);
    const QByteArray after = ReadAll(path);
    EXPECT_EQ(qFromLittleEndian<quint32>(after.constData() + 38), c.perMetre) << c.dpi;
    EXPECT_EQ(qFromLittleEndian<quint32>(after.constData() + 42), c.perMetre) << c.dpi;
    EXPECT_EQ(after.left(38), before.left(38));
    EXPECT_EQ(after.mid(46), before.mid(46));
  }
  SetBmpFileDpi(path, 300);
  EXPECT_EQ(ReadAll(path).mid(38, 8), QByteArray::fromHex("232e0000232e0000"));
  EXPECT_FALSE(QImage(path, "BMP").isNull());
}

TEST(SetBmpFileDpi, LeavesOtherInfoHeadersAndRefusesMissingFiles) {
  QTemporaryDir dir;
  const QString path = dir.filePath("old.bmp");
  for (quint32 size : {12u, 108u, 124u}) {
    WriteAll(path, FakeBmp(size));
    SetBmpFileDpi(path, 300);
    EXPECT_EQ(ReadAll(path), FakeBmp(size)) << size;
  }
  EXPECT_THROW(SetBmpFileDpi(dir.filePath("missing.bmp"), 300), std::runtime_error);
}

TEST(ConvertBmpFileToPng, LeavesSixteenBitRgbPngUnderTheBmpName) {
  QTemporaryDir dir;
  const QString path = dir.filePath("page.bmp");
  ASSERT_TRUE(TopRedBottomBlue().save(path, "BMP"));
  ConvertBmpFileToPng(path);
  const auto report = PngReport(path, {"5,2", "5,17"});
  EXPECT_TRUE(Contains(report, "signature ok"));
  EXPECT_TRUE(Contains(report, "IHDR 40 20 16 2"));
  EXPECT_TRUE(Contains(report, "rows 20"));
  EXPECT_TRUE(Contains(report, "pixel 5 2 255 0 0"));
  EXPECT_TRUE(Contains(report, "pixel 5 17 0 0 255"));
  for (const auto& line : report) EXPECT_EQ(line.find("crc bad"), std::string::npos) << line;
  EXPECT_THROW(ConvertBmpFileToPng(dir.filePath("missing.bmp")), std::runtime_error);
}

TEST(SaveGraphicAsPng, StretchesMarksBlackTransparentAndMirrorsForNegativeHeights) {
  QTemporaryDir dir;
  const QString upright = dir.filePath("upright.png");
  const QString mirrored = dir.filePath("mirrored.png");
  SaveGraphicAsPng(TopRedBottomBlue(), 80, 100, upright);
  SaveGraphicAsPng(TopRedBottomBlue(), 80, -100, mirrored);
  const auto up = PngReport(upright, {"10,10", "10,90"});
  EXPECT_TRUE(Contains(up, "IHDR 80 100 16 2"));
  EXPECT_TRUE(Contains(up, "tRNS 000000000000"));
  EXPECT_TRUE(Contains(up, "pixel 10 10 255 0 0"));
  EXPECT_TRUE(Contains(up, "pixel 10 90 0 0 255"));
  const auto down = PngReport(mirrored, {"10,10", "10,90"});
  EXPECT_TRUE(Contains(down, "IHDR 80 100 16 2"));
  EXPECT_TRUE(Contains(down, "pixel 10 10 0 0 255"));
  EXPECT_TRUE(Contains(down, "pixel 10 90 255 0 0"));
}

TEST(LoadPngToBitmap, TakesThePngSizeBlendsTransparencyAndKeepsTheBitmapOnFailure) {
  QTemporaryDir dir;
  const QString path = dir.filePath("picture.png");
  QImage drawing(30, 20, QImage::Format_RGB32);
  drawing.fill(Qt::black);
  QPainter(&drawing).fillRect(0, 0, 30, 10, Qt::green);
  SaveGraphicAsPng(drawing, 30, 20, path);

  QImage bitmap(50, 50, QImage::Format_RGB32);
  bitmap.fill(Qt::white);
  LoadPngToBitmap(bitmap, path);
  EXPECT_EQ(bitmap.size(), QSize(30, 20));
  EXPECT_EQ(bitmap.pixel(5, 5), qRgb(0, 255, 0));
  EXPECT_EQ(bitmap.pixel(5, 15), qRgb(255, 255, 255));  // transparent black shows the bitmap

  EXPECT_THROW(LoadPngToBitmap(bitmap, dir.filePath("missing.png")), std::runtime_error);
  EXPECT_EQ(bitmap.size(), QSize(30, 20));
}

// Every transparency over a bitmap of many colours (and black past the bitmap) blends as QPainter
// draws the PNG's picture over the bitmap.
TEST(LoadPngToBitmap, BlendsEveryTransparencyAsAPainterDoes) {
  QTemporaryDir dir;
  const QString path = dir.filePath("alpha.png");
  QImage picture(256, 24, QImage::Format_ARGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgba(37 * y % 256, 255 - x, 11 * y + x % 7, x));
  ASSERT_TRUE(picture.save(path, "PNG"));
  QImage bitmap(200, 16, QImage::Format_RGB32);
  for (int y = 0; y < bitmap.height(); ++y)
    for (int x = 0; x < bitmap.width(); ++x) bitmap.setPixel(x, y, qRgb(x, 255 - 13 * y % 256, (x * y) % 256));
  QImage painted(picture.size(), QImage::Format_RGB32);
  painted.fill(Qt::black);
  {
    QPainter painter(&painted);
    painter.drawImage(0, 0, bitmap);
    painter.drawImage(0, 0, picture);
  }
  LoadPngToBitmap(bitmap, path);
  EXPECT_EQ(bitmap.format(), QImage::Format_RGB32);
  EXPECT_EQ(bitmap, painted);
}

// A PNG at the pixel bound is decoded once, into the bitmap's pixels: within the memory rule of a
// reader plus one decoded copy (it was decoded, then drawn into a second full-size picture).
TEST(LoadPngToBitmap, APictureAtTheBoundIsDecodedOnceWithinTheMemoryRule) {
  TempFolder folder;
  const std::string path = folder.File("grey.png"), bytes = GreyPng(10'000);
  std::ofstream(path, std::ios::binary) << bytes;
  const testing::ChildEnd end =
      testing::RunUnderLimits(PictureReaderGrowthBytes(bytes.size(), 100'000'000), kLineEndsSeconds, [&] {
        QImage bitmap;
        LoadPngToBitmap(bitmap, QString::fromStdString(path));
        return bitmap.size() == QSize(10'000, 10'000) && bitmap.pixel(9'999, 9'999) == qRgb(128, 128, 128);
      });
  EXPECT_EQ(end, testing::ChildEnd::WorkSucceeded) << testing::Describe(end);
}

// The program's own 16-bit pictures carry no colour chunk: their samples are sRGB and come back
// as written (within 1/255); a file that states a gamma is read with it.
TEST(LoadPngToBitmap, ReadsSixteenBitSamplesWithTheGammaTheFileStates) {
  QTemporaryDir dir;
  const QString own = dir.filePath("own.bmp");
  QImage drawing(4, 4, QImage::Format_RGB32);
  drawing.fill(qRgb(10, 200, 30));
  ASSERT_TRUE(drawing.save(own, "BMP"));
  ConvertBmpFileToPng(own);
  QImage bitmap;
  LoadPngToBitmap(bitmap, own);
  const QRgb read = bitmap.pixel(1, 1);
  EXPECT_NEAR(qRed(read), 10, 1);
  EXPECT_NEAR(qGreen(read), 200, 1);
  EXPECT_NEAR(qBlue(read), 30, 1);

  // Linear samples (gAMA 1.0) of 20 %, 50 % and 80 % light: shown as their sRGB encodings (within
  // 2 levels: libpng encodes with a 2.2 power law; ignoring the gamma would give 51, 128, 204).
  const QString linear = dir.filePath("linear.png");
  testing::PythonOutput(std::string(PELVANOR_TEST_DATA) + "/linear_png.py", {linear.toStdString()});
  LoadPngToBitmap(bitmap, linear);
  const auto srgb = [](double v) { return 255 * (v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055); };
  const QRgb shown = bitmap.pixel(0, 0);
  EXPECT_NEAR(qRed(shown), srgb(0.2), 2);
  EXPECT_NEAR(qGreen(shown), srgb(0.5), 2);
  EXPECT_NEAR(qBlue(shown), srgb(0.8), 2);
}

// A header of a few bytes may declare any size: refused before the pixels are made. Files that
// are no PNG at all, or cannot be read, give their error without hanging.
TEST(LoadPngToBitmap, HugeDeclaredSizesAndHostileFilesAreRefused) {
  TempFolder folder;
  std::vector<HostileFile> files = HostileFiles(folder, kPictureFileBound + 1);
  files.push_back({"huge header", folder.File("huge.png")});
  std::ofstream(files.back().path, std::ios::binary) << PngHeader(16000, 16000);
  QImage bitmap(50, 40, QImage::Format_RGB32);
  for (const HostileFile& file : files) {
    SCOPED_TRACE(file.kind);
    try {
      LoadPngToBitmap(bitmap, QString::fromStdString(file.path));
      ADD_FAILURE() << "read";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(file.path), std::string::npos) << e.what();
      if (file.kind == "huge header") {
        EXPECT_NE(std::string(e.what()).find("100 megapixels"), std::string::npos);
      }
    }
    EXPECT_EQ(bitmap.size(), QSize(50, 40));
  }
}

// Cut pictures are refused with the reason every reader gives (the file and the bitmap kept):
// BMP files by the conversion to PNG, PNG files by the bitmap loader.
TEST(PictureFiles, CutBmpAndPngFilesAreRefusedWithTheirReason) {
  TempFolder folder;
  for (const CutPicture& cut : CutPictures()) {
    SCOPED_TRACE(cut.name);
    const std::string path = folder.File("cut." + cut.extension);
    std::ofstream(path, std::ios::binary) << cut.bytes;
    QImage bitmap(50, 40, QImage::Format_RGB32);
    try {
      if (cut.extension == "bmp")
        ConvertBmpFileToPng(QString::fromStdString(path));
      else
        LoadPngToBitmap(bitmap, QString::fromStdString(path));
      ADD_FAILURE() << "read";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "The picture " + path + " is cut short: " + cut.reason);
    }
    EXPECT_EQ(bitmap.size(), QSize(50, 40));
    EXPECT_EQ(ReadAll(QString::fromStdString(path)).toStdString(), cut.bytes);
  }
}

}  // namespace
}  // namespace pelvanor::chartext
