// Every reader of outside files in this folder against the files that must not hang, crash or
// change what it reads into.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "model/mod2d_file.h"
#include "model/mod3d_file.h"
#include "model/model_text.h"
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


// A ".mod3d" of an nx x ny x nz grid and one "mag" block whose value lines are values; units and
// name are the rests of their lines.
std::string Mod3dText(const std::string& units, const std::string& name, int nx, int ny, int nz,
                      const std::string& values) {
  std::string t = "units: " + units + "\r\nxyt_grid: " + std::to_string(nx + 1) + " " + std::to_string(ny + 1) + " " +
                  std::to_string(nz + 1) + "\r\n";
  for (int i = 0; i <= nx; ++i) {
    for (int j = 0; j <= ny; ++j) t += std::to_string(i) + " " + std::to_string(j) + " 0 ";
    t += "\r\n";
  }
  t += "z_grid:\r\n";
  for (int k = 0; k <= nz; ++k) t += std::to_string(k) + " ";
  t += "\r\nparamnumb: 1\r\nparamname 1 : " + name + "\r\nparamvalues 1 :\r\n";
  for (int c = 0; c < nx * ny; ++c) t += values + "\r\n";
  return t;
}

// A ".mod2d" of 2 columns and 2 rows whose first line of lower limits is firstLimit.
std::string Mod2dText(const std::string& units, const std::string& name, const std::string& firstLimit) {
  return "units: " + units + "\r\nx_grid:\r\n0 1 2\r\nz_grid:\r\n0 1 2\r\nparamnumb: 1\r\nparamname 1 : " + name +
         "\r\nparamvalues 1 :\r\n1 2\r\n3 4\r\nparammin 1 :\r\n" + firstLimit +
         "\r\n0 0\r\nparammax 1 :\r\n9 9\r\n9 9\r\n";
}

// Crafted model files, read or refused within the memory rule: a "units" or "paramname" line of
// 25 M words (each word was once copied into a string of its own), value lines cut short or
// emptied (once read as zeros) in a grid whose values would take more than the rule allows, and a
// limit line one value short (once read as whole). A refusal names the line and what is missing.
TEST(ModelReaders, CraftedFilesAreReadOrRefusedWithinTheMemoryRule) {
  const std::string words = [] {
    std::string w(std::size_t{50} << 20, ' ');
    for (std::size_t k = 0; k < w.size(); k += 2) w[k] = 'w';
    return w;
  }();
  const std::string ten = "1 2 3 4 5 6 7 8 9 10";
  const struct {
    const char* name;
    std::size_t reader;  // in Readers()
    std::string text;
    std::string refusal;  // why the file is refused; empty when it is read
  } cases[] = {
      {"units line of 25 M words", 0, Mod3dText(words, "mag", 1, 1, 10, ten), ""},
      {"paramname line of 25 M words", 0, Mod3dText("m", words, 1, 1, 10, ten), ""},
      {"value line of 5 of its 10 values", 0, Mod3dText("m", "mag", 1, 1, 10, "1 2 3 4 5"),
       "line 10 (column 1 of value block 1) holds 5 of its 10 values."},
      // 10 M cells would take 80 MB before the first line was looked at.
      {"empty value lines", 0, Mod3dText("m", "mag", 100, 100, 1000, ""),
       "line 109 (column 1 of value block 1) holds 0 of its 1000 values."},
      {"units line of 25 M words", 1, Mod2dText(words, "mag", "0 0"), ""},
      {"paramname line of 25 M words", 1, Mod2dText("m", words, "0 0"), ""},
      {"limit line one value short", 1, Mod2dText("m", "mag", "0"),
       "line 12 (column 1 of the lower limits of block 1) holds 1 of its 2 values."},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    const Reader& reader = Readers()[c.reader];
    SCOPED_TRACE(std::string(reader.name) + ", " + c.name);
    const std::string path = folder.File("crafted");
    std::ofstream(path, std::ios::binary) << c.text;
    const testing::ChildEnd end = testing::RunUnderLimits(ReaderGrowthBytes(c.text.size()), kLineEndsSeconds, [&] {
      std::string error;
      return reader.read(path, error) == c.refusal.empty();
    });
    EXPECT_EQ(end, testing::ChildEnd::WorkSucceeded) << testing::Describe(end);
    // The read below is safe only once the child has shown it bounded.
    if (end != testing::ChildEnd::WorkSucceeded || c.refusal.empty()) continue;
    std::string error;
    EXPECT_FALSE(reader.read(path, error));
    EXPECT_EQ(error, DamagedFile(path, c.refusal));
  }
}

}  // namespace
}  // namespace pelvanor::model
