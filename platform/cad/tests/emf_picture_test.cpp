#include "platform/cad/emf_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/cad/tests/metafiles.h"
#include "platform/tests/temp_folder.h"

namespace pelvanor::cad {
namespace {

using test::EmfWriter;
using test::RedRectanglesMetafile;

// The metafile's bytes as the file name in folder; returns its path.
std::string WriteMetafile(const TempFolder& folder, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  return test::WriteMetafile(folder.File(name), bytes);
}

// The red-rectangle metafile with the 32-bit words at the given offsets replaced.
std::vector<std::uint8_t> PatchedMetafile(std::initializer_list<std::pair<std::size_t, std::uint32_t>> words) {
  EmfWriter w;
  w.bytes = RedRectanglesMetafile();
  for (const auto& [at, value] : words) w.Patch(at, value);
  return w.bytes;
}

TEST(ReadEmfPicture, RendersTheMetafile) {
  TempFolder folder;
  std::string error;
  const std::string path = WriteMetafile(folder, "red.emf", RedRectanglesMetafile());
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
