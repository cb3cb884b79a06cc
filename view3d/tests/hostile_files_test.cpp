// Every reader of outside files in this folder against the files that must not hang, crash or
// change what it reads into.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "numerics/bounded_file.h"
#include "numerics/text_lines.h"
#include "platform/tests/hostile_files.h"
#include "view3d/imported_model_files.h"
#include "view3d/segy_picture.h"

namespace pelvanor {
namespace {

struct Reader {
  const char* name;
  std::uint64_t bound;
  // Reads path into a target with a known content; false with error set and the target checked
  // unchanged when refused.
  std::function<bool(const std::string& path, std::string& error)> read;
};

const std::vector<Reader>& Readers() {
  static const std::vector<Reader> readers{
      {"SEG-Y", std::uint64_t{1} << 40,
       [](const std::string& path, std::string& error) {
         ararofdoubleM traces{{1, 2}, {3, 4}};
         const bool read = ReadSegyTraces(path, traces, error);
         EXPECT_EQ(traces, (ararofdoubleM{{1, 2}, {3, 4}}));
         return read;
       }},
      {"layer model", kDataFileBound,
       [](const std::string& path, std::string& error) {
         LayModel model;
         model.Bottom = 7;
         const bool read = ReadLayFile(path, model, error);
         if (!read) {
           EXPECT_EQ(model.Bottom, 7);
         }
         return read;
       }},
      {"points with values", kDataFileBound,
       [](const std::string& path, std::string& error) {
         aroffloat3dM points(1);
         const bool read = ReadXyzvPoints(path, points, error);
         if (!read) {
           EXPECT_EQ(points.size(), 1u);
         }
         return read;
       }},
  };
  return readers;
}

TEST(View3dReaders, RefuseFoldersFifosOversizedAndFailingFiles) {
  for (const Reader& reader : Readers()) {
    TempFolder folder;
    // A sparse file of a terabyte is more than some file systems take; the SEG-Y reader's bound
    // is checked by its own test.
    const std::uint64_t oversize = std::min<std::uint64_t>(reader.bound + 1, kDataFileBound + 1);
    for (const HostileFile& file : HostileFiles(folder, oversize)) {
      SCOPED_TRACE(std::string(reader.name) + ": " + file.kind);
      std::string error;
      const bool read = reader.read(file.path, error);
      if (file.kind == "empty" || (file.kind == "oversized" && reader.bound > oversize)) continue;
      EXPECT_FALSE(read);
      EXPECT_NE(error.find(file.path), std::string::npos) << error;
    }
  }
}

// A file of 200 MB of bare line ends is refused within seconds by every reader, holding little more
// than the file's text; one that made a string of every line would pass the address limit.
TEST(View3dReaders, LineEndsAreRefusedHoldingLittleMoreThanTheirText) {
  TempFolder folder;
  const std::string lineEnds = LineEndsFile(folder, "line-ends", kLineEndsBytes);
  for (const Reader& reader : Readers()) {
    SCOPED_TRACE(reader.name);
    if (std::string(reader.name) == "SEG-Y") continue;  // read trace by trace, bounded by its own test
    const testing::ChildEnd end = testing::RunUnderLimits(kLineEndsGrowthBytes, kLineEndsSeconds, [&] {
      std::string error;
      return !reader.read(lineEnds, error);
    });
    EXPECT_EQ(end, testing::ChildEnd::WorkSucceeded) << testing::Describe(end);
  }
}

// Line ends and rows up to the line bound and one line of 50 MB are read or refused within the
// memory rule: the text held once, not a string per line or word.
TEST(View3dReaders, LargeTextsAreReadHoldingLittleMoreThanTheirText) {
  TempFolder folder;
  for (const LargeTextFile& file : LargeTextFiles(folder, kMaxTextLines))
    for (const Reader& reader : Readers()) {
      SCOPED_TRACE(std::string(reader.name) + ": " + file.kind);
      const testing::ChildEnd end = testing::RunUnderLimits(ReaderGrowthBytes(file.bytes), kLineEndsSeconds, [&] {
        std::string error;
        reader.read(file.path, error);
        return true;
      });
      EXPECT_EQ(end, testing::ChildEnd::WorkSucceeded) << testing::Describe(end);
    }
}

// SEG-Y files whose traces differ in length are read into a picture holding the samples that
// exist, within the memory rule: padding every trace to the first one's length held 400 MB of
// zeros for a file of 454 KB.
TEST(View3dReaders, SegyPicturesAreMadeWithinTheMemoryRule) {
  TempFolder folder;
  // A little-endian IEEE file: a trace header holds its sample count at byte 114.
  const auto trace = [](int samples) {
    std::string t(240 + 4 * static_cast<std::size_t>(samples), '\0');
    t[114] = static_cast<char>(samples & 0xFF);
    t[115] = static_cast<char>(samples >> 8);
    return t;
  };
  const struct {
    const char* name;
    int first, count, others;  // the first trace's samples, then count traces of others samples
  } cases[] = {{"one trace of 65,535 samples, then 760 of two", 65535, 760, 2},
               {"one trace of 2,000 samples, then 20,000 of one", 2000, 20000, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes(3600, '\0');
    bytes[3224] = 5;
    bytes += trace(c.first);
    for (int j = 0; j < c.count; ++j) bytes += trace(c.others);
    const std::string path = folder.File("padded.sgy");
    std::ofstream(path, std::ios::binary) << bytes;
    const testing::ChildEnd end = testing::RunUnderLimits(ReaderGrowthBytes(bytes.size()), kLineEndsSeconds, [&] {
      CanvasBitmap picture;
      std::string error;
      return ReadSegyPicture(path, picture, error) && picture.Width > 1;
    });
    EXPECT_EQ(end, testing::ChildEnd::WorkSucceeded) << testing::Describe(end);
  }
}

}  // namespace
}  // namespace pelvanor
