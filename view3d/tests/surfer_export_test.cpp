// The slice export to the contouring program and the hand-off to the outside 3D program: slice
// rows against node means computed by hand on a 2 x 2 x 3 model, the level file and the scripts
// as text, and the files written into a folder whose name holds a blank and a double quote.
#include "view3d/slice_depths.h"
#include "view3d/slice_tables.h"
#include "view3d/surfer_slice_scripts.h"
#include "view3d/voxler_script.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../platform/tests/temp_folder.h"

namespace pelvanor {
namespace {

// 2 x 2 x 3 cells of 10 x 20 x 5 m, cell value 100 k + 10 i + j in both parameters.
model::ModelState SmallModel() {
  model::ModelState m;
  // Nodes are indexed [i][j][k] with z growing by 5 m per k, so the top of each column is k = 0 at
  // z = 0 and the bottom is k = 3 at z = 15; the cells are one fewer along each axis.
  m.ModelNodes.assign(3, araroffloat3dM(3, aroffloat3dM(4)));
  for (int i = 0; i <= 2; ++i)
    for (int j = 0; j <= 2; ++j)
      for (int k = 0; k <= 3; ++k) m.ModelNodes[i][j][k] = float3d{i * 10.0, j * 20.0, k * 5.0, 0.0, 0};
  // Every entry of CellValues gets the same numbers, so whichever parameter a test picks reads
  // them; e.g. cell (1, 1, 2) holds 211.
  for (auto& cells : m.CellValues) {
    cells.assign(2, ararofdoubleM(2, arofdoubleM(3)));
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 3; ++k) cells[i][j][k] = 100.0 * k + 10.0 * i + j;
  }
  return m;
}

// Matches whole lines only, so an expected line must carry the script's trailing blanks too.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Binary mode keeps the \r\n line ends that the table, level and script comparisons check.
std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SliceRows, FromSurfaceDepthZeroTakesEveryTopNode) {
  // One row per node column of the 3 x 3 grid, ordered 3 i + j, so rows[3] is column (1, 0) and
  // rows[8] column (2, 2).
  const std::vector<SliceRow> rows = SliceRows(SmallModel(), 0.0, 0);
  ASSERT_EQ(rows.size(), 9u);
  // Column (0, 0): the first row, lifted to -0.001 (level at z = 0), value 0 + 0.00001.
  EXPECT_DOUBLE_EQ(rows[0].elevation, -0.001);
  EXPECT_DOUBLE_EQ(rows[0].value, 0.00001);
  // Column (0, 1): mean of cells (0,0,0) = 0 and (0,1,0) = 1; column (1, 1): of 0, 1, 10, 11.
  EXPECT_EQ(rows[1].x, 0.0);
  EXPECT_EQ(rows[1].y, 20.0);
  // Elevation is the negated depth; the sign check asserts a positive zero, not the -0.0 that
  // negating 0.0 gives.
  EXPECT_EQ(rows[1].elevation, 0.0);
  EXPECT_FALSE(std::signbit(rows[1].elevation));
  EXPECT_DOUBLE_EQ(rows[1].value, 0.5);
  EXPECT_DOUBLE_EQ(rows[4].value, 5.5);
  EXPECT_DOUBLE_EQ(rows[8].value, 11.0);
}

TEST(SliceRows, LevelsFollowTopsFromSurfaceAndAreSharedAsElevations) {
  model::ModelState m = SmallModel();
  // Column (0, 0) now runs from z = -5 to z = 5 on its first node interval, while the other tops
  // stay at z = 0.
  m.ModelNodes[0][0][0].z = -5.0;  // column (0, 0) rises 5 m above the others
  m.ParameterUnitFactor[0] = 2.0;
  // Mode 0 measures below each column's top: for column (0, 0) 2.5 m below -5 is z = -2.5,
  // elevation +2.5, and its first row carries 1.001 times that.
  const std::vector<SliceRow> fromTop = SliceRows(m, 2.5, 0);
  ASSERT_EQ(fromTop.size(), 9u);
  EXPECT_DOUBLE_EQ(fromTop[0].elevation, -1.001 * -2.5);
  EXPECT_DOUBLE_EQ(fromTop[1].elevation, -2.5);
  // Mode 1 takes the argument as an elevation, so -2.5 is z = 2.5 in every column; column (0, 0)
  // weights its nodes at -5 and 5 as (5 - 2.5) / 10 = 0.25 and 0.75.
  const std::vector<SliceRow> level = SliceRows(m, -2.5, 1);
  ASSERT_EQ(level.size(), 9u);
  EXPECT_DOUBLE_EQ(level[0].elevation, -1.001 * 2.5);
  EXPECT_DOUBLE_EQ(level[1].elevation, -2.5);
  // Column (0, 0): top node 0 weighted 0.25, node 1 (mean of 0 and 100) 0.75, times 2.
  EXPECT_DOUBLE_EQ(level[0].value, 2 * 37.5 + 0.00001);
  // Column (1, 0): nodes 5 and 55 half each.
  EXPECT_DOUBLE_EQ(level[3].value, 2 * 30.0);
  // Only column (0, 0) reaches 4 m above ground; nothing reaches 20 m up or 16 m down.
  const std::vector<SliceRow> high = SliceRows(m, 4.0, 1);
  ASSERT_EQ(high.size(), 1u);
  EXPECT_EQ(high[0].x, 0.0);
  // The bottom nodes sit at z = 15, so an elevation of -16 is 1 m below every column.
  EXPECT_TRUE(SliceRows(m, 20.0, 1).empty());
  EXPECT_TRUE(SliceRows(m, -16.0, 1).empty());
}

TEST(SliceRows, DeepZeroValuedSliceKeepsItsDepth) {
  model::ModelState m = SmallModel();
  for (auto& plane : m.CellValues[0])
    for (auto& column : plane) std::fill(column.begin(), column.end(), 0.0);
  // Depth 7.5 from the top lands halfway between nodes k = 1 and k = 2; the zero value still gets
  // the 0.00001 offset and the lifted elevation rather than being dropped.
  const std::vector<SliceRow> rows = SliceRows(m, 7.5, 0);
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_DOUBLE_EQ(rows[0].elevation, -1.001 * 7.5);
  EXPECT_DOUBLE_EQ(rows[0].value, 0.00001);
  EXPECT_DOUBLE_EQ(rows[1].elevation, -7.5);
}

TEST(SliceRows, GeometricInterpolationForLogarithmicParameter) {
  model::ModelState m = SmallModel();
  m.ColorScaleLog[0] = true;
  // Depth 2.5 is halfway between z = 0 and z = 5, so the value is the geometric mean of the two
  // node values instead of their average.
  const std::vector<SliceRow> rows = SliceRows(m, 2.5, 0);
  // Column (2, 2): top node = cell (1,1,0) = 11, node 1 = sqrt(11 * 111); halfway geometric.
  EXPECT_NEAR(rows[8].value, std::sqrt(11.0 * std::sqrt(11.0 * 111.0)), 1e-12);
}

TEST(SliceTables, NoNodesGiveEmptyTablesAndOpenBox) {
  const model::ModelState empty;
  EXPECT_TRUE(SliceRows(empty, 0.0, 0).empty());
  // With no nodes the box rows keep the starting extremes 1e30 and -1e30 instead of being empty.
  const std::vector<SliceRow> box = BoxRows(empty);
  EXPECT_EQ(box[0].x, 1e30);
  EXPECT_EQ(box[3].elevation, -1e30);
  TempFolder folder;
  std::string error;
  // Writing to data0.xyz produces data0.dat1, which is empty when there are no rows.
  ASSERT_TRUE(WriteSliceTables(folder.File("data0.xyz"), {}, error)) << error;
  EXPECT_EQ(ReadFile(folder.File("data0.dat1")), "");
  ASSERT_TRUE(WriteBoxTable(folder.File("box.dat"), SmallModel(), error));
  // The box table's first row is the corner x = 0, y = 0 at the bottom elevation -15, written with
  // fourteen decimals, a four-digit exponent and \r\n.
  EXPECT_EQ(ReadFile(folder.File("box.dat")).rfind(" 0.00000000000000E+0000  0.00000000000000E+0000 -1.50000000000000E+0001\r\n", 0), 0u);
}

TEST(SliceLevels, StepsLogarithmsAndLevelFileText) {
  model::ModelState m = SmallModel();
  m.ColorRange[0] = complexM{0, 160};
  views2d::TGradPalette palette;
  palette.LoadPredefined(0);
  palette.Stepped = true;
  palette.StepCount = 16;
  SliceLevelSet set = ComputeSliceLevels(m, palette);
  // The range 0..160 in 16 steps gives levels 10 apart: a catch-all lowest level, then 10 up to
  // 150, with one more colour than levels.
  ASSERT_EQ(set.Levels.size(), 16u);
  EXPECT_EQ(set.Colors.size(), 17u);
  EXPECT_EQ(set.Levels[0], -100000);
  EXPECT_DOUBLE_EQ(set.Levels[1], 10);
  EXPECT_DOUBLE_EQ(set.Levels[15], 150);
  std::string text = SliceLevelFileText(set);
  EXPECT_EQ(text.rfind(
            "LVL2\r\n'Level Flags LColor LStyle LWidth FFGColor FBGColor FPattern FMode\r\n-100000.00 1 \"R0 G0 B0\" \"Solid\" 0 \"R", 0), 0u);
  EXPECT_NE(text.find("\r\n10.00 0 \"R0 G0 B0\" \"Solid\" 0 \""), std::string::npos);
  // Two header lines plus one line per level: 2 + 16 = 18.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 18);
  EXPECT_EQ(text.find("Invisible"), std::string::npos);

  // Unstepped, the scale has 101 levels and its lines carry no solid line style.
  palette.Stepped = false;
  set = ComputeSliceLevels(m, palette);
  text = SliceLevelFileText(set);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + 101);
  EXPECT_EQ(text.find("\"Solid\" 0"), std::string::npos);

  // On a logarithmic scale 1..1000 the levels are spaced evenly in the exponent, so the second is
  // 1000^(1/101); a range starting at 0 falls back to linear steps of 1000 / 101.
  m.ColorScaleLog[0] = true;
  m.ColorRange[0] = complexM{1, 1000};
  set = ComputeSliceLevels(m, palette);
  EXPECT_NEAR(set.Levels[1], std::pow(1000.0, 1.0 / 101), 1e-12);
  m.ColorRange[0] = complexM{0, 1000};  // no logarithm of 0: linear levels
  set = ComputeSliceLevels(m, palette);
  EXPECT_NEAR(set.Levels[1], 1000.0 / 101, 1e-9);
}

// Dir ends in a slash because file names are appended to it directly, as in /p/data0.dat2; NX and
// NY become the grid's NumCols and NumRows.
SurferSliceScriptInput ScriptInput(const arofdoubleM& placed, int depthCount) {
  SurferSliceScriptInput in;
  in.Dir = "/p/";
  in.NX = 50;
  in.NY = 60;
  in.DepthCount = depthCount;
  in.PlacedDepths = placed;
  // The first colour becomes the map background; the others fill contour levels by index, e.g.
  // Colors[2] is Levels.Item(2).
  in.Colors = {MakeTColor(1, 2, 3), MakeTColor(255, 0, 0), MakeTColor(0, 0, 255)};
  return in;
}

TEST(SurferScripts, SheetLayoutOnlyForTwoOrMoreSlices) {
  // A single slice gets one map with its own colour scale and none of the page layout lines.
  std::vector<std::string> one = SurferSheetScriptLines(ScriptInput({12.5}, 1));
  EXPECT_EQ(one.front(), "Sub Main");
  EXPECT_EQ(one[11], "SurferApp.WindowState=srfWindowStateMaximized");
  EXPECT_EQ(one.back(), "End Sub");
  EXPECT_TRUE(Has(one, "dim mm(1) As Object"));
  EXPECT_TRUE(Has(one,
                  "SurferApp.GridData(DataFile:=\"/p/data0.dat2\",OutGrid:=\"/p/tmp2.grd\",ShowReport:=false,xCol:=1,"
                  "yCol:=2,zCol:=3,NumCols:=50,NumRows:=60,Algorithm:=9,OutFmt:=1,DupMethod:=15,xDupTol:=0.01,"
                  "yDupTol:=0.01)"));
  EXPECT_TRUE(Has(one, "map.Name=\"Slice 12.5\""));
  EXPECT_TRUE(Has(one, "ContourMap.Levels.Item(2).Fill.ForeColor=RGB(0,0,255)"));
  EXPECT_FALSE(Has(one, "ContourMap.Levels.Item(3).ShowLabel=false"));
  EXPECT_TRUE(Has(one, "map.BackgroundFill.ForeColor=RGB(1,2,3)"));
  EXPECT_TRUE(Has(one, "ContourMap.ShowColorScale=true"));
  EXPECT_FALSE(Has(one, "Dim xmin As Double"));

  // Six slices are laid out in a loop over 0..5, and only one of the six maps shows the colour
  // scale.
  const std::vector<std::string> six = SurferSheetScriptLines(ScriptInput({1, 2, 3, 4, 5, 6}, 6));
  EXPECT_TRUE(Has(six, "For i = 0 To 5"));
  EXPECT_TRUE(Has(six, "Case 7"));
  EXPECT_TRUE(Has(six, "mm(i).top=mm(4).top-mm(2).height-mm(4).height/10 "));
  EXPECT_TRUE(Has(six, "Set mm(5)=map"));
  EXPECT_EQ(std::count(six.begin(), six.end(), "ContourMap.ShowColorScale=false"), 5);
  // Slice names keep their decimals and give whole depths one decimal place: 100 becomes 100.0.
  const std::vector<std::string> names = SurferSheetScriptLines(ScriptInput({0.05, 100}, 2));
  EXPECT_TRUE(Has(names, "map.Name=\"Slice 0.05\""));
  EXPECT_TRUE(Has(names, "map.Name=\"Slice 100.0\""));
}

TEST(SurferScripts, FenceBoxSurfaceAndStackingOnlyForSeveralDepths) {
  // One depth grids the box table but adds no frame surface and no stacking.
  const std::vector<std::string> one = SurferFenceScriptLines(ScriptInput({5}, 1));
  EXPECT_TRUE(Has(one, "dim surf1  As Object"));
  EXPECT_NE(std::find_if(one.begin(), one.end(),
                         [](const std::string& l) { return l.rfind("SurferApp.GridData(DataFile:=\"/p/box.dat\"", 0) == 0; }),
            one.end());
  EXPECT_FALSE(Has(one, "Set box=Plot1.Shapes.AddSurface(\"/p/box.grd\")"));
  EXPECT_FALSE(Has(one, "box.Selected=true"));
  EXPECT_FALSE(Has(one, "Plot1.Selection.stackmaps"));
  EXPECT_TRUE(Has(one, "set  map1=Plot1.Shapes.AddContourMap(\"/p/tmp2.grd\")"));
  EXPECT_TRUE(Has(one, "cmap1.Name=\"Slice 5.0\""));
  // Two depths asked, one placed: the frame surface, but no stacking.
  const std::vector<std::string> two = SurferFenceScriptLines(ScriptInput({5}, 2));
  EXPECT_TRUE(Has(two, "Set box=Plot1.Shapes.AddSurface(\"/p/box.grd\")"));
  EXPECT_FALSE(Has(two, "Plot1.Selection.stackmaps"));
  // Three placed depths add the later maps in a loop from 1 to 2 and stack them as the script's
  // last step before End Sub.
  const std::vector<std::string> three = SurferFenceScriptLines(ScriptInput({5, 6, 7}, 3));
  EXPECT_TRUE(Has(three, "For i = 1 To 2"));
  EXPECT_EQ(three[three.size() - 2], "Plot1.Selection.stackmaps");
}

TEST(SurferScripts, ExportSkipsEmptySlicesAndQuotesTheFolder) {
  TempFolder temp;
  // The blank and double quote check that the folder is written into script strings with each
  // quote doubled, as the BASIC string rule needs.
  const std::filesystem::path folder = temp.Path() / "my \"model\" dir";
  std::filesystem::create_directory(folder);
  views2d::TGradPalette palette;
  palette.LoadPredefined(0);
  SurferSliceRequest request;
  // 100 m lies below the model's 15 m bottom, so that slice is skipped and the 7.5 m slice takes
  // the next file number, leaving no data2 files; without a fence no box table is written.
  request.Depths = {2.5, 100.0, 7.5};
  request.Fence = false;
  std::string script, error;
  ASSERT_TRUE(WriteSurferSliceExport(folder.string(), SmallModel(), palette, request, script, error)) << error;
  EXPECT_EQ(script, (folder / "tmp.bas").string());
  EXPECT_TRUE(std::filesystem::exists(folder / "data1.dat2"));
  EXPECT_FALSE(std::filesystem::exists(folder / "data2.dat1"));
  EXPECT_FALSE(std::filesystem::exists(folder / "box.dat"));
  EXPECT_EQ(ReadFile((folder / "cont.lvl").string()).substr(0, 6), "LVL2\r\n");
  const std::string text = ReadFile(script);
  EXPECT_NE(text.find("ContourMap.Levels.LoadFile(\"" + temp.Path().string() + "/my \"\"model\"\" dir/cont.lvl\")\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("map.Name=\"Slice 7.5\"\r\nMap.Axes"), std::string::npos);
  EXPECT_NE(text.find("data1.dat2"), std::string::npos);
  EXPECT_EQ(text.find("data2"), std::string::npos);

  // An unwritable folder: no script, an error naming the file.
  std::filesystem::remove_all(folder);
  // With the folder gone the export fails and the error names the level file.
  EXPECT_FALSE(WriteSurferSliceExport(folder.string(), SmallModel(), palette, request, script, error));
  EXPECT_NE(error.find("cont.lvl"), std::string::npos);
}

TEST(SliceDepths, EvenlyInsideTheRangeAndCollectedWithin) {
  // n depths split the range into n + 1 equal parts and leave out both ends: 400 / 4 gives 100,
  // 200, 300.
  EXPECT_EQ(EvenSliceDepths(complexM{0, 400}, 3), (arofdoubleM{100, 200, 300}));
  EXPECT_EQ(EvenSliceDepths(complexM{-50, 50}, 1), (arofdoubleM{0}));
  // Entries that are not numbers, empty, or outside the range are dropped; a comma is read as the
  // decimal point and the range end 400 is kept.
  EXPECT_EQ(CollectSliceDepths({"100", "abc", "", "401", "2,5", "400", "-1"}, complexM{0, 400}),
            (arofdoubleM{100, 2.5, 400}));
}

VoxlerScriptInput VoxlerInput(int mode) {
  VoxlerScriptInput in;
  in.NodeTable = "/p/voxout.dat";
  in.BlankTable = "/p/bla.dat";
  in.Label = "mag";
  in.Search = {150.0, 30.0, 0.05};
  in.Mode = mode;
  return in;
}

TEST(VoxlerScript, RendererFollowsTheDisplayMode) {
  // Mode 0 renders faces; the search lengths, legend title and blank-cell expression come from the
  // input.
  const std::vector<std::string> faces = VoxlerScriptLines(VoxlerInput(0));
  EXPECT_EQ(faces[16], "CommandApi.Option (\"Path\", \"/p/voxout.dat\")");
  EXPECT_TRUE(Has(faces, "CommandApi.Option (\"SourceModule\", \"voxout.dat\")"));
  EXPECT_TRUE(Has(faces, "CommandApi.Option (\"Type\", \"FaceRender\")"));
  EXPECT_TRUE(Has(faces, "CommandApi.Option (\"FaceRenderLegendTitle\", \"mag\")"));
  EXPECT_FALSE(Has(faces, "CommandApi.Option (\"Type\", \"VolRender\")"));
  EXPECT_TRUE(Has(faces, "CommandApi.Option (\"Gridder3SearchXLength\", \"150.0\")"));
  EXPECT_TRUE(Has(faces, "CommandApi.Option (\"Gridder3SearchZLength\", \"0.05\")"));
  EXPECT_TRUE(Has(faces, "  CommandApi.Option (\"LatticeMathExprComp1\", \"B > 0.99? 0 : A\")"));
  EXPECT_FALSE(Has(faces, "CommandApi.Option (\"Type\", \"ScatterPlot\")"));
  EXPECT_EQ(faces.back(), "End Sub");
  // Modes 1, 2 and 4 render the volume at full opacity with the label as its legend.
  for (int mode : {1, 2, 4}) {
    const std::vector<std::string> volume = VoxlerScriptLines(VoxlerInput(mode));
    EXPECT_TRUE(Has(volume, "CommandApi.Option (\"VolRenderOpacity\", \"1\")")) << mode;
    EXPECT_TRUE(Has(volume, "CommandApi.Option (\"VolRenderLegendTitle\", \"mag\")")) << mode;
    EXPECT_FALSE(Has(volume, "CommandApi.Option (\"Type\", \"FaceRender\")")) << mode;
  }
  VoxlerScriptInput iso = VoxlerInput(3);
  EXPECT_FALSE(Has(VoxlerScriptLines(iso), "CommandApi.Option (\"Type\", \"Isosurface\")"));
  // Only the enabled values 0.001 and 20 get surfaces; with LogValues they are written as their
  // logarithms, -2.00 and 1.30, and the legend title appears once.
  iso.IsosurfaceEnabled = {false, true, true};
  iso.IsosurfaceValues = {5, 0.001, 20};
  iso.LogValues = true;
  iso.Label = "log(mag)";
  iso.VolumeRender = true;
  iso.SurveyTable = "/p/survey.dat";
  const std::vector<std::string> lines = VoxlerScriptLines(iso);
  EXPECT_TRUE(Has(lines, "CommandApi.Option (\"VolRenderOpacity\", \"0.02\")"));
  EXPECT_FALSE(Has(lines, "CommandApi.Option (\"VolRenderLegendTitle\", \"log(mag)\")"));
  EXPECT_TRUE(Has(lines, "CommandApi.Option (\"Module\", \"Isosurface\")"));
  EXPECT_TRUE(Has(lines, "CommandApi.Option (\"Module\", \"Isosurface 2\")"));
  EXPECT_FALSE(Has(lines, "CommandApi.Option (\"Module\", \"Isosurface 3\")"));
  EXPECT_TRUE(Has(lines, "CommandApi.Option (\"IsoSurfaceIsovalue\", \"-2.00\")"));
  EXPECT_TRUE(Has(lines, "CommandApi.Option (\"IsoSurfaceIsovalue\", \"1.30\")"));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "CommandApi.Option (\"IsosurfaceLegendTitle\", \"log(mag)\")"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Wait (2)"), 2);
  EXPECT_TRUE(Has(lines, "CommandApi.Option (\"Type\", \"ScatterPlot\")"));
}

TEST(VoxlerScript, SearchLengthsAndFiles) {
  // x and y come out as three times their node spacing, 10 and 20 m; z equals the 5 m spacing.
  const SearchLengths s = VoxlerSearchLengths(SmallModel().ModelNodes);
  EXPECT_DOUBLE_EQ(s.x, 30.0);  // mean x spacing 10 along i, 0 along j
  EXPECT_DOUBLE_EQ(s.y, 60.0);
  EXPECT_DOUBLE_EQ(s.z, 5.0);
  TempFolder folder;
  std::string script, error;
  // Without survey points no survey table is written, while the blank table and the script
  // voxout.bas are.
  ASSERT_TRUE(WriteVoxlerExport(folder.Path().string(), SmallModel(), VoxlerInput(0), nullptr, script, error)) << error;
  EXPECT_EQ(script, folder.File("voxout.bas"));
  EXPECT_TRUE(std::filesystem::exists(folder.File("bla.dat")));
  EXPECT_FALSE(std::filesystem::exists(folder.File("survey.dat")));
  EXPECT_NE(ReadFile(script).find("CommandApi.Option (\"Gridder3SearchYLength\", \"60.0\")\r\n"), std::string::npos);
  // Passing points adds the survey table next to the other files.
  const aroffloat3dM points = {float3d{1, 2, 3, 0, 0}};
  ASSERT_TRUE(WriteVoxlerExport(folder.Path().string(), SmallModel(), VoxlerInput(0), &points, script, error));
  EXPECT_TRUE(std::filesystem::exists(folder.File("survey.dat")));
}

}  // namespace
}  // namespace pelvanor
