/*
 * Writes the export scripts for the contouring program. WriteSurferSliceExport is the entry point:
 * it writes cont.lvl, box.dat for the fence, and a data table pair for each depth that yields
 * rows. It then fills SurferSliceScriptInput and writes tmp.bas last from the sheet or fence
 * lines. Both script builders share the header, the level and colour lines and the per-slice map
 * setup. Slice S always reads dataS, since the tables are numbered by placed depths.
 */
#include "view3d/surfer_slice_scripts.h"

#include "model/model_text.h"
#include "numerics/number_text.h"
#include "view3d/slice_tables.h"
#include "views2d/surfer_script_lines.h"
#include "numerics/file_replace.h"

namespace pelvanor {

namespace {

using Lines = std::vector<std::string>;
using views2d::RgbText;
using views2d::ScriptLiteral;

void Append(Lines& lines, const Lines& more) { lines.insert(lines.end(), more.begin(), more.end()); }

std::string SliceName(double depth) { return "Slice " + FormatNumber(depth, 0, 1); }

// Dir "out/", s 2 and ".dat2" give "out/data2.dat2"; an empty ext gives the base name that
// WriteSliceTables extends.
std::string DataName(const std::string& dir, int s, const char* ext) {
  return dir + "data" + std::to_string(s) + ext;
}

// LoadFile of cont.lvl and the fill colour of each level.
void AppendLevelLines(Lines& lines, const SurferSliceScriptInput& in) {
  lines.push_back("ContourMap.Levels.LoadFile(\"" + ScriptLiteral(in.Dir) + "cont.lvl\")");
  // Colors[0] is kept for the map background, so level item m (counted from 1) takes Colors[m].
  for (size_t m = 1; m < in.Colors.size(); ++m) {
    const std::string item = "ContourMap.Levels.Item(" + std::to_string(m) + ")";
    lines.push_back(item + ".Fill.ForeColor=" + RgbText(in.Colors[m]));
    lines.push_back(item + ".ShowLabel=false");
  }
}

void AppendColourScaleLines(Lines& lines, int s) {
  // Only the first slice shows the colour scale, placed to the left of its map at twice the
  // scale's width.
  if (s == 0)
    Append(lines, {"ContourMap.ShowColorScale=true", "ContourMap.ColorScale.Top=11",
                   "ContourMap.ColorScale.left=-ContourMap.ColorScale.width*2", "ContourMap.ColorScale.FirstLabel=2"});
  else
    lines.push_back("ContourMap.ShowColorScale=false");
}

Lines ScriptStart() {
  Lines lines = views2d::SurferScriptHeader();
  Append(lines, views2d::SurferScriptShowLines());
  return lines;
}

// The generated code first collects the smallest xMin/yMin and largest xMax/yMax over all maps and
// gives every map those limits. It then doubles map 0's scale and copies it and its size to the
// rest. Finally it places odd indices to the right of map 0 and even ones below the pair above, a
// tenth of the size apart. Only indices 1 to 7 have a case.
void AppendSheetLayout(Lines& lines, int last) {
  const std::string loop = "For i = 0 To " + std::to_string(last);
  Append(lines, {"Dim xmin As Double", "Dim ymin As Double", "Dim xmax As Double", "Dim ymax As Double",
                 "xmin = 1000000000", "ymin = 1000000000", "xmax = -1000000000", "ymax = -1000000000",
                 "Dim i as Integer", loop, "If xmin>mm(i).xMin Then xmin=mm(i).xMin",
                 "If ymin>mm(i).yMin Then ymin=mm(i).yMin", "If xmax<mm(i).xMax Then xmax=mm(i).xMax",
                 "If ymax<mm(i).yMax Then ymax=mm(i).yMax", "Next", loop, "mm(i).SetLimits(xmin,xmax,ymin,ymax)",
                 "Next", "mm(0).xMapPerPU=mm(0).xMapPerPU*2", "mm(0).yMapPerPU=mm(0).yMapPerPU*2",
                 "For i = 1 To " + std::to_string(last), "mm(i).xMapPerPU=mm(0).xMapPerPU",
                 "mm(i).yMapPerPU=mm(0).yMapPerPU", "mm(i).width=mm(0).width", "mm(i).height=mm(0).height", "Next",
                 "mm(0).Left=0", "mm(0).top=11", loop, "Select Case i"});
  const std::string right = "mm(i).Left=mm(0).Left+mm(0).width+mm(0).width/10";
  const std::string left = "mm(i).left=mm(0).left";
  Append(lines, {"Case 1", right, "mm(i).top=mm(0).top",
                 "Case 2", "mm(i).top=mm(0).top-mm(0).height-mm(0).height/10", left,
                 "Case 3", right, "mm(i).top=mm(2).top",
                 "Case 4", "mm(i).top=mm(2).top-mm(2).height-mm(2).height/10", left,
                 "Case 5", right, "mm(i).top=mm(4).top",
                 "Case 6", "mm(i).top=mm(4).top-mm(2).height-mm(4).height/10 ", left,
                 "Case 7", right, "mm(i).top=mm(6).top",
                 "End Select", "Next"});
}

// The generated code gives every map map 0's lengths and frame, divides each zMapPerPU by 4,
// selects all maps and stacks them.
void AppendFenceStacking(Lines& lines, int last) {
  Append(lines, {"Dim i As Integer", "For i = 1 To " + std::to_string(last), "mm(i).xLength=mm(0).xLength",
                 "mm(i).yLength=mm(0).yLength", "mm(i).zLength=mm(0).zLength", "mm(i).Left=mm(0).Left",
                 "mm(i).top=mm(0).top", "mm(i).width=mm(0).width", "mm(i).height=mm(0).height", "Next",
                 "For i = 0 To " + std::to_string(last), "mm(i).zMapPerPU=mm(i).zMapPerPU/4", "mm(i).ViewProjection=2",
                 "mm(i).Selected = True", "Next", "Plot1.Selection.stackmaps"});
}

}  // namespace

Lines SurferSheetScriptLines(const SurferSliceScriptInput& in) {
  const std::string dir = ScriptLiteral(in.Dir);
  Lines lines = ScriptStart();
  // mm is sized by DepthCount, the number of depths asked for, which is never below the number
  // placed.
  Append(lines, {"Dim map As Object", "dim mm(" + std::to_string(in.DepthCount) + ") As Object",
                 "Dim ContourMap As Object"});
  for (size_t s = 0; s < in.PlacedDepths.size(); ++s) {
    // Each slice grids its own table into the same tmp2.grd name just before the map is added from
    // it.
    lines.push_back(views2d::SurferGridLine(DataName(in.Dir, int(s), ".dat2"), in.Dir + "tmp2.grd", in.NX, in.NY));
    Append(lines, {"Set map = Plot1.Shapes.AddContourMap(GridFileName:=\"" + dir + "tmp2.grd\")",
                   "map.Name=\"" + SliceName(in.PlacedDepths[s]) + "\"", "Map.Axes.Item(1).Title=\"X\"",
                   "Map.Axes.Item(3).Title=\"Y\"", "Set ContourMap=map.OverLays.Item(1)"});
    AppendLevelLines(lines, in);
    Append(lines, {"ContourMap.BlankFill.ForeColor=srfColorwhite", "ContourMap.BlankFill.Pattern=\"None\"",
                   "map.BackgroundFill.ForeColor=" + RgbText(in.Colors.empty() ? 0 : in.Colors[0]),
                   "map.BackgroundFill.Pattern=\"None\"", "ContourMap.FillContours=true"});
    AppendColourScaleLines(lines, int(s));
    lines.push_back("Set mm(" + std::to_string(s) + ")=map");
  }
  // The layout code is added only when at least two maps were placed.
  if (in.PlacedDepths.size() >= 2) AppendSheetLayout(lines, int(in.PlacedDepths.size()) - 1);
  lines.push_back("End Sub");
  return lines;
}

Lines SurferFenceScriptLines(const SurferSliceScriptInput& in) {
  const std::string dir = ScriptLiteral(in.Dir);
  // The box surface depends on the count of depths asked for, not on how many produced rows.
  const bool withBox = in.DepthCount >= 2;
  Lines lines = ScriptStart();
  Append(lines, {"Dim map1 As Object", "dim map  As Object", "dim surf  As Object", "dim box  As Object",
                 "dim surf1  As Object", "dim cmap1  As Object"});
  lines.push_back(views2d::SurferGridLine(in.Dir + "box.dat", in.Dir + "box.grd", in.NX, in.NY));
  lines.push_back("Dim mm(" + std::to_string(in.DepthCount) + ") As Object");
  for (size_t s = 0; s < in.PlacedDepths.size(); ++s) {
    // tmp1.grd, from the elevation table, becomes the surface; tmp2.grd, from the value table,
    // becomes the contour map on it.
    lines.push_back(views2d::SurferGridLine(DataName(in.Dir, int(s), ".dat1"), in.Dir + "tmp1.grd", in.NX, in.NY));
    lines.push_back(views2d::SurferGridLine(DataName(in.Dir, int(s), ".dat2"), in.Dir + "tmp2.grd", in.NX, in.NY));
    if (withBox)
      Append(lines, {"Set box=Plot1.Shapes.AddSurface(\"" + dir + "box.grd\")", "box.ColorModulation=2",
                     "set surf1=box.OverLays.Item(1)", "surf1.visible=false"});
    Append(lines, {"set map=Plot1.Shapes.AddSurface(\"" + dir + "tmp1.grd\")", "map.ColorModulation=2",
                   "set surf=map.OverLays.Item(1)", "surf.lowerColor=srfColorwhite", "surf.ShowColorScale=false",
                   "Map.Axes.Item(1).Title=\"X\"", "Map.Axes.Item(3).Title=\"Y\"", "Map.Axes.Item(5).Title=\"Z\"",
                   "set  map1=Plot1.Shapes.AddContourMap(\"" + dir + "tmp2.grd\")",
                   "set ContourMap=map1.OverLays.Item(1)"});
    AppendLevelLines(lines, in);
    Append(lines, {"ContourMap.BlankFill.ForeColor=srfColorwhite", "ContourMap.BlankFill.Pattern=\"None\"",
                   "map1.BackgroundFill.ForeColor=" + RgbText(in.Colors.empty() ? 0 : in.Colors[0]),
                   "map1.BackgroundFill.Pattern=\"None\"", "ContourMap.FillContours=true"});
    AppendColourScaleLines(lines, int(s));
    // The surface, the contour map and, when present, the box are selected and merged into one
    // overlay, which is named after the depth and stored in mm(s).
    Append(lines, {"map.Selected= True", "map1.Selected= True"});
    if (withBox) lines.push_back("box.Selected=true");
    Append(lines, {"set cmap1=Plot1.Selection.OverlayMaps", "cmap1.Name=\"" + SliceName(in.PlacedDepths[s]) + "\"",
                   "cmap1.selected=false", "set mm(" + std::to_string(s) + ")=cmap1"});
  }
  if (in.PlacedDepths.size() >= 2) AppendFenceStacking(lines, int(in.PlacedDepths.size()) - 1);
  lines.push_back("End Sub");
  return lines;
}

bool WriteSurferSliceExport(const std::string& folder, const model::ModelState& model,
                            const views2d::TGradPalette& palette, const SurferSliceRequest& request,
                            std::string& scriptPath, std::string& error) {
  SurferSliceScriptInput in;
  // An empty folder stays empty, so the paths are relative; otherwise exactly one '/' ends Dir.
  in.Dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  in.NX = request.NX;
  in.NY = request.NY;
  in.DepthCount = int(request.Depths.size());
  const SliceLevelSet levels = ComputeSliceLevels(model, palette);
  in.Colors = levels.Colors;
  // Any failed write returns at once, before tmp.bas is written.
  if (!WriteFileAtomically(in.Dir + "cont.lvl", SliceLevelFileText(levels), error)) return false;
  if (request.Fence && !WriteBoxTable(in.Dir + "box.dat", model, error)) return false;
  for (double depth : request.Depths) {
    const std::vector<SliceRow> rows = SliceRows(model, depth, request.ElevationFlag);
    // A depth that crosses no node column is skipped and does not take a number. Depths 5, 500 and
    // 10, with 500 below the model, give data0 for 5 and data1 for 10.
    if (rows.empty()) continue;
    if (!WriteSliceTables(DataName(in.Dir, int(in.PlacedDepths.size()), ""), rows, error)) return false;
    in.PlacedDepths.push_back(depth);
  }
  const Lines lines = request.Fence ? SurferFenceScriptLines(in) : SurferSheetScriptLines(in);
  // scriptPath is set before the write, so on this path it holds the path even when false is
  // returned.
  scriptPath = in.Dir + "tmp.bas";
  return WriteFileAtomically(scriptPath, views2d::ScriptText(lines), error);
}

}  // namespace pelvanor
