// Every reader of outside files in this folder against the files that must not hang, crash or
// change what it reads into.
#include <gtest/gtest.h>

#include <functional>

#include "model/mod2d_file.h"
#include "model/mod3d_file.h"
#include "numerics/bounded_file.h"
#include "numerics/text_lines.h"
#include "platform/tests/hostile_files.h"

namespace pelvanor::model {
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
      {".mod3d model", kDataFileBound,
       [](const std::string& path, std::string& error) {
         Mod3dContent content;
         content.nx = 7;
         const bool read = ReadMod3d(path, content, error);
         if (!read) {
           EXPECT_EQ(content.nx, 7);
         }
         return read;
       }},
      {".mod2d model", kDataFileBound,
       [](const std::string& path, std::string& error) {
         Mod2dContent content;
         content.unit = "kept";
         const bool read = ReadMod2d(path, content, error);
         if (!read) {
           EXPECT_EQ(content.unit, "kept");
         }
         return read;
       }},
  };
  return readers;
}

TEST(ModelReaders, RefuseFoldersFifosOversizedEmptyAndFailingFiles) {
  for (const Reader& reader : Readers()) {
    TempFolder folder;
    for (const HostileFile& file : HostileFiles(folder, reader.bound + 1)) {
      SCOPED_TRACE(std::string(reader.name) + ": " + file.kind);
      std::string error;
      EXPECT_FALSE(reader.read(file.path, error));
      EXPECT_FALSE(error.empty());
    }
  }
}

// A file of 200 MB of bare line ends is refused within seconds by every reader, holding little more
// than the file's text; one that made a string of every line would pass the address limit.
TEST(ModelReaders, LineEndsAreRefusedHoldingLittleMoreThanTheirText) {
  TempFolder folder;
  const std::string lineEnds = LineEndsFile(folder, "line-ends", kLineEndsBytes);
  for (const Reader& reader : Readers()) {
    SCOPED_TRACE(reader.name);
    const testing::ChildEnd end = testing::RunUnderLimits(kLineEndsGrowthBytes, kLineEndsSeconds, [&] {
      std::string error;
      return !reader.read(lineEnds, error);
    });
    EXPECT_EQ(end, testing::ChildEnd::WorkSucceeded) << testing::Describe(end);
  }
}

// Files at the line bound are read or refused by every reader within the memory rule, in
// seconds: a reader that held a string of every line ran out of memory.
TEST(ModelReaders, FilesAtTheLineBoundAreReadOrRefusedWithinTheMemoryRule) {
  TempFolder folder;
  for (const LargeTextFile& file : LargeTextFiles(folder, kMaxTextLines))
    for (const Reader& reader : Readers()) {
      SCOPED_TRACE(file.kind + ", " + reader.name);
      const testing::ChildEnd end = testing::RunUnderLimits(ReaderGrowthBytes(file.bytes), kLineEndsSeconds, [&] {
        std::string error;
        reader.read(file.path, error);
        return true;
      });
      EXPECT_EQ(end, testing::ChildEnd::WorkSucceeded) << testing::Describe(end);
    }
}

}  // namespace
}  // namespace pelvanor::model
