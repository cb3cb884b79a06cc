/*
 * Tests palette files. The ".csf" text is a count line followed by one colour-and-position line
 * per tick; it is written and read back. The ".clr" text is read with its colours spaced evenly.
 * Files are saved and loaded by extension in a temporary folder, the shared save rules are
 * checked, and every predefined palette is round-tripped. A failed read leaves the palette as it
 * was.
 */
#include "views2d/palette_files.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "numerics/tests/save_rules.h"
#include <gtest/gtest.h>

namespace pelvanor::views2d {
namespace {

namespace fs = std::filesystem;

TEST(PaletteFiles, CsfGoldenLineAndRoundTrip) {
  TGradPalette p;
  p.Colors = {255, 16711680, 65280};
  // The third position, 66.66..., has more digits than the file keeps.
  p.Positions = {0, 50, 100.0 / 3 * 2};
  const std::string text = CsfText(p);
  // Each tick line is the colour as a decimal integer, two blanks, then the position with 14
  // decimals and a four-digit exponent, ending in CRLF.
  EXPECT_NE(text.find("\r\n255  0.00000000000000E+0000\r\n16711680  5.00000000000000E+0001\r\n"), std::string::npos);
  EXPECT_EQ(text.substr(0, 3), "3\r\n");
  TGradPalette q;
  q.Stepped = true;
  // Stepped is set beforehand to show that reading does not touch it.
  ASSERT_TRUE(ReadCsfText(text, q));
  EXPECT_EQ(q.Colors, p.Colors);
  ASSERT_EQ(q.Positions.size(), 3u);
  EXPECT_NEAR(q.Positions[2], p.Positions[2], 1e-13);  // 15 significant digits
  EXPECT_TRUE(q.Stepped);                              // stepping is not in the file
}

TEST(PaletteFiles, BadCsfLeavesThePaletteUnchanged) {
  TGradPalette p;
  p.Colors = {1, 2};
  p.Positions = {0, 100};
  const char* bad[] = {
      "3\n255 0\n0 100\n",          // fewer tick lines than the count
      "2000000000\n255 0\n0 100\n",  // an absurd count
      "2\n255 0\n7\n",               // a tick line without a position
      "x\n255 0\n",                  // no count
      "",
  };
  // Every bad text must fail and leave both the colours and the positions as they were.
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ReadCsfText(text, p));
    EXPECT_EQ(p.Colors, (arofintM{1, 2}));
    EXPECT_EQ(p.Positions, (arofdoubleM{0, 100}));
  }
  // "," stands for ".".
  ASSERT_TRUE(ReadCsfText("1\n255 12,5\n", p));
  EXPECT_EQ(p.Positions, (arofdoubleM{12.5}));
}

TEST(PaletteFiles, ClrSkipsHeaderAndSpacesColoursEvenly) {
  TGradPalette p;
  // The header line is skipped, and the file's positions 0, 30 and 100 are replaced by evenly
  // spaced 0, 50 and 100 for the three colours.
  ASSERT_TRUE(ReadClrText("Pos R G B 1 2\n0 255 0 0\n30 0 255 0\n100 0 0 255\n", p));
  EXPECT_EQ(p.Colors, (arofintM{MakeTColor(255, 0, 0), MakeTColor(0, 255, 0), MakeTColor(0, 0, 255)}));
  EXPECT_EQ(p.Positions, (arofdoubleM{0, 50, 100}));
  // Text without numbers fails, and the three colours from the read above stay.
  EXPECT_FALSE(ReadClrText("no numbers here\n", p));
  EXPECT_EQ(p.Colors.size(), 3u);
}

TEST(PaletteFiles, SaveAndLoadByExtension) {
  // The process id in the folder name keeps parallel test runs apart.
  const fs::path dir = fs::temp_directory_path() / ("pelvanor_palette_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  TGradPalette p;
  p.LoadPredefined(5);
  std::string error;
  ASSERT_TRUE(SavePaletteFile(dir / "a.csf", p, error)) << error;
  TGradPalette q;
  ASSERT_TRUE(LoadPaletteFile(dir / "a.csf", q, error));
  EXPECT_EQ(q.Colors, p.Colors);
  // The upper-case ".CLR" extension is still read as the ".clr" form.
  std::ofstream(dir / "b.CLR") << "0 1 2 3\n1 4 5 6\n";
  ASSERT_TRUE(LoadPaletteFile(dir / "b.CLR", q, error));
  EXPECT_EQ(q.Colors, (arofintM{MakeTColor(1, 2, 3), MakeTColor(4, 5, 6)}));
  EXPECT_FALSE(LoadPaletteFile(dir / "missing.csf", q, error));
  // Saving into a folder that does not exist fails.
  EXPECT_FALSE(SavePaletteFile(dir / "no" / "such.csf", p, error));
  fs::remove_all(dir);
}

TEST(PaletteFiles, SaveFollowsNoPlantedLinkAndKeepsAReadOnlyFile) {
  const fs::path dir = fs::temp_directory_path() / ("pelvanor_palette_rules_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  TGradPalette p;
  p.LoadPredefined(5);
  // ExpectSaveRules is given a path and a callback that saves there.
  testing_support::ExpectSaveRules(dir / "saved.csf", [&](const fs::path& path) {
    std::string error;
    return SavePaletteFile(path, p, error);
  });
  fs::remove_all(dir);
}

// The ".csf" layout keeps 15 digits (33.3333333333333 for 100/3): the reopened palette gives the
// same colours for every count.
TEST(PaletteFiles, CsfRoundTripKeepsTheColours) {
  for (int index = 0; index < static_cast<int>(PredefinedPaletteNames.size()); ++index) {
    SCOPED_TRACE(PredefinedPaletteNames[index]);
    TGradPalette p;
    p.LoadPredefined(index);
    TGradPalette q;
    ASSERT_TRUE(ReadCsfText(CsfText(p), q));
    // Several counts, from 7 to 1023, are compared, so small position differences from rounding
    // would show up as different colours.
    for (int count : {7, 15, 16, 30, 99, 250, 1023}) EXPECT_EQ(q.GetColors(count), p.GetColors(count)) << count;
  }
}

}  // namespace
}  // namespace pelvanor::views2d
