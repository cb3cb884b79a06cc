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
#include "platform/cad/tests/metafiles.h"
#include "platform/tests/cut_pictures.h"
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

// Metafiles of many rectangles, whose SVG takes far more than the file: the SVG of 300,000
// rectangles (7 MB) passes what the rule lets its text take, and the elements of 100,000 (2.4 MB)
// would take more than the rule, each refused by name before anything is parsed; 10,000 are drawn.
// All within the memory rule of a picture reader: parsed and drawn, 300,000 rectangles took 360 MB
// and 100,000 took 120 MB.
TEST(CadReaders, MetafilesOfManyRectanglesAreDrawnOrRefusedWithinTheMemoryRule) {
  const struct {
    std::uint32_t rectangles;
    std::string error;  // after "The metafile <path> "; empty: drawn
  } cases[] = {
      {300'000, "cannot be converted: it is too large: its content takes more than 39 MB."},
      {100'000, "cannot be drawn: it is too large: its picture of 100002 elements would take more than 82 MB."},
      {10'000, ""},
  };
  TempFolder folder;
  const std::string path = folder.File("rectangles.emf");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rectangles);
    const std::vector<std::uint8_t> metafile = test::RedRectanglesMetafile(c.rectangles);
    test::WriteMetafile(path, metafile);
    const testing::ChildEnd end =
        testing::RunUnderLimits(PictureReaderGrowthBytes(metafile.size(), 200 * 100), kLineEndsSeconds, [&] {
          std::string error;
          const QImage picture = ReadEmfPicture(path, error);
          if (!c.error.empty()) return picture.isNull() && error == "The metafile " + path + " " + c.error;
          return picture.size() == QSize(199, 99) && picture.pixelColor(100, 50) != QColor(Qt::white);
        });
    EXPECT_EQ(end, testing::ChildEnd::WorkSucceeded) << testing::Describe(end);
  }
}

// Beyond 100 megapixels, or 400 MB of decoded pixels (a 16-bit PNG decodes to 64-bit pixels),
// the program says so itself before any pixel is decoded.
TEST(ReadPictureFile, DeclaredSizesBeyondTheBoundsAreRefusedBeforeDecoding) {
  TempFolder folder;
  const struct {
    const char* name;
    std::string bytes;
    std::string said;  // after "The picture <path> "
  } cases[] = {
      {"huge.png", PngHeader(16000, 16000), "declares 16000 x 16000 pixels; at most 100 megapixels are read."},
      {"wide.png", PngHeader(10'001, 10'000), "declares 10001 x 10000 pixels; at most 100 megapixels are read."},
      {"huge.bmp", BmpHeader(12000, 12000), "declares 12000 x 12000 pixels; at most 100 megapixels are read."},
      {"deep.png", PngHeader(10'000, 10'000, 16),
       "would take 800 MB decoded (10000 x 10000 pixels of 64 bits); at most 400 MB are read."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.File(c.name);
    std::ofstream(path, std::ios::binary) << c.bytes;
    std::string error;
    EXPECT_TRUE(ReadPictureFile(path, error).isNull());
    EXPECT_EQ(error, "The picture " + path + " " + c.said);
  }
}

// A picture at the pixel bound is read, decoded once: within the memory rule of a reader plus one
// decoded copy of 32-bit pixels (Qt's allocation limit refused it; a second full-size copy would
// pass the rule).
TEST(ReadPictureFile, PicturesAtTheBoundAreReadOnceWithinTheMemoryRule) {
  TempFolder folder;
  const struct {
    const char* name;
    std::string bytes;
    int side;
    QRgb pixel;
  } cases[] = {{"grey PNG of 10,000 x 10,000 pixels", GreyPng(10'000), 10'000, qRgb(128, 128, 128)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.File("large.png");
    std::ofstream(path, std::ios::binary) << c.bytes;
    const std::uint64_t pixels = std::uint64_t(c.side) * std::uint64_t(c.side);
    const testing::ChildEnd end =
        testing::RunUnderLimits(PictureReaderGrowthBytes(c.bytes.size(), pixels), kLineEndsSeconds, [&] {
          std::string error;
          const QImage read = ReadPictureFile(path, error);
          return read.width() == c.side && read.height() == c.side && read.pixel(c.side - 1, c.side - 1) == c.pixel;
        });
    EXPECT_EQ(end, testing::ChildEnd::WorkSucceeded) << testing::Describe(end);
  }
}

// A drawing without its end-of-file group is cut short and refused, however much of it is left.
TEST(CadReaders, DrawingsWithoutTheirEndAreRefused) {
  const std::string head = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n1\n20\n2\n11\n3\n21\n4\n";
  const struct {
    const char* name;
    std::string text;
    bool read;
  } cases[] = {
      {"whole", head + "0\nENDSEC\n0\nEOF\n", true},
      {"whole, no last line end", head + "0\nENDSEC\n0\nEOF", true},
      {"without 0 / EOF", head + "0\nENDSEC\n", false},
      {"cut after the last 0", head + "0\nENDSEC\n0\n", false},
      {"cut inside an entity", head.substr(0, head.size() - 5), false},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.File("drawing.dxf");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
    DxfDrawing drawing;
    std::string error;
    EXPECT_EQ(ReadDxfDrawing(path, drawing, &error), c.read) << error;
    if (!c.read) {
      EXPECT_EQ(error, "the file cannot be read: it ends after " + std::to_string(c.text.size()) +
                           " bytes without the end-of-file group (0 / EOF) that closes a DXF file");
    }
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

// Whole pictures read as drawn, a top-down BMP included, whether the format is named or not.
TEST(ReadPictureFile, WholeBmpAndPngFilesReadAsDrawn) {
  TempFolder folder;
  for (const WholePicture& whole : WholePictures()) {
    SCOPED_TRACE(whole.name);
    if (whole.extension == "png") {
      const std::size_t idat = whole.bytes.find("IDAT");
      ASSERT_EQ(idat, whole.bytes.rfind("IDAT"));  // one IDAT chunk, as CutPictures takes
      ASSERT_LT(idat, whole.bytes.size() / 10);
    }
    const std::string path = folder.File("whole." + whole.extension);
    std::ofstream(path, std::ios::binary) << whole.bytes;
    for (const char* format : {static_cast<const char*>(nullptr), whole.format.c_str()}) {
      std::string error;
      const QImage read = ReadPictureFile(path, error, format);
      ASSERT_FALSE(read.isNull()) << error;
      EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), whole.picture);
    }
  }
}

// A picture cut short is refused by what its structure declares (Qt alone reads a cut BMP whole
// with blank rows, and a PNG without its IEND chunk), whether its format is named or found.
TEST(ReadPictureFile, CutBmpAndPngFilesAreRefusedWhateverFormatIsNamed) {
  TempFolder folder;
  for (const CutPicture& cut : CutPictures()) {
    SCOPED_TRACE(cut.name);
    const std::string path = folder.File("cut." + cut.extension);
    std::ofstream(path, std::ios::binary) << cut.bytes;
    for (const char* format : {static_cast<const char*>(nullptr), cut.format.c_str()}) {
      std::string error;
      EXPECT_TRUE(ReadPictureFile(path, error, format).isNull());
      EXPECT_EQ(error, "The picture " + path + " is cut short: " + cut.reason);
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
// drawing is now refused as a binary file before dxflib reads it (a text of such lines is refused by
// the number of such a line: ReadDxfDrawing.LongTextLinesReadOrAreRefusedByTheirNumber).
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
    EXPECT_EQ(error, "the file cannot be read (Cannot read " + path + ": it is a binary file, not a text)");
  }
}

}  // namespace
}  // namespace pelvanor::cad
