// The "LVL2" level file and the script lines shared by the contouring program's scripts.
#include "views2d/level_file.h"
#include "views2d/surfer_script_lines.h"

#include <gtest/gtest.h>

namespace pelvanor::views2d {
namespace {

TEST(LevelFile, LinesOfTheExponentForm) {
  // Each entry is a level, its line colour, whether the line shows, and its fill colour; the
  // second entry's line colour 0 is written as "R0 G0 B0", and its false flag gives Flags 0 and
  // the "Invisible" style.
  const std::string text = LevelFileText({{LevelFileNumber(10), MakeTColor(255, 0, 0), true, MakeTColor(0, 0, 255)},
                                          {LevelFileNumber(-2.5), 0, false, MakeTColor(12, 34, 56)}});
  // Lines end in CRLF, and a positive level takes a leading blank where a negative one has its
  // minus sign, so both level fields come out equally wide.
  EXPECT_EQ(text,
            "LVL2\r\n'Level Flags LColor LStyle LWidth FFGColor FBGColor FPattern FMode\r\n"
            " 1.00000000000000E+0001 1 \"R255 G0 B0\" \"Solid\" 0 \"R0 G0 B255\" \"Black\" \"Solid\" 1 1 1\r\n"
            "-2.50000000000000E+0000 0 \"R0 G0 B0\" \"Invisible\" 0 \"R12 G34 B56\" \"Black\" \"Solid\" 1 1 1\r\n");
}

TEST(SurferScriptLines, LiteralsColoursAndLineEnds) {
  // Each double quote inside the text is doubled, so 'a "b"' becomes 'a ""b""' between the outer
  // quotes.
  EXPECT_EQ(ScriptLiteral("/a \"b\"/"), "/a \"\"b\"\"/");
  EXPECT_EQ(RgbText(MakeTColor(1, 22, 255)), "RGB(1,22,255)");
  // The data file path goes through the same quoting, so its one quote becomes two; 10 and 20 fill
  // NumCols and NumRows.
  EXPECT_EQ(SurferGridLine("/x\"/in.dat", "/o.grd", 10, 20),
            "SurferApp.GridData(DataFile:=\"/x\"\"/in.dat\",OutGrid:=\"/o.grd\",ShowReport:=false,xCol:=1,yCol:=2,"
            "zCol:=3,NumCols:=10,NumRows:=20,Algorithm:=9,OutFmt:=1,DupMethod:=15,xDupTol:=0.01,yDupTol:=0.01)");
  EXPECT_EQ(ScriptText({"a", "b"}), "a\r\nb\r\n");
  EXPECT_EQ(SurferScriptHeader().size(), 11u);
}

// Each break is closed out of the quotes and joined back as Chr(10) or Chr(13), so a CR LF pair
// gives two joins.
TEST(SurferScriptLines, LineBreaksInALiteralAreJoinedInAsCharacterCodes) {
  struct Case {
    const char* text;
    const char* literal;
  } const cases[] = {
      {"/data/a\nb/tmp.dat", "/data/a\" & Chr(10) & \"b/tmp.dat"},
      {"/data/a\rb", "/data/a\" & Chr(13) & \"b"},
      {"/x\r\n\"y\"", "/x\" & Chr(13) & \"\" & Chr(10) & \"\"\"y\"\""},
      {"\n", "\" & Chr(10) & \""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ScriptLiteral(c.text), c.literal);
  }
  // A folder name with a line break cannot start a script line of its own.
  const std::string line = SurferGridLine("/in\nSurferApp.Quit\n/tmp.dat", "/o.grd", 10, 10);
  // Because every break becomes a character code, the planted "SurferApp.Quit" stays inside the
  // one GridData line and never starts a line of its own.
  EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
}

}  // namespace
}  // namespace pelvanor::views2d
