/*
 * Builds and checks the project fixtures the project-file tests share. FillRichProject gives every
 * part of a ProjectFixture distinct, non-default values, so a record that is lost, shifted or
 * swapped on a save or encode shows up. ExpectSameProject then compares the filled fixture with
 * one decoded from the file, part by part. InflateAll drains a ZippedRecords stream block by
 * block, so the tests can inflate a zipped project under a byte bound.
 */
#include "data/tests/project_test_util.h"

#include <gtest/gtest.h>

#include "data/project_zip.h"

namespace pelvanor::data::test {

namespace {

// Builds an ni by nj by nk nested vector whose element [i][j][k] is make(i, j, k); for example,
// Grid(3, 2, 2, CellValue) holds 12 values.
template <class T>
std::vector<std::vector<std::vector<T>>> Grid(int ni, int nj, int nk, T (*make)(int, int, int)) {
  std::vector<std::vector<std::vector<T>>> g(ni, std::vector<std::vector<T>>(nj, std::vector<T>(nk)));
  for (int i = 0; i < ni; ++i)
    for (int j = 0; j < nj; ++j)
      for (int k = 0; k < nk; ++k) g[i][j][k] = make(i, j, k);
  return g;
}

// Non-round values that differ in every index, so a cell read back at the wrong place fails the
// compare: (0,0,0) gives 0.001, and (2,1,2) gives 0.003 - 0.0137 + 0.6667, about 0.655967.
double CellValue(int i, int j, int k) { return 0.001 * (i + 1) - 0.0137 * j + k / 3.0; }
// k + 3 is at least 3 for the non-negative indices Grid passes, so the imaginary part never
// divides by zero.
complexM CellLimitOf(int i, int j, int k) { return {-0.5 * (i + j + k), 1.0 / (k + 3)}; }
float3d NodeOf(int i, int j, int k) { return {10.0 * i + 0.1, 20.0 * j - 0.3, 5.5 * k, 0.25 * k, i - j}; }

// Makes n points whose every slot differs. Slot s of point i is base + s·1.0009 + i/7, so with
// base 48000, slot 2 of point 1 is about 48002.144657.
tdata Field(int n, double base) {
  tdata points;
  for (int i = 0; i < n; ++i) {
    obspoint p = NewObsPoint(100.125 + i * 10.0, -50.5 + i * 0.3);
    for (int s = 0; s < kObsSlotCount; ++s) p[s] = base + s * 1.0009 + i / 7.0;
    // Odd points get no height of their own and even points get 1.5 + i, so both cases round-trip.
    // Point 0's 1.5 is the value the older-version test expects.
    p[kSlotOwnHeight] = i % 2 ? MissingValue : 1.5 + i;
    p[kSlotReducedToPole] = p[kSlotEquivalentLayer] = 0;  // not stored
    // Line numbers cycle 0, 1, -100, so a negative line number is stored too; point 2 gets -100.
    p.SetLineNumber(i % 3 == 2 ? -100 : i % 3);
    points.push_back(p);
  }
  return points;
}

}  // namespace

// Each value set here is read back by ExpectSameProject, and several are named in the tests
// themselves: the three-point blanking polygon, the 3.25 misfit, "base.png", and zone -37.
void FillRichProject(ProjectFixture& p) {
  p.Data.ObsPoints[0] = Field(5, 48000.0);
  p.Data.ObsPoints[1] = Field(4, -0.75);
  p.Data.ExternalPoints = {{1, 2, 3, 0, 0}, {4.5, -6, MissingValue, 0, 0}};
  // 25 settings, the count a decode fills in for empty settings; even indices get i·1.125 + 0.45
  // (index 2 gives 2.7), and odd ones stay missing.
  p.Data.ObsSettings.assign(25, MissingValue);
  for (int i = 0; i < 25; i += 2) p.Data.ObsSettings[i] = i * 1.125 + 0.45;

  auto& m = p.Model;
  m.CellValues[0] = Grid(3, 2, 2, CellValue);
  m.CellValues[1] = Grid<double>(3, 2, 2, [](int i, int j, int k) { return -CellValue(i, j, k); });
  m.CellLimits[0] = Grid(3, 2, 2, CellLimitOf);
  m.CellLimits[1] = Grid<complexM>(3, 2, 2, [](int, int, int) { return complexM{}; });
  m.ModelNodes = Grid(4, 3, 3, NodeOf);
  m.ActiveParameter = 1;
  m.ParameterEnabled = {true, false};
  m.SectionPlaneKind = 1;
  m.SectionPlaneIndex = 2;
  m.ColorScaleLog = {true, false};
  m.ParameterUnitFactor = {1000.0, 1.0};
  m.CursorValue = {0.5, MissingValue};
  m.HalfspaceValues = {complexM{0.01, 0.02}, complexM{2.67, 2.7}};
  m.SavedViewSettings[0][0] = "-999 1 2 3";
  // A string with '~' separators and non-ASCII letters, to check that view strings keep their
  // bytes.
  m.SavedViewSettings[1][9] = "ser~1~2~Ünïcode€";
  m.ColorRange = {complexM{-1, 1}, complexM{-0.2, 0.3}};
  m.CutPlaneIndex = {1, 0, 2};
  m.SynchronousCut = false;
  m.SectionAutosize = false;
  m.ModelExtent = {0.1, 30.1, -0.3, 39.7, 0, 11};
  m.BlankingPolygon = {{0, 0}, {10, 0}, {10, 10}};
  m.BlankCells = true;
  m.BlankingPolygonChecked = true;
  m.LayerGrouping = {{1, 2, 0}, {3, 1, 1}};
  m.StoredModels[1].Name = "Model after inversion";
  m.StoredModels[1].Values[0] = Grid(3, 2, 2, CellValue);
  m.StoredModels[1].Limits[0] = Grid(3, 2, 2, CellLimitOf);
  m.StoredModels[1].Filled = {1};

  auto& mesh = p.Mesh;
  mesh.MeshNodesXY = {{{0, 0}, {0, 20}, {0, 40}}, {{10, 0}, {10, 20}, {10, 40}}};
  mesh.MeshFirstBuild = false;
  mesh.SurveyRotation = 12.5;
  mesh.NodeMesh3D = Grid(2, 2, 2, NodeOf);
  mesh.TopoPoints = {{1, 1, -20, 0, 0}};
  mesh.DepthList = {0, 5.5, 11};
  mesh.MeshSettings.assign(100, MissingValue);
  mesh.MeshSettings[3] = 42;

  auto& e = p.Extras;
  e.Window.LineNumbers = {arofintM{0, 1}, arofintM{7}};
  e.Window.LineNames = {arofstrM{"L0", "L1"}, arofstrM{"north"}};
  e.Window.HasCalculatedData = true;
  e.Window.HasObservedData = true;
  e.Window.ViewsReady = true;
  e.Window.DataMapKind = 2;
  e.Window.DataViewKind = 1;
  e.Window.TwoDMode = true;
  e.Window.ProjectInfoTexts = {"Survey", "", "Client"};
  e.Window.MisfitPercent = {3.25, MissingValue};
  e.Window.SmoothSectionImage = true;
  e.Window.AxisTexts[4] = "1~2~3";
  e.Window.SeriesTexts[1] = "a~b";
  e.Window.SectionLeftEqualScale = 1;
  e.Window.DataMapEqualScale = true;
  e.Window.DataMapAxisEqualScale = {1, 0};
  e.Window.CellGroupingBox = true;
  e.Inversion.InversionMethod = 4;
  e.Inversion.SmoothingFactor = 0.0123;
  e.Inversion.LinLogFactor = {0.5, 2};
  e.Inversion.LayeredTermEnabled = true;
  e.Inversion.InfiniteBorders = true;
  e.Inversion.ExactKernel = 1;
  e.Inversion.LineSearch = false;
  e.View3D.Zoom = 77;
  e.View3D.Rotation = 123.5;
  e.View3D.OpacityTable[1] = {{0, 0.5}, {1, 1}};
  e.View3D.IsosurfaceEnabled = {false, true, false};
  e.View3D.IsosurfaceValues = {0.1, 0.2, 0.3};
  e.View3D.InsideCellSizePercent = 35;
  e.View3D.ShowBoreholes = true;
  e.SurveyLineSets[0] = {tlines3d{{0, 1}, {0, 10.05}, {{100, -50}, {110, -49.7}}, "L0", 0}};
  e.SectionBackgrounds = {bckg{0, 1, "/pictures/a.png", true, {0, 1, 2, 3}, {}, false, 0, -1, false}};
  e.Background3D.FileName = "map.bmp";
  e.Background3D.Corners[2] = {1, 2, 3, 0, 0};
  e.Background3D.Draped = true;
  e.Background3D.TransparentColor = 0xFFFFFF;
  e.DataMapBackground.FileName = "base.png";
  e.DataMapBackground.Rect = {-1, -2, 3, 4};
  carotagedata hole;
  hole.Name = "BH-1";
  hole.Kind = 0;
  hole.Samples = {{0, 1}, {5, 2}};
  hole.LayerNames = {"sand", "clay"};
  hole.Bottoms = {5, 10};
  hole.HintLayer = 1;
  hole.SeriesStyle = "style~0";
  hole.Spare3 = 9;
  e.CarotageList = {hole};
  // A negative zone inside ±60, which the zone test reads back as stored rather than as no zone.
  e.UtmZone = -37;
  e.SurveyRotationUndo = 4.5;
}

// Compares the parts one by one before comparing the whole, so a failure names the part that
// differs; of ModelExtent only xMin and zMax are compared.
void ExpectSameProject(ProjectFixture& a, ProjectFixture& b) {
  EXPECT_EQ(a.Data.ObsPoints, b.Data.ObsPoints);
  EXPECT_EQ(a.Data.ExternalPoints, b.Data.ExternalPoints);
  EXPECT_EQ(a.Data.ObsSettings, b.Data.ObsSettings);
  const auto& m = a.Model;
  const auto& n = b.Model;
  EXPECT_EQ(m.CellValues, n.CellValues);
  EXPECT_EQ(m.CellLimits, n.CellLimits);
  EXPECT_EQ(m.ModelNodes, n.ModelNodes);
  EXPECT_EQ(m.ActiveParameter, n.ActiveParameter);
  EXPECT_EQ(m.ParameterEnabled, n.ParameterEnabled);
  EXPECT_EQ(m.SectionPlaneKind, n.SectionPlaneKind);
  EXPECT_EQ(m.SectionPlaneIndex, n.SectionPlaneIndex);
  EXPECT_EQ(m.ColorScaleLog, n.ColorScaleLog);
  EXPECT_EQ(m.ParameterUnitFactor, n.ParameterUnitFactor);
  EXPECT_EQ(m.CursorValue, n.CursorValue);
  EXPECT_EQ(m.HalfspaceValues, n.HalfspaceValues);
  EXPECT_EQ(m.SavedViewSettings, n.SavedViewSettings);
  EXPECT_EQ(m.ColorRange, n.ColorRange);
  EXPECT_EQ(m.CutPlaneIndex, n.CutPlaneIndex);
  EXPECT_EQ(m.SynchronousCut, n.SynchronousCut);
  EXPECT_EQ(m.SectionAutosize, n.SectionAutosize);
  EXPECT_EQ(m.ModelExtent.xMin, n.ModelExtent.xMin);
  EXPECT_EQ(m.ModelExtent.zMax, n.ModelExtent.zMax);
  EXPECT_EQ(m.BlankingPolygon, n.BlankingPolygon);
  EXPECT_EQ(m.BlankCells, n.BlankCells);
  EXPECT_EQ(m.BlankingPolygonChecked, n.BlankingPolygonChecked);
  EXPECT_EQ(m.LayerGrouping, n.LayerGrouping);
  for (int s = 0; s < model::kStoredModelSlots; ++s) {
    EXPECT_EQ(m.StoredModels[s].Name, n.StoredModels[s].Name);
    EXPECT_EQ(m.StoredModels[s].Values, n.StoredModels[s].Values);
    EXPECT_EQ(m.StoredModels[s].Limits, n.StoredModels[s].Limits);
    EXPECT_EQ(m.StoredModels[s].Filled, n.StoredModels[s].Filled);
  }
  EXPECT_EQ(a.Mesh.MeshNodesXY, b.Mesh.MeshNodesXY);
  EXPECT_EQ(a.Mesh.MeshFirstBuild, b.Mesh.MeshFirstBuild);
  EXPECT_EQ(a.Mesh.SurveyRotation, b.Mesh.SurveyRotation);
  EXPECT_EQ(a.Mesh.NodeMesh3D, b.Mesh.NodeMesh3D);
  EXPECT_EQ(a.Mesh.TopoPoints, b.Mesh.TopoPoints);
  EXPECT_EQ(a.Mesh.DepthList, b.Mesh.DepthList);
  EXPECT_EQ(a.Mesh.MeshSettings, b.Mesh.MeshSettings);
  EXPECT_EQ(a.Extras.Window, b.Extras.Window);
  EXPECT_EQ(a.Extras.Inversion, b.Extras.Inversion);
  EXPECT_EQ(a.Extras.View3D, b.Extras.View3D);
  // The whole-Extras compare also catches members that the per-part checks above do not name.
  EXPECT_EQ(a.Extras, b.Extras);
}

// Returns true once Next hands back an empty block, which is the stream's end. It returns false as
// soon as Next fails, leaving the error from Next in error. Records are cleared first, and each
// non-empty block is appended in the loop's step, so after a failure records holds what inflated
// before it; the bound test measures that output.
bool InflateAll(std::string_view compressed, std::uint64_t maxInflatedBytes, std::vector<double>& records,
                std::string& error) {
  ZippedRecords stream(compressed, maxInflatedBytes);
  records.clear();
  for (std::span<const double> block;; records.insert(records.end(), block.begin(), block.end())) {
    if (!stream.Next(block, error)) return false;
    if (block.empty()) return true;
  }
}

}  // namespace pelvanor::data::test
