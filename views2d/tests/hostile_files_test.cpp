// Every reader of outside files in this folder against the files that must not hang, crash or
// change what it reads into.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "numerics/bounded_file.h"
#include "numerics/text_lines.h"
#include "platform/tests/hostile_files.h"
#include "views2d/contour_settings.h"
#include "views2d/level_table.h"
#include "views2d/overlay_settings.h"
#include "views2d/palette_files.h"
#include "views2d/section_settings.h"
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
         std::string error;
         const bool read = LoadPaletteFile(path, palette, error);
         EXPECT_EQ(palette.Colors, (arofintM{1, 2}));
         if (!read) {
           EXPECT_NE(error.find(path), std::string::npos) << error;
         }
         return read;
       }},
      {"level file", ".lvl", kSmallTextBound,
       [](const std::string& path) {
         structlev table;
         table.Levels = {5};
         std::string error;
         const bool read = LoadLevelFile(path, 1.0, table, error);
         EXPECT_EQ(table.Levels, (arofdoubleM{5}));
         if (!read) {
           EXPECT_NE(error.find(path), std::string::npos) << error;
         }
         return read;
       }},
      {"xyz grey map", ".xyz", kDataFileBound,
       [](const std::string& path) {
         ar3d points(1);
         std::string error;
         const bool read = ReadXyzPoints(path, points, error);
         if (!read) {
           EXPECT_NE(error.find(path), std::string::npos) << error;
         }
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

// Files the readers refuse for what they hold are named with the reason, for the windows to show.
TEST(Views2dReaders, RefusalsNameTheFileAndWhy) {
  TempFolder folder;
  const struct {
    const char* name;
    std::string text, says;
    std::function<bool(const std::string& path, std::string& error)> read;
  } cases[] = {
      {"palette.txt", "0 1 2 3\n", " is not a palette file (.csf or .clr).",
       [](const std::string& path, std::string& error) {
         TGradPalette palette;
         return LoadPaletteFile(path, palette, error);
       }},
      {"scale.csf", "3\n255 0\n", " is not a colour scale: its tick count or a tick line (colour and position) is missing.",
       [](const std::string& path, std::string& error) {
         TGradPalette palette;
         return LoadPaletteFile(path, palette, error);
       }},
      {"spectrum.clr", "red green blue\n", " holds no colour line (position, red, green, blue).",
       [](const std::string& path, std::string& error) {
         TGradPalette palette;
         return LoadPaletteFile(path, palette, error);
       }},
      {"levels.lev", "LVL2\n", " is not a level file (.lvl or .clr).",
       [](const std::string& path, std::string& error) {
         structlev table;
         return LoadLevelFile(path, 1.0, table, error);
       }},
      {"levels.lvl", "LVL2\nLevel Flags LColor\n", " holds no contour level.",
       [](const std::string& path, std::string& error) {
         structlev table;
         return LoadLevelFile(path, 1.0, table, error);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.File(c.name);
    std::ofstream(path) << c.text;
    std::string error;
    EXPECT_FALSE(c.read(path, error));
    EXPECT_EQ(error, path + c.says);
  }
}

// A file of 200 MB of bare line ends is refused within seconds by every reader, holding little more
// than the file's text; one that made a string of every line would pass the address limit.
TEST(Views2dReaders, LineEndsAreRefusedHoldingLittleMoreThanTheirText) {
  TempFolder folder;
  const std::string lineEnds = LineEndsFile(folder, "line-ends", kLineEndsBytes);
  for (const Reader& reader : Readers()) {
    SCOPED_TRACE(reader.name);
    const std::string named = lineEnds + reader.extension;
    std::filesystem::create_symlink(lineEnds, named);
    const testing::ChildEnd end =
        testing::RunUnderLimits(kLineEndsGrowthBytes, kLineEndsSeconds, [&] { return !reader.read(named); });
    EXPECT_EQ(end, testing::ChildEnd::WorkSucceeded) << testing::Describe(end);
  }
}

// Files at the line bound are read or refused by every reader within the memory rule, in
// seconds: a reader that held a string of every line ran out of memory.
TEST(Views2dReaders, FilesAtTheLineBoundAreReadOrRefusedWithinTheMemoryRule) {
  TempFolder folder;
  for (const LargeTextFile& file : LargeTextFiles(folder, kMaxTextLines))
    for (const Reader& reader : Readers()) {
      SCOPED_TRACE(file.kind + ", " + reader.name);
      const std::string named = file.path + reader.extension;
      std::filesystem::create_symlink(file.path, named);
      const testing::ChildEnd end = testing::RunUnderLimits(ReaderGrowthBytes(file.bytes), kLineEndsSeconds, [&] {
        reader.read(named);
        return true;
      });
      EXPECT_EQ(end, testing::ChildEnd::WorkSucceeded) << testing::Describe(end);
    }
}


// Level files up to the small-text bound are read within the memory rule, in seconds: a million
// short lines (each line once compared every named colour by a lower-cased copy, 6 s for 5 MB)
// and a column line or a level line of 16 MB (once split into a string per word).
TEST(Views2dReaders, LargeLevelFilesAreReadWithinTheMemoryRule) {
  const std::string columns = "LVL2\r\n'Level Flags LColor LStyle LWidth FFGColor FBGColor FPattern FMode\r\n";
  const std::string words = [] {
    std::string w(16'000'000, ' ');
    for (std::size_t k = 0; k < w.size(); k += 2) w[k] = '1';
    return w;
  }();
  const std::string shortLines = [] {
    std::string t;
    for (int k = 0; k < 999'000; ++k) t += "1 a\r\n";
    return t;
  }();
  const struct {
    const char* name;
    std::string text;
    std::size_t levels;  // read from it
    unsigned seconds;    // the reading may take, with ample room for a loaded machine
  } cases[] = {
      {"a million short lines", columns + shortLines, 999'000, 5},
      {"a column line of 16 MB", "LVL2\r\n" + words + "\r\n1\r\n", 1, kLineEndsSeconds},
      {"a level line of 16 MB", columns + words + "\r\n", 1, kLineEndsSeconds},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.File("levels.lvl");
    std::ofstream(path, std::ios::binary) << c.text;
    const testing::ChildEnd end =
        testing::RunUnderLimits(ReaderGrowthBytes(c.text.size()), c.seconds, [&] {
          structlev table;
          std::string error;
          return LoadLevelFile(path, 1.0, table, error) && table.Levels.size() == c.levels;
        });
    EXPECT_EQ(end, testing::ChildEnd::WorkSucceeded) << testing::Describe(end);
  }
}


// Settings texts that a project brings, followed by 25 M words, are read within the memory rule
// of their 50 MB: the words are walked as views, not copied into a string each.
TEST(Views2dReaders, LongSettingsTextsAreReadWithinTheMemoryRule) {
  std::string words(std::size_t{50} << 20, ' ');
  for (std::size_t k = 0; k < words.size(); k += 2) words[k] = 'w';
  const struct {
    const char* name;
    std::function<bool(const std::string& tail)> read;  // a written text + tail read back
  } cases[] = {
      {"section settings",
       [](const std::string& tail) {
         SectionModel section;
         return SectionSettingsFromText(section, SectionSettingsToText(section) + tail);
       }},
      {"contour settings",
       [](const std::string& tail) {
         ContourMap map;
         return ContourSettingsFromText(map, ContourSettingsToText(map) + tail);
       }},
      {"overlay settings",
       [](const std::string& tail) {
         TOverlaySettings settings;
         SetOverlayDefaults(settings);
         std::string text;
         OverlaySettingsToText(settings, text);
         return OverlaySettingsFromText(settings, text + tail);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.read(""));
    const testing::ChildEnd end = testing::RunUnderLimits(ReaderGrowthBytes(words.size()), kLineEndsSeconds,
                                                          [&] { return c.read(" " + words); });
    EXPECT_EQ(end, testing::ChildEnd::WorkSucceeded) << testing::Describe(end);
  }
}

}  // namespace
}  // namespace pelvanor::views2d
