// The picture and drawing readers against the files that must not hang, crash or exhaust memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "numerics/bounded_file.h"
#include "platform/cad/dxf_drawing.h"
#include "platform/cad/emf_picture.h"
#include "platform/cad/picture_file.h"
#include "platform/tests/hostile_files.h"

namespace pelvanor::cad {
namespace {

struct Reader {
  const char* name;
  std::uint64_t bound;
  std::function<bool(const std::string& path)> read;
};

const std::vector<Reader>& Readers() {
  static const std::vector<Reader> readers{
      {"DXF drawing", 256 * kMegabyte,
       [](const std::string& path) {
         DxfDrawing drawing;
         drawing.extents.Right = 7;
         const bool read = ReadDxfDrawing(path, drawing);
         EXPECT_EQ(drawing.extents.Right, 7);
         return read;
       }},
      {"EMF metafile", 64 * kMegabyte,
       [](const std::string& path) {
         std::string error;
         const bool read = !ReadEmfPicture(path, error).isNull();
         if (!read) {
           EXPECT_NE(error.find(path), std::string::npos) << error;
         }
         return read;
       }},
      {"picture", kPictureFileBound,
       [](const std::string& path) {
         std::string error;
         const bool read = !ReadPictureFile(path, error).isNull();
         if (!read) {
           EXPECT_FALSE(error.empty());
         }
         return read;
       }},
  };
  return readers;
}

TEST(CadReaders, RefuseFoldersFifosOversizedEmptyAndFailingFiles) {
  for (const Reader& reader : Readers()) {
    TempFolder folder;
    for (const HostileFile& file : HostileFiles(folder, reader.bound + 1)) {
      SCOPED_TRACE(std::string(reader.name) + ": " + file.kind);
      EXPECT_FALSE(reader.read(file.path));
    }
  }
}

// A file of 200 MB of bare line ends is refused within seconds by every reader, holding little more
// than the file's text (dxflib took two minutes over it).
TEST(CadReaders, LineEndsAreRefusedHoldingLittleMoreThanTheirText) {
  TempFolder folder;
  const std::string lineEnds = LineEndsFile(folder, "line-ends.dxf", kLineEndsBytes);
  for (const Reader& reader : Readers()) {
    SCOPED_TRACE(reader.name);
    const testing::ChildEnd end =
        testing::RunUnderLimits(kLineEndsGrowthBytes, kLineEndsSeconds, [&] { return !reader.read(lineEnds); });
    EXPECT_EQ(end, testing::ChildEnd::WorkSucceeded) << testing::Describe(end);
  }
}

TEST(ReadPictureFile, DeclaredSizesBeyondOneHundredMegapixelsAreRefusedBeforeDecoding) {
  TempFolder folder;
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"huge.png", PngHeader(16000, 16000)},
      {"wide.png", PngHeader(10'001, 10'000)},
      {"huge.bmp", BmpHeader(12000, 12000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.File(c.name);
    std::ofstream(path, std::ios::binary) << c.bytes;
    std::string error;
    EXPECT_TRUE(ReadPictureFile(path, error).isNull());
    EXPECT_NE(error.find("The picture " + path + " declares"), std::string::npos) << error;
    EXPECT_NE(error.find("at most 100 megapixels"), std::string::npos) << error;
  }
}

TEST(ReadPictureFile, PicturesWithinTheBoundAreRead) {
  TempFolder folder;
  QImage picture(30, 20, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  for (const char* format : {"png", "bmp", "jpg"}) {
    SCOPED_TRACE(format);
    const std::string path = folder.File(std::string("blue.") + format);
    ASSERT_TRUE(picture.save(QString::fromStdString(path), format));
    std::string error;
    const QImage read = ReadPictureFile(path, error);
    ASSERT_FALSE(read.isNull()) << error;
    EXPECT_EQ(read.size(), QSize(30, 20));
  }
}

// A BMP cut short is refused by the sizes its headers declare (Qt alone reads it whole with blank
// rows); a BMP written by Qt ends where its pixel rows do.
TEST(ReadPictureFile, ABmpCutShortIsRefused) {
  TempFolder folder;
  QImage rgb(30, 20, QImage::Format_RGB32);
  rgb.fill(Qt::blue);
  const struct {
    const char* name;
    QImage picture;
  } cases[] = {
      {"24-bit", rgb},
      {"8-bit indexed", rgb.convertToFormat(QImage::Format_Indexed8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.File("cut.bmp");
    ASSERT_TRUE(c.picture.save(QString::fromStdString(path), "BMP"));
    const std::uint64_t size = std::filesystem::file_size(path);
    std::string error;
    ASSERT_FALSE(ReadPictureFile(path, error).isNull()) << error;
    for (const std::uint64_t cut : {size / 2, size - 1}) {
      SCOPED_TRACE(cut);
      std::filesystem::resize_file(path, cut);
      EXPECT_TRUE(ReadPictureFile(path, error).isNull());
      EXPECT_EQ(error, "The picture " + path + " is cut short: its pixels need " + std::to_string(size) +
                           " bytes, the file holds " + std::to_string(cut) + ".");
    }
  }
}

TEST(CheckPictureSize, TheBoundIsOneHundredMegapixels) {
  std::string error;
  EXPECT_TRUE(CheckPictureSize(10'000, 10'000, "p", error));
  EXPECT_FALSE(CheckPictureSize(10'000, 10'001, "p", error));
  EXPECT_FALSE(CheckPictureSize(0, 5, "p", error));
  EXPECT_FALSE(CheckPictureSize(5, -1, "p", error));
  EXPECT_EQ(error, "The picture p declares 5 x -1 pixels; at most 100 megapixels are read.");
}


// 64 KiB of random bytes hold lines longer than dxflib's line buffer, which it never got past; the
// drawing is now refused, by the number of such a line.
TEST(CadReaders, RandomBytesAreRefusedAsADrawing) {
  TempFolder folder;
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    std::string noise(64 * 1024, '\0');
    for (char& c : noise) c = static_cast<char>(random() & 0xFF);
    const std::string path = folder.File("noise.dxf");
    std::ofstream(path, std::ios::binary) << noise;
    DxfDrawing drawing;
    std::string error;
    EXPECT_FALSE(ReadDxfDrawing(path, drawing, &error));
    EXPECT_NE(error.find("is longer than 1023 characters"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace pelvanor::cad
