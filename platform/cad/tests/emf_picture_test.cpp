#include "platform/cad/emf_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/tests/temp_folder.h"

namespace pelvanor::cad {
namespace {

// A metafile written record by record: header, a red solid brush, a rectangle, end of file.
class EmfWriter {
public:
  std::vector<std::uint8_t> bytes;

  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void U16(std::uint16_t v) {
    bytes.push_back(static_cast<std::uint8_t>(v));
    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void Rect(int l, int t, int r, int b) {
    for (int v : {l, t, r, b}) U32(static_cast<std::uint32_t>(v));
  }
  void Patch(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
};

// 200 x 100 device pixels with the rectangle 50..150 x 25..75 filled red.
std::vector<std::uint8_t> RedRectangleMetafile() {
  EmfWriter w;
  w.U32(1);    // EMR_HEADER
  w.U32(108);
  w.Rect(0, 0, 199, 99);       // bounds, device pixels
  w.Rect(0, 0, 5291, 2645);    // frame, 0.01 mm at 96 dpi
  w.U32(0x464D4520);           // " EMF"
  w.U32(0x10000);
  const std::size_t sizeAt = w.bytes.size();
  w.U32(0);                    // file size, patched below
  w.U32(5);                    // records
  w.U16(2);                    // handles
  w.U16(0);
  w.U32(0);                    // description
  w.U32(0);
  w.U32(0);                    // palette entries
  w.U32(1024); w.U32(768);     // device size, pixels
  w.U32(271); w.U32(203);      // device size, millimetres
  w.U32(0); w.U32(0); w.U32(0);  // pixel format, OpenGL
  w.U32(270933); w.U32(203200);  // device size, micrometres
  w.U32(39);   // EMR_CREATEBRUSHINDIRECT
  w.U32(24);
  w.U32(1);    // handle
  w.U32(0);    // BS_SOLID
  w.U32(0x000000FF);  // red as 0x00BBGGRR
  w.U32(0);
  w.U32(37);   // EMR_SELECTOBJECT
  w.U32(12);
  w.U32(1);
  w.U32(43);   // EMR_RECTANGLE
  w.U32(24);
  w.Rect(50, 25, 150, 75);
  w.U32(14);   // EMR_EOF
  w.U32(20);
  w.U32(0);
  w.U32(16);
  w.U32(20);
  w.Patch(sizeAt, static_cast<std::uint32_t>(w.bytes.size()));
  return w.bytes;
}

// The metafile's bytes as the file name in folder; returns its path.
std::string WriteMetafile(const TempFolder& folder, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const std::string path = folder.File(name);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

// The red-rectangle metafile with the 32-bit words at the given offsets replaced.
std::vector<std::uint8_t> PatchedMetafile(std::initializer_list<std::pair<std::size_t, std::uint32_t>> words) {
  EmfWriter w;
  w.bytes = RedRectangleMetafile();
  for (const auto& [at, value] : words) w.Patch(at, value);
  return w.bytes;
}

TEST(ReadEmfPicture, RendersTheMetafile) {
  TempFolder folder;
  std::string error;
  const std::string path = WriteMetafile(folder, "red.emf", RedRectangleMetafile());
  ASSERT_NE(EmfToSvg(path, error).find("<svg"), std::string::npos);
  const QImage image = ReadEmfPicture(path, error, QSize(200, 100));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.pixelColor(100, 50), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(190, 90), QColor(Qt::white));
}

// A metafile of a few hundred bytes may declare any size: beyond the pixel bound no picture is
// made at its own size, while a size the caller gives still renders.
TEST(ReadEmfPicture, DeclaredSizesBeyondThePixelBoundAreRefused) {
  TempFolder folder;
  std::string error;
  const std::size_t boundsAt = 8, frameAt = 24;
  const std::string path = WriteMetafile(folder, "huge.emf",
                                         PatchedMetafile({{boundsAt + 8, 59999},
                                                          {boundsAt + 12, 59999},
                                                          {frameAt + 8, 1587500},
                                                          {frameAt + 12, 1587500}}));
  EXPECT_TRUE(ReadEmfPicture(path, error).isNull());
  EXPECT_FALSE(ReadEmfPicture(path, error, QSize(200, 100)).isNull());
}

// A header whose description lies far past the record makes libemf2svg read beyond the file's
// bytes (a sanitizer build sees it); the conversion runs apart, so the reader only answers.
TEST(ReadEmfPicture, ADescriptionPastTheHeaderLeavesTheReaderStanding) {
  TempFolder folder;
  std::string error;
  const std::size_t descriptionCountAt = 60, descriptionOffsetAt = 64;
  const std::string path = WriteMetafile(folder, "description.emf",
                                         PatchedMetafile({{descriptionCountAt, 0x1000}, {descriptionOffsetAt, 100}}));
  const QImage image = ReadEmfPicture(path, error, QSize(200, 100));
  EXPECT_TRUE(image.isNull() || image.size() == QSize(200, 100));
}

TEST(ReadEmfPicture, NothingForOtherFiles) {
  TempFolder folder;
  std::string error;
  const std::string text = folder.File("note.emf");
  std::ofstream(text) << "not a metafile";
  EXPECT_TRUE(ReadEmfPicture(text, error).isNull());
  EXPECT_EQ(error, "The metafile " + text + " cannot be converted: it is damaged or not an EMF metafile.");
  EXPECT_TRUE(ReadEmfPicture(folder.File("absent.emf"), error).isNull());
  EXPECT_NE(error.find(folder.File("absent.emf")), std::string::npos) << error;
}

}  // namespace
}  // namespace pelvanor::cad
