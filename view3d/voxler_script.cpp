/*
 * Builds a script for the outside 3D program as a list of lines and writes it beside the tables it
 * imports. VoxlerScriptLines appends fixed blocks in order: start-up and node-table import into a
 * gridder, then axes and a bounding box, then a second gridder on the blanking table, then a Math
 * module fed by both, then the renderers of the display mode, then optional survey points. Later
 * blocks refer to modules by names such as "Gridder 2" or "Isosurface 2", which count the earlier
 * modules of that type. The order of the Append calls therefore matters. WriteVoxlerExport fills
 * the input's paths, label and search lengths, writes the tables and then the script.
 */
#include "view3d/voxler_script.h"

#include <cmath>
#include <filesystem>

#include "numerics/number_text.h"
#include "view3d/gridder_tables.h"
#include "views2d/surfer_script_lines.h"
#include "numerics/file_replace.h"

namespace pelvanor {

namespace {

using Lines = std::vector<std::string>;
using views2d::ScriptLiteral;

void Append(Lines& lines, const Lines& more) { lines.insert(lines.end(), more.begin(), more.end()); }

// Name and value are inserted as given, without escaping; callers pass paths through ScriptLiteral
// first.
std::string Option(const std::string& name, const std::string& value) {
  return "CommandApi.Option (\"" + name + "\", \"" + value + "\")";
}

// The four lines that set one option of one module.
Lines Setting(const std::string& module, const std::string& optionLine) {
  // Each option change is its own ModifyModule block, closed by CommandApi.Do().
  return {"CommandApi.Construct (\"ModifyModule\")", Option("Module", module), optionLine, "CommandApi.Do()"};
}

// Shared by every table import: whitespace is skipped, space, tab, comma and semicolon separate
// fields, and double or single quotes enclose text.
const char* const kImportOptions =
    "CommandApi.Option (\"Options\", \"Defaults=1;EatWhitespace=1;Delimiter=Space,tab,comma,semicolon;"
    "TextQualifier=doublequote,quote\")";

// The source module of an imported table is addressed by the file's name without its folder.
std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// The generated function attaches to a running instance with GetObject and falls back to
// CreateObject when that sets Err. Main then opens a new document, imports the node table, creates
// a gridder on it and sets it to grid automatically at once.
void AppendStart(Lines& l, const VoxlerScriptInput& in) {
  Append(l, {"Function VoxlerApplication()", "On Error Resume Next",
             "Set VoxlerApplication = GetObject(, \"Voxler.Application\")", "If Err.Number <> 0 Then",
             "Set VoxlerApplication = CreateObject(\"Voxler.Application\")", "End If", "On Error GoTo 0",
             "End Function", "Sub Main", "Dim VoxlerApp As Object", "Set VoxlerApp = VoxlerApplication()",
             "VoxlerApp.Visible = True", "Set CommandApi = VoxlerApp.CommandApi", "CommandApi.Construct (\"New\")",
             "CommandApi.DoOnce()", "CommandApi.Construct(\"Import\")", Option("Path", ScriptLiteral(in.NodeTable)),
             Option("Filter", "dat"), kImportOptions, Option("GuiEnabled", "False"), "CommandApi.Do()",
             "CommandApi.Construct(\"CreateModule\")", Option("AutoConnect", "True"),
             Option("SourceModule", ScriptLiteral(FileName(in.NodeTable))), Option("Type", "Gridder"),
             "CommandApi.Do()", "CommandApi.Construct(\"ModifyModule\")", "CommandApi.Option(\"Module\",\"Gridder\")",
             "CommandApi.Option(\"Gridder3Auto\", \"true\")", "CommandApi.Option(\"Gridder3DoIt\", \"true\")",
             "CommandApi.Do()"});
}

Lines CreateModule(const std::string& type, const std::string& source) {
  return {"CommandApi.Construct (\"CreateModule\")", Option("Type", type), Option("AutoConnect", "True"),
          Option("SourceModule", source), "CommandApi.Do()"};
}

// Both modules take the first gridder as source; the axes get thickness 0.5 and black axis lines,
// and the box is black.
void AppendAxesAndBox(Lines& l) {
  Append(l, CreateModule("Axes", "Gridder"));
  Append(l, Setting("Axes", Option("AxesThickness", "0.5")));
  for (const char* axis : {"AxesXAxisColor", "AxesYAxisColor", "AxesZAxisColor"})
    Append(l, Setting("Axes", Option(axis, "black")));
  Append(l, CreateModule("BoundingBox", "Gridder"));
  Append(l, Setting("BoundingBox", Option("BoundingBoxColor", "Black")));
}

// Imports the blanking table into a second gridder, named "Gridder 2", and sets its search
// ellipsoid to the lengths in in.Search with 4 to 30 points. The final block runs it.
void AppendBlankGridder(Lines& l, const VoxlerScriptInput& in) {
  const std::string method = Option("Gridder3Method", "2");
  Append(l, {"CommandApi.Construct(\"Import\")", Option("Path", ScriptLiteral(in.BlankTable)), Option("Filter", "dat"),
             kImportOptions, Option("GuiEnabled", "False"), "CommandApi.Do()", "CommandApi.Construct(\"CreateModule\")",
             Option("AutoConnect", "True"), Option("SourceModule", ScriptLiteral(FileName(in.BlankTable))),
             Option("Type", "Gridder"), "CommandApi.Do()"});
  Append(l, Setting("Gridder 2", method));
  Append(l, {"CommandApi.Construct (\"ModifyModule\")", "CommandApi.Option(\"Module\",\"Gridder 2\")", method,
             "CommandApi.Do()"});
  Append(l, Setting("Gridder 2", Option("Gridder3Search", "2")));
  Append(l, Setting("Gridder 2", Option("Gridder3SearchXLength", FormatNumber(in.Search.x, 0, 1))));
  Append(l, Setting("Gridder 2", Option("Gridder3SearchYLength", FormatNumber(in.Search.y, 0, 1))));
  Append(l, Setting("Gridder 2", Option("Gridder3SearchZLength", FormatNumber(in.Search.z, 0, 1))));
  Append(l, Setting("Gridder 2", Option("Gridder3SearchMin", "4")));
  Append(l, Setting("Gridder 2", Option("Gridder3SearchMax", "30")));
  Append(l, {"CommandApi.Construct(\"ModifyModule\")", "CommandApi.Option(\"Module\",\"Gridder 2\")", method,
             "CommandApi.Option(\"Gridder3Auto\", \"true\")", "CommandApi.Option(\"Gridder3DoIt\", \"true\")",
             "CommandApi.Do()"});
}

// The Math module is created on the first gridder, and "Gridder 2" is then connected to its port
// 1. Its expression is written as LatticeMathExprComp1.
void AppendBlanking(Lines& l) {
  Append(l, CreateModule("Math", "Gridder"));
  Append(l, {"CommandApi.Construct (\"ConnectModules\")", Option("SourceModule", "Gridder 2"),
             Option("TargetModule", "Math"), Option("TargetPort", "1"), "CommandApi.Do()",
             "CommandApi.Construct (\"ModifyModule\")", Option("Module", "Math"),
             "  " + Option("LatticeMathExprComp1", "B > 0.99? 0 : A"), "CommandApi.Do()"});
}

// A renderer module fed by source: its create lines, then ModifyModule of it.
void AppendRendererStart(Lines& l, const std::string& type, const std::string& source) {
  // AutoConnect joins the new renderer to source, so no separate ConnectModules block is needed.
  Append(l, {"CommandApi.Construct(\"CreateModule\")", Option("AutoConnect", "True"), Option("SourceModule", source),
             Option("Type", type), "CommandApi.Do()"});
}

// Option lines each followed by "CommandApi.Do()".
void AppendOptionsDone(Lines& l, const Lines& options) {
  for (const std::string& o : options) Append(l, {o, "CommandApi.Do()"});
}

// Renders the Math module's output, i.e. the blanked grid.
void AppendVolumeRender(Lines& l, const VoxlerScriptInput& in) {
  AppendRendererStart(l, "VolRender", "Math");
  Append(l, {"CommandApi.Construct(\"ModifyModule\")", Option("Module", "VolRender")});
  AppendOptionsDone(l, {Option("VolRenderComponent", "2"), Option("VolRenderDrawStyle", "1"),
                        Option("VolRenderColormap", "Rainbow"), Option("VolRenderOpacity", in.Mode == 3 ? "0.02" : "1"),
                        Option("VolRenderUsePalette", "False"), Option("VolRenderLegendEnable", "False")});
  // In isosurface mode the volume stays faint at opacity 0.02 and gets no legend, because the
  // first isosurface carries the legend.
  if (in.Mode == 3) return;
  AppendOptionsDone(l, {Option("VolRenderLegendEnable", "True"), Option("VolRenderLegendEnable", "True"),
                        Option("VolRenderLegendTitle", in.Label)});
  Append(l, Setting("VolRender", Option("VolRenderLabelFormatNumDigits", "2")));
}

// Display mode 0 draws the Math module's faces with a rainbow colour map and a legend titled by
// in.Label.
void AppendFaceRender(Lines& l, const VoxlerScriptInput& in) {
  AppendRendererStart(l, "FaceRender", "Math");
  Append(l, {"CommandApi.Construct(\"ModifyModule\")", Option("Module", "FaceRender")});
  AppendOptionsDone(l, {Option("FaceRenderColormap", "Rainbow"), Option("FaceRenderLegendEnable", "True"),
                        Option("FaceRenderLegendTitle", in.Label)});
  Append(l, Setting("FaceRender", Option("FaceRenderLabelFormatNumDigits", "2")));
}

// n counts only the enabled isosurfaces, so the names stay consecutive. With {false, true, true},
// k 1 becomes "Isosurface" and k 2 becomes "Isosurface 2".
void AppendIsosurfaces(Lines& l, const VoxlerScriptInput& in) {
  int n = 0;
  for (int k = 0; k < 3; ++k) {
    if (!in.IsosurfaceEnabled[k]) continue;
    ++n;
    const std::string name = n == 1 ? "Isosurface" : "Isosurface " + std::to_string(n);
    // For a logarithmic parameter the isovalue is written as log10, floored at 0.01: a value of
    // 100 gives 2, and a value of 0 or below gives -2.
    const double v = in.LogValues ? std::log10(std::max(in.IsosurfaceValues[k], 0.01)) : in.IsosurfaceValues[k];
    AppendRendererStart(l, "Isosurface", "Gridder");
    Append(l, {"CommandApi.Construct (\"ModifyModule\")", Option("Module", name)});
    AppendOptionsDone(l, {Option("IsoSurfaceComponent", "1"), Option("IsosurfaceColormap", "rainbow"),
                          Option("IsoSurfaceDrawstyle", "0"), Option("IsoSurfaceFacestyle", "0"),
                          Option("IsoSurfaceIsovalue", FormatNumber(v, 1, 1)), Option("IsoSurfaceDrawstyle", "0"),
                          Option("IsoSurfaceColorMethod", "1"), Option("IsoSurfaceOpacity", "1")});
    // Only the first isosurface gets a legend, so two-digit labels appear once.
    if (n == 1) {
      AppendOptionsDone(l, {Option("IsosurfaceLegendEnable", "True"), Option("IsosurfaceLegendTitle", in.Label)});
      Append(l, Setting(name, Option("IsosurfaceLabelFormatNumDigits", "2")));
    }
    l.push_back("Wait (2)");
  }
}

// The scatter plot is created with AutoConnect off and then connected explicitly to the survey
// import. It draws marker 3 at normalised size 0.05 in fixed blue.
void AppendSurveyPoints(Lines& l, const VoxlerScriptInput& in) {
  const std::string module = ScriptLiteral(FileName(in.SurveyTable));
  Append(l, {"CommandApi.Construct(\"Import\")", Option("Path", ScriptLiteral(in.SurveyTable)), kImportOptions,
             Option("Filter", "dat"), Option("GuiEnabled", "False"), "CommandApi.Do()",
             "CommandApi.Construct(\"CreateModule\")", Option("AutoConnect", "False"), Option("SourceModule", module),
             Option("Type", "ScatterPlot"), "CommandApi.Do()", "CommandApi.Construct (\"ConnectModules\")",
             Option("SourceModule", module), Option("TargetModule", "ScatterPlot"), "  CommandApi.Do()",
             "CommandApi.Construct (\"ModifyModule\")", Option("Module", "ScatterPlot"),
             Option("ScatterPlotSizeNormalized", "0.05"), Option("ScatterPlotMarker", "3"), "CommandApi.Do()"});
  Append(l, Setting("ScatterPlot", Option("ScatterPlotSizeNormalized", "0.05")));
  Append(l, Setting("ScatterPlot", Option("ScatterPlotColorMethod", "0")));
  Append(l, Setting("ScatterPlot", Option("ScatterPlotColorFixed", "blue")));
}

// Mean absolute difference of one coordinate between the top nodes ([..][..][0]) of columns (i, j)
// and (i + di, j + dj). The loop bounds stay within both rows for ragged grids, empty columns are
// skipped, and it gives 0 when no pair exists. Example: top x of 0, 10, 30 along i gives pairs 10
// and 20, mean 15.
double MeanSpacing(const arararoffloat3dM& n, int di, int dj, double float3d::*axis) {
  double sum = 0;
  int count = 0;
  for (size_t i = 0; i + di < n.size(); ++i)
    for (size_t j = 0; j + dj < n[i].size() && j + dj < n[i + di].size(); ++j) {
      if (n[i][j].empty() || n[i + di][j + dj].empty()) continue;
      sum += std::fabs(n[i][j][0].*axis - n[i + di][j + dj][0].*axis);
      ++count;
    }
  return count > 0 ? sum / count : 0.0;
}

}  // namespace

SearchLengths VoxlerSearchLengths(const arararoffloat3dM& nodes) {
  SearchLengths s;
  // Example: a mean spacing of 15 along i and 0 along j gives a search length of 45 in x.
  s.x = 3 * std::max(MeanSpacing(nodes, 1, 0, &float3d::x), MeanSpacing(nodes, 0, 1, &float3d::x));
  s.y = 3 * std::max(MeanSpacing(nodes, 1, 0, &float3d::y), MeanSpacing(nodes, 0, 1, &float3d::y));
  // z only looks at column (0, 0): the largest gap between successive nodes. It stays 0 when that
  // column has fewer than two nodes.
  if (!nodes.empty() && !nodes[0].empty())
    for (size_t k = 0; k + 1 < nodes[0][0].size(); ++k)
      s.z = std::max(s.z, std::fabs(nodes[0][0][k].z - nodes[0][0][k + 1].z));
  return s;
}

// Modes 1, 2 and 4 always get a volume render, and mode 3 gets one only with VolumeRender. Mode 0
// gets a face render and mode 3 gets isosurfaces, so any other mode has no renderer.
Lines VoxlerScriptLines(const VoxlerScriptInput& in) {
  Lines l;
  AppendStart(l, in);
  AppendAxesAndBox(l);
  AppendBlankGridder(l, in);
  AppendBlanking(l);
  if (in.Mode == 1 || in.Mode == 2 || in.Mode == 4 || (in.Mode == 3 && in.VolumeRender)) AppendVolumeRender(l, in);
  if (in.Mode == 0) AppendFaceRender(l, in);
  if (in.Mode == 3) AppendIsosurfaces(l, in);
  if (!in.SurveyTable.empty()) AppendSurveyPoints(l, in);
  // Closes the Sub Main opened in AppendStart.
  l.push_back("End Sub");
  return l;
}

// input is taken by value, so filling its paths and label leaves the caller's copy unchanged.
bool WriteVoxlerExport(const std::string& folder, const model::ModelState& model, VoxlerScriptInput input,
                       const aroffloat3dM* surveyPoints, std::string& scriptPath, std::string& error) {
  const std::filesystem::path dir(folder);
  // Any ActiveParameter other than 1 selects parameter 0.
  const int p = model.ActiveParameter == 1 ? 1 : 0;
  input.NodeTable = (dir / "voxout.dat").string();
  input.BlankTable = (dir / kBlankingTableName).string();
  // An empty SurveyTable later suppresses the survey block in VoxlerScriptLines.
  input.SurveyTable = surveyPoints ? (dir / "survey.dat").string() : std::string();
  input.LogValues = model.ColorScaleLog[p];
  const std::string name = model::ParameterShortName[p];
  input.Label = input.LogValues ? "log(" + name + ")" : name;
  input.Search = VoxlerSearchLengths(model.ModelNodes);
  // The tables are written before the script; a failure returns early, so no script is written.
  if (!ExportGridderTables(input.NodeTable, model, error)) return false;
  if (surveyPoints && !SaveSurveyPointsText(input.SurveyTable, *surveyPoints, error)) return false;
  // With NodeTable "…/voxout.dat" the script becomes "…/voxout.bas".
  scriptPath = WithExtension(input.NodeTable, ".bas");
  return WriteFileAtomically(scriptPath, views2d::ScriptText(VoxlerScriptLines(input)), error);
}

}  // namespace pelvanor
