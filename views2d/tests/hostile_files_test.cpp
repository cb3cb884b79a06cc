// Every reader of outside files in this folder against the files that must not hang, crash or
// change what it reads into.
#include <gtest/gtest.h>

#include <functional>

#include "numerics/bounded_file.h"
#include "platform/tests/hostile_files.h"
#include "views2d/level_table.h"
#include "views2d/palette_files.h"
#include "views2d/xyz_points.h"

namespace pelvanor::views2d {
namespace {

struct Reader {
  const char* name;
  const char* extension;  // the readers go by the file's extension
  std::uint64_t bound;
  // Reads path into a target with a known content; true when read, the target checked unchanged
  // otherwise.
  std::function<bool(const std::string& path)> read;
};

const std::vector<Reader>& Readers() {
  static const std::vector<Reader> readers{
      {"palette", ".csf", kSmallTextBound,
       [](const std::string& path) {
         TGradPalette palette;
         palette.Colors = {1, 2};
         const bool read = LoadPaletteFile(path, palette);
         EXPECT_EQ(palette.Colors, (arofintM{1, 2}));
         return read;
       }},
      {"level file", ".lvl", kSmallTextBound,
       [](const std::string& path) {
         structlev table;
         table.Levels = {5};
         const bool read = LoadLevelFile(path, 1.0, table);
         EXPECT_EQ(table.Levels, (arofdoubleM{5}));
         return read;
       }},
      {"xyz grey map", ".xyz", kDataFileBound,
       [](const std::string& path) {
         ar3d points(1);
         const bool read = ReadXyzPoints(path, points);
         return read && !points.empty();
       }},
  };
  return readers;
}

TEST(Views2dReaders, RefuseFoldersFifosOversizedEmptyAndFailingFiles) {
  for (const Reader& reader : Readers()) {
    TempFolder folder;
    for (HostileFile file : HostileFiles(folder, reader.bound + 1)) {
      SCOPED_TRACE(std::string(reader.name) + ": " + file.kind);
      const std::string renamed = file.path + reader.extension;
      std::filesystem::rename(file.path, renamed);
      file.path = renamed;
      EXPECT_FALSE(reader.read(file.path));
    }
  }
}

}  // namespace
}  // namespace pelvanor::views2d
