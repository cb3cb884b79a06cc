/*
 * Tests the pattern palette file and the naming of column pictures. A palette of 11 entries
 * round-trips through save and load. A line that does not read as an entry leaves that entry as it
 * was. A file of fewer than 11 lines, or one that cannot be opened, is refused with the palette
 * untouched. ColumnPictureFiles turns log names into distinct .bmp paths inside one folder.
 */
#include "survey/pattern_palette.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/tests/temp_folder.h"

namespace pelvanor::survey {
namespace {

TEST(PatternPaletteFile, RoundTripAndMalformedLines) {
  TempFolder folder;
  PatternPalette palette;
  for (int i = 0; i < 11; ++i) palette[static_cast<std::size_t>(i)] = {i + 8, 0x0000FF * i};
  std::string error;
  // A .crt name is turned into a .txt one, while a name already ending in .TXT is kept exactly as
  // given.
  const std::string file = PaletteFileName(folder.File("palette.crt"));
  EXPECT_EQ(std::filesystem::path(file).filename(), "palette.txt");
  EXPECT_EQ(PaletteFileName(folder.File("palette.TXT")), folder.File("palette.TXT"));  // as the dialog confirmed it
  ASSERT_TRUE(SavePatternPalette(file, palette, error)) << error;
  PatternPalette read;
  ASSERT_TRUE(LoadPatternPalette(file, read, error)) << error;
  EXPECT_EQ(read, palette);

  // 11 lines: 3 255 sets entry 0, and abc, the empty line, 7 and the seven trailing empty lines
  // leave entries 1 to 10 as read before.
  std::ofstream(file) << "3 255\nabc\n\n7\n" << std::string(7, '\n');
  ASSERT_TRUE(LoadPatternPalette(file, read, error)) << error;
  EXPECT_EQ(read[0], (PaletteEntry{3, 255}));
  EXPECT_EQ(read[1], palette[1]);
  EXPECT_EQ(read[3], palette[3]);
  EXPECT_EQ(read[10], palette[10]);

  EXPECT_FALSE(LoadPatternPalette(folder.File("none.txt"), read, error));
  EXPECT_EQ(read[0], (PaletteEntry{3, 255}));
}

// A palette file of fewer than 11 lines is refused with its reason, the palette kept.
TEST(PatternPaletteFile, FewerThanElevenLinesAreRefused) {
  TempFolder folder;
  const std::string file = folder.File("palette.txt");
  std::string whole;
  // whole holds 11 lines of i 255 with CRLF ends; cutting at "10 " leaves 10.
  for (int i = 0; i < 11; ++i) whole += std::to_string(i) + " 255\r\n";
  const struct {
    const char* name;
    std::string text;
    int lines;
  } cases[] = {{"empty", "", 0}, {"one line", "3 255\r\n", 1}, {"without its last line", whole.substr(0, whole.rfind("10 ")), 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(file, std::ios::binary) << c.text;
    PatternPalette palette;
    palette[0] = {7, 8};
    std::string error;
    EXPECT_FALSE(LoadPatternPalette(file, palette, error));
    EXPECT_EQ(error, file + ": a palette file holds 11 lines, one per entry; this one holds " + std::to_string(c.lines) + ".");
    EXPECT_EQ(palette[0], (PaletteEntry{7, 8}));
  }
}

TEST(ColumnPictureNames, StayInsideTheFolderAndApart) {
  TempFolder folder;
  // The names cover a parent step, an empty name, a duplicate and an absolute path that ends in a
  // parent step.
  const std::vector<std::string> names{"../a", "", "a", "a", "/etc/.."};
  arcar list(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) list[i].Name = names[i];
  const std::vector<std::string> files = ColumnPictureFiles(list, folder.Path().string());
  ASSERT_EQ(files.size(), 5u);
  std::set<std::string> distinct(files.begin(), files.end());
  EXPECT_EQ(distinct.size(), 5u);
  for (const std::string& file : files)
    EXPECT_EQ(std::filesystem::path(file).parent_path(), folder.Path()) << file;
  // ../a keeps only a. Empty and unusable names become borehole plus the 1-based position. Repeats
  // of a get _2 and then _3.
  EXPECT_EQ(std::filesystem::path(files[0]).filename(), "a.bmp");
  EXPECT_EQ(std::filesystem::path(files[1]).filename(), "borehole2.bmp");
  EXPECT_EQ(std::filesystem::path(files[2]).filename(), "a_2.bmp");
  EXPECT_EQ(std::filesystem::path(files[3]).filename(), "a_3.bmp");
  EXPECT_EQ(std::filesystem::path(files[4]).filename(), "borehole5.bmp");
}

}  // namespace
}  // namespace pelvanor::survey
