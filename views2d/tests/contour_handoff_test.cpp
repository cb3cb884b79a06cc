// The exchange files of the contour map's hand-off to the contouring program, as text.
#include "views2d/contour_handoff.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "../../platform/tests/temp_folder.h"

namespace pelvanor::views2d {
namespace {

// getline splits only at '\n', so each line keeps the '\r' of the CRLF output, and the expected
// strings include it.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Examples only: 101 points give a 100 grid, 6 give 30 and 1001 give 200.
TEST(ContourHandoff, GridSizeFromThePointCount) {
  EXPECT_EQ(ContourGridSize(101), 100);
  EXPECT_EQ(ContourGridSize(6), 30);
  EXPECT_EQ(ContourGridSize(1001), 200);
}

// The point table has a header line, then one row per point: X is scaled by XFactor (1 becomes 2),
// Y goes through YFactor, YOffset and YInverted, and Value is written as Z.
TEST(ContourHandoff, PointTableHeadersAxesAndFirstLineRule) {
  XyzTableInput in;
  in.X = {1, 2, 3};
  in.Y = {10, 20, 30};
  in.Value = {5, 7, 5};
  in.XFactor = 2;
  in.YFactor = -0.5;
  in.YOffset = 10;
  in.YInverted = true;
  std::vector<std::string> lines = Lines(XyzTableText(in));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "X Y  Z\r");
  // The first and last values are both 5, so the first row's value is raised slightly to 5.000001.
  // The third row keeps exactly 5.
  EXPECT_EQ(lines[1], " 2.00000000000000E+0000 -1.00000000000000E+0001  5.00000100000000E+0000\r");
  EXPECT_EQ(lines[3], " 6.00000000000000E+0000 -2.00000000000000E+0001  5.00000000000000E+0000\r");
  // In log scale a fourth column holds LOG10(Z); with equal end values of 100, the first becomes
  // 100.01 and its log 2.0002.
  in.LogScale = true;
  in.Value = {100, 7, 100};
  lines = Lines(XyzTableText(in));
  EXPECT_EQ(lines[0], "X Y Z LOG10(Z)\r");
  // substr(48) skips the X and Y fields, leaving Z and LOG10(Z).
  EXPECT_EQ(lines[1].substr(48), " 1.00010000000000E+0002  2.00020000000000E+0000\r");
  EXPECT_EQ(lines[3].substr(48), " 1.00000000000000E+0002  2.00000000000000E+0000\r");
  in.Value = {100, 7, 10};  // different ends: nothing changed
  EXPECT_EQ(Lines(XyzTableText(in))[1].substr(48), " 1.00000000000000E+0002  2.00000000000000E+0000\r");
}

// Values with no finite log10 (0, -4, -0.0) must give a row of three fields with the log field
// left blank. They must never write inf or nan text. 1000 and 0.01 keep their logs, 3 and -2.
TEST(ContourHandoff, LogScaleValuesWithoutALogarithmLeaveTheirLogFieldBlank) {
  XyzTableInput in;
  in.LogScale = true;
  in.X = {1, 2, 3, 4, 5};
  in.Y = {1, 2, 3, 4, 5};
  in.Value = {1000, 0, -4, -0.0, 0.01};
  const std::vector<std::string> lines = Lines(XyzTableText(in));
  ASSERT_EQ(lines.size(), 6u);
  const std::size_t fields[] = {4, 3, 3, 3, 4};
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(lines[i + 1]);
    std::istringstream row(lines[i + 1]);
    std::vector<std::string> words;
    for (std::string w; row >> w;) words.push_back(w);
    EXPECT_EQ(words.size(), fields[i]);
    // Number fields contain only digits, signs, dots and E, none of these letters, so any hit
    // means inf or nan text.
    for (const std::string& w : words) EXPECT_EQ(w.find_first_of("aAiInN"), std::string::npos);  // no inf, nan
  }
  EXPECT_EQ(lines[1].substr(71), "  3.00000000000000E+0000\r");
  EXPECT_EQ(lines[5].substr(71), " -2.00000000000000E+0000\r");
}

TEST(ContourHandoff, BoundaryRingOfATriangulation) {
  // A square 0-1-2-3 cut along 0-2 (neighbours across the diagonal), and a hidden third triangle
  // outside edge 1-2 whose free edges must not count.
  std::vector<RingTriangle> triangles(3);
  // Each triangle lists its three corners and a neighbour across each edge (-1 for none). The
  // third flag marks a hidden triangle, whose edges are left out of the border.
  triangles[0] = {{0, 1, 2}, {-1, -1, 1}, false};
  triangles[1] = {{0, 2, 3}, {0, -1, -1}, false};
  triangles[2] = {{1, 4, 2}, {-1, -1, -1}, true};
  EXPECT_EQ(BoundaryRing(triangles), (std::vector<int>{0, 1, 2, 3}));
  // Shown and joined to the first across 1-2, the third moves the border out: 0 1 4 2 3.
  triangles[2].Hidden = false;
  triangles[0].Neighbour[1] = 2;
  triangles[2].Neighbour[2] = 0;
  EXPECT_EQ(BoundaryRing(triangles), (std::vector<int>{0, 1, 4, 2, 3}));
  // An empty triangulation gives an empty ring.
  EXPECT_TRUE(BoundaryRing({}).empty());
}

TEST(ContourHandoff, BlankingRingStartsLeftTurnsClockwiseAndClosesRoundTheBox) {
  // A counter-clockwise square (S > 0) given from its top-right corner.
  const std::vector<complexM> ring = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
  // The last argument scales only y: ring point (1,1) is written as 1, 2, and the box corner
  // (-1,-1) as -1, -2.
  const std::vector<std::string> lines = Lines(BlankingFileText(ring, {-1, -1}, {2, 2}, 2.0));
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], "10,1\r");
  // Rotated to the leftmost (0, 1): (0,1) (0,0) (1,0) (1,1) turns left, so reversed: (1,1) first.
  EXPECT_EQ(lines[1], " 1.00000000000000E+0000  2.00000000000000E+0000\r");
  EXPECT_EQ(lines[2], " 1.00000000000000E+0000  0.00000000000000E+0000\r");
  EXPECT_EQ(lines[4], " 0.00000000000000E+0000  2.00000000000000E+0000\r");
  EXPECT_EQ(lines[5], lines[1]);
  EXPECT_EQ(lines[6], "-1.00000000000000E+0000 -2.00000000000000E+0000\r");
  EXPECT_EQ(lines[9], "-1.00000000000000E+0000  4.00000000000000E+0000\r");
  EXPECT_EQ(lines[10], lines[1]);
}

TEST(ContourHandoff, LevelFileAndScriptFollowTheLevelTable) {
  ContourLevels levels;
  levels.Levels = {1, 2};
  levels.LineColors = {MakeTColor(255, 0, 0)};
  levels.LineVisible = {true, false};
  levels.FillColors = {MakeTColor(0, 0, 255), MakeTColor(0, 255, 0), MakeTColor(9, 9, 9)};
  levels.ValueFactor = 10;
  // Two levels give a four-line file.
  const std::vector<std::string> file = Lines(ContourLevelFileText(levels));
  ASSERT_EQ(file.size(), 4u);
  // Level 2 is written as 2 × ValueFactor 10 = 20. Its line is hidden by LineVisible[1], so it is
  // written as "Invisible", and FillColors[1] is written as "R0 G255 B0".
  EXPECT_EQ(file[3], " 2.00000000000000E+0001 0 \"R255 G0 B0\" \"Invisible\" 0 \"R0 G255 B0\" \"Black\" \"Solid\" 1 1 1\r");
  std::vector<std::string> script = ContourScriptLines("/p/tmp.dat", "/p/tmp.grd", "/p/tmp.lvl", "/p/tmp.bln", 30, levels);
  EXPECT_EQ(script[13].substr(0, 68), "SurferApp.GridData(DataFile:=\"/p/tmp.dat\",OutGrid:=\"/p/tmp.grd\",Show");
  EXPECT_NE(script[13].find("zCol:=3,NumCols:=30,NumRows:=30,"), std::string::npos);
  // Only the hidden second level gets an invisible line style; level 1 stays visible.
  EXPECT_EQ(std::count(script.begin(), script.end(), "ContourMap.Levels.Item(2).Line.Style=\"invisible\""), 1);
  EXPECT_EQ(std::count(script.begin(), script.end(), "ContourMap.Levels.Item(1).Line.Style=\"invisible\""), 0);
  EXPECT_NE(std::find(script.begin(), script.end(),
                      "Set  Map1=Plot1.Shapes.AddBaseMap(\"/p/tmp.bln\",\"Defaults=1,AreasToCurves=0\")"),
            script.end());
  EXPECT_EQ(script.back(), "End Sub");
  // With IsolinesVisible off, every level's line is made invisible, level 1 included.
  levels.IsolinesVisible = false;
  script = ContourScriptLines("a", "b", "c", "d", 30, levels);
  EXPECT_EQ(std::count(script.begin(), script.end(), "ContourMap.Levels.Item(1).Line.Style=\"invisible\""), 1);
}

TEST(ContourHandoff, FilesInAFolderWithBlankAndQuote) {
  TempFolder temp;
  // The folder name holds a blank and double quotes, which the script must carry with each quote
  // doubled.
  const std::filesystem::path folder = temp.Path() / "a \"b\"";
  std::filesystem::create_directory(folder);
  ContourHandoff handoff;
  handoff.Points.X.assign(100, 1.0);
  handoff.Points.Y.assign(100, 2.0);
  handoff.Points.Value.assign(100, 3.0);
  handoff.Ring = {{0, 0}, {1, 0}, {1, 1}};
  handoff.Levels.Levels = {1};
  handoff.Levels.FillColors = {0, 0};
  std::string script, error;
  ASSERT_TRUE(WriteContourHandoff(folder.string(), handoff, script, error)) << error;
  for (const char* name : {"tmp.dat", "tmp.bln", "tmp.lvl"}) EXPECT_TRUE(std::filesystem::exists(folder / name));
  std::ifstream in(script, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("DataFile:=\"" + temp.Path().string() + "/a \"\"b\"\"/tmp.dat\""), std::string::npos);
  // 100 points give a 100 by 100 grid in the script.
  EXPECT_NE(text.find("NumCols:=100,NumRows:=100,"), std::string::npos);
  std::filesystem::remove_all(folder);
  // With the folder removed, writing fails and reports false.
  EXPECT_FALSE(WriteContourHandoff(folder.string(), handoff, script, error));
}

}  // namespace
}  // namespace pelvanor::views2d
