/*
 * Tests the level table. A structlev is written as LVL2 text scaled by a value factor, then read
 * back from LVL2 and colour-table texts. The tests also cover loading files by extension,
 * computing automatic levels and building fill and line palettes from the table's colours. Reads
 * that fail must leave the table as it was.
 */
#include "views2d/level_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace pelvanor::views2d {
namespace {

constexpr TColor kRed = MakeTColor(255, 0, 0), kBlue = MakeTColor(0, 0, 255), kLime = MakeTColor(0, 255, 0);

// Two levels with three fill colours, one more than the levels, and the second line hidden.
structlev Table() {
  structlev t;
  t.Levels = {10, 20};
  t.LineColors = {kRed, kLime};
  t.LineVisible = {true, false};
  t.FillColors = {kBlue, kLime, kRed};
  t.LevelCount = 2;
  return t;
}

TEST(LevelTable, WritesTheGoldenLineAndReadsItBack) {
  const std::string text = LevelTableFileText(Table(), 1.0);
  EXPECT_EQ(text,
            "LVL2\r\n'Level Flags LColor LStyle LWidth FFGColor FBGColor FPattern FMode\r\n"
            " 1.00000000000000E+0001 1 \"R255 G0 B0\" \"Solid\" 0 \"R0 G0 B255\" \"Black\" \"Solid\" 1 1 1\r\n"
            " 2.00000000000000E+0001 0 \"R0 G255 B0\" \"Invisible\" 0 \"R0 G255 B0\" \"Black\" \"Solid\" 1 1 1\r\n");
  structlev read;
  // The false argument reads the LVL2 form, and true (used below) reads a colour table; a factor
  // of 1.0 leaves the levels as written.
  ASSERT_TRUE(ReadLevelText(text, false, 1.0, read));
  EXPECT_EQ(read.LevelCount, 2);
  EXPECT_EQ(read.Levels, (arofdoubleM{10, 20}));
  EXPECT_EQ(read.LineColors, (arofintM{kRed, kLime}));
  EXPECT_EQ(read.LineVisible, (arofboolM{true, false}));
  EXPECT_EQ(read.FillColors, (arofintM{kBlue, kLime, kLime}));  // the top fill repeats the last
}

TEST(LevelTable, ValueFactorScalesWrittenAndReadLevels) {
  const std::string text = LevelTableFileText(Table(), 1000.0);
  // Written levels are multiplied by the factor, so 10 x 1000 gives 1.0E+0004, and reading with
  // the same factor divides them back to 20.
  EXPECT_NE(text.find(" 1.00000000000000E+0004 1 "), std::string::npos);
  structlev read;
  ASSERT_TRUE(ReadLevelText(text, false, 1000.0, read));
  EXPECT_DOUBLE_EQ(read.Levels[1], 20);
}

TEST(LevelTable, NamedColoursMovedColumnsAndUnderscores) {
  // Columns are found by their header names, not by their place: here Flags comes third and LStyle
  // fifth, and the fields are not quoted.
  const std::string text =
      "LVL2\n'Level LColor Flags FFGColor LStyle\n"
      "5 \"light yellow\" 1 \"90% BLACK\" Solid\n"
      "6 Light_Yellow 0 \"R1 G2 B3\" \"Invisible\"\n";
  structlev read;
  ASSERT_TRUE(ReadLevelText(text, false, 1.0, read));
  // "light yellow" and Light_Yellow both give the same colour, since underscores read as blanks
  // (as the SplitQuotedFields check shows) and the names match in either case.
  EXPECT_EQ(read.LineColors, (arofintM{MakeTColor(255, 255, 102), MakeTColor(255, 255, 102)}));
  EXPECT_EQ(read.FillColors[0], MakeTColor(25, 25, 25));
  EXPECT_EQ(read.FillColors[1], MakeTColor(1, 2, 3));
  EXPECT_EQ(read.LineVisible, (arofboolM{true, false}));
  EXPECT_EQ(SplitQuotedFields("a \"R1 G2 B3\"\tb_c"), (std::vector<std::string>{"a", "R1 G2 B3", "b c"}));
  EXPECT_EQ(ColorFromText("R255 G0 B0"), kRed);
  EXPECT_EQ(NamedColors()[98].Name, std::string("Deep Blue"));
}

TEST(LevelTable, ColourTableFilesAndBadFilesAndExtensions) {
  structlev read;
  // Each line after the "ColorMap" header is a level and its red, green and blue; the last colour
  // is repeated as the top fill, and every line is visible.
  ASSERT_TRUE(ReadLevelText("ColorMap 1 1\r\n0 255 0 0\r\n50 0 0 255\r\n", true, 1.0, read));
  EXPECT_EQ(read.Levels, (arofdoubleM{0, 50}));
  EXPECT_EQ(read.FillColors, (arofintM{kRed, kBlue, kBlue}));
  EXPECT_EQ(read.LineVisible, (arofboolM{true, true}));

  // Garbage and files without a level leave the table as it was.
  structlev kept = Table();
  // The only data line has no number for its level, so nothing is read and the result is false.
  EXPECT_FALSE(ReadLevelText("LVL2\nheader\nnot a level \"R1 G1 B1\"\n", false, 1.0, kept));
  EXPECT_FALSE(ReadLevelText("\x01\x02 garbage", true, 1.0, kept));
  EXPECT_EQ(kept.Levels, Table().Levels);

  const auto dir = std::filesystem::temp_directory_path() / "pelvanor_level_table_test";
  std::filesystem::create_directories(dir);
  // Both files get identical LVL2 text, so only their extensions differ.
  for (const char* name : {"a.lvl", "a.lev"}) std::ofstream(dir / name) << LevelTableFileText(Table(), 1.0);
  structlev t;
  std::string error;
  EXPECT_TRUE(LoadLevelFile((dir / "a.lvl").string(), 1.0, t, error));
  EXPECT_EQ(t.LevelCount, 2);
  structlev lev = Table();
  EXPECT_FALSE(LoadLevelFile((dir / "a.lev").string(), 1.0, lev, error));  // ".lev" reads nothing
  EXPECT_FALSE(LoadLevelFile((dir / "missing.lvl").string(), 1.0, lev, error));
  std::filesystem::remove_all(dir);
}

TEST(LevelTable, AutomaticLevels) {
  struct Case {
    double lo, hi;
    int count;
    bool log;
    arofdoubleM expected;
  };
  const Case cases[] = {
      {0, 100, 11, false, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
      {-10, 10, 5, false, {-10, -5, 0, 5, 10}},
      {-5, 5, 4, false, {-5, 0, 2, 5}},
      {1, 1000, 4, true, {1, 10, 100, 1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lo);
    // The vector's size sets how many levels are computed; the fill value 7 is overwritten.
    arofdoubleM levels(c.count, 7.0);
    ASSERT_TRUE(AutomaticLevels(levels, c.lo, c.hi, c.log));
    ASSERT_EQ(levels.size(), c.expected.size());
    for (std::size_t i = 0; i < levels.size(); ++i) EXPECT_NEAR(levels[i], c.expected[i], 1e-9 * (1 + std::abs(c.expected[i])));
  }
  // Unusable input changes nothing.
  arofdoubleM levels{1, 2, 3};
  // A log range reaching 0 is refused, and so are an empty range, a MissingValue bound and a
  // single level.
  EXPECT_FALSE(AutomaticLevels(levels, 0, 10, true));
  EXPECT_FALSE(AutomaticLevels(levels, 5, 5, false));
  EXPECT_FALSE(AutomaticLevels(levels, 0, MissingValue, false));
  arofdoubleM one{4};
  EXPECT_FALSE(AutomaticLevels(one, 0, 10, false));
  EXPECT_EQ(levels, (arofdoubleM{1, 2, 3}));
  EXPECT_EQ(one, (arofdoubleM{4}));
}

TEST(LevelTable, PalettesFromColoursSpreadTicksEvenly) {
  TGradPalette fill, line;
  structlev t = Table();
  t.FillPalette = &fill;
  t.LinePalette = &line;
  // The ticks are spread evenly from 0 to 100: three fill colours give 0, 50 and 100, and two line
  // colours give 0 and 100.
  PalettesFromColors(t);
  EXPECT_EQ(fill.Colors, t.FillColors);
  EXPECT_EQ(fill.Positions, (arofdoubleM{0, 50, 100}));
  EXPECT_EQ(line.Positions, (arofdoubleM{0, 100}));
}

}  // namespace
}  // namespace pelvanor::views2d
