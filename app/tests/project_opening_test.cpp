#include "app/project_opening.h"
#include "app/node_mesh_rebuild.h"

#include <gtest/gtest.h>

#include "data/obs_point.h"
#include "data/project_open.h"
#include "mesh/mesh_options.h"
#include "../../platform/tests/temp_folder.h"

namespace {

using namespace pelvanor;

// A 5 x 4 node XY mesh every 10 m over flat ground (topography points at elevation 0), depth rows
// from 5 m growing by 1.1, four layers.
void MakeMesh(ProjectState& p) {
  p.Mesh.MeshNodesXY.assign(5, arofcomplexM(4));
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 4; ++j) p.Mesh.MeshNodesXY[i][j] = {10.0 * i, 10.0 * j};
  for (int i = 0; i <= 2; ++i)
    for (int j = 0; j <= 2; ++j) p.Mesh.TopoPoints.push_back({20.0 * i, 15.0 * j, 0.0, 0.0, 0});
  p.Mesh.BasicDirection1 = 0;
  p.Mesh.BasicDirection2 = 900;
  p.MeshOptions.startHeightText = "5";
  p.MeshOptions.incrementText = "1.1";
  p.MeshOptions.zRows = 4;
}

// Model nodes on a 5 x 5 plan grid every 10 m, two layers.
arararoffloat3dM PlanGrid() {
  arararoffloat3dM nodes(5, araroffloat3dM(5, aroffloat3dM(3)));
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j)
      for (int k = 0; k < 3; ++k) nodes[i][j][k] = {10.0 * i, 10.0 * j, 5.0 * k, 0, 0};
  return nodes;
}

TEST(ProjectOpening, AProjectReadRestoresTheMeshOptionsAndRebuildsTheBlankMask) {
  TempFolder folder;
  ProjectState saved;
  mesh::MeshOptions options;
  options.meshType = mesh::MeshType::Regular;
  options.zRows = 7;
  options.startHeightText = "2.5";
  saved.Mesh.BasicDirection1 = 300;
  saved.Mesh.BasicDirection2 = 1200;
  saved.Mesh.MeshSettings = mesh::GetMeshSettings(options, saved.Mesh);
  saved.Mesh.MeshNodesXY = {{{0, 0}}};
  saved.Model.ModelNodes = PlanGrid();
  saved.Model.ActiveParameter = 1;
  saved.Data.ObsPoints[1].push_back(data::NewObsPoint(20, 20));  // gravity: frees the nodes around (2, 2)
  saved.Data.ObsPoints[0].push_back(data::NewObsPoint(0, 40));
  data::ProjectExtras extras;
  std::string error;
  const auto path = data::SaveProjectFile(folder.Path() / "p.pvn", {saved.Data, saved.Model, saved.Mesh, extras},
                                         false, false, error);
  ASSERT_FALSE(path.empty()) << error;

  ProjectState opened;
  opened.Mesh.StationTriangleCount = 5;
  ASSERT_EQ(data::ReadDataFile(path, {opened.Data, opened.Model, opened.Mesh, extras}, error), data::OpenedAs::kProject);
  int resets = 0;
  model::ModelViews views;
  views.hooks.ResetViews = [&] { ++resets; };
  FinishProjectRead(opened, views);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(opened.MeshOptions.meshType, mesh::MeshType::Regular);
  EXPECT_EQ(opened.MeshOptions.zRows, 7);
  EXPECT_EQ(mesh::GetMeshSettings(opened.MeshOptions, opened.Mesh), saved.Mesh.MeshSettings);
  EXPECT_EQ(opened.Mesh.BasicDirection1, 300);
  EXPECT_EQ(opened.Mesh.BasicDirection2, 1200);
  EXPECT_EQ(opened.Mesh.StationTriangleCount, 0);  // the next rebuild triangulates again
  ASSERT_EQ(opened.Model.BlankMask.size(), 5u);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) EXPECT_EQ(opened.Model.BlankMask[i][j], !(i >= 1 && i <= 3 && j >= 1 && j <= 3)) << i << j;

  // A settings vector too short for the options leaves them as they are.
  opened.Mesh.MeshSettings.resize(10);
  opened.MeshOptions.zRows = 9;
  FinishProjectRead(opened, views);
  EXPECT_EQ(opened.MeshOptions.zRows, 9);
}

TEST(ProjectOpening, ATextReadResetsTheProjectAndKeepsAMissingMeshMissing) {
  ProjectState p;
  data::ProjectExtras extras;
  p.Data.ObsPoints[1].push_back(data::NewObsPoint(1, 1));
  p.Model.ParameterEnabled = {false, true};
  p.Model.BlankCells = true;
  p.Model.BlankingPolygon = {{0, 0}, {1, 0}, {1, 1}};
  p.Model.StoredModels[2].Filled = {1};
  p.Mesh.MeshFirstBuild = false;
  p.Mesh.SurveyRotation = 12;
  p.Mesh.TopoTriangleCount = 4;
  extras.SurveyRotationUndo = -12;
  extras.SurveyLineSets[1].push_back({});
  extras.View3D.Zoom = 120;
  extras.DataMapBackground.FileName = "former_survey.png";
  int resets = 0;
  model::ModelViews views;
  views.hooks.ResetViews = [&] { ++resets; };
  std::string error;
  ASSERT_TRUE(FinishTextRead(p, extras, views, error)) << error;
  EXPECT_EQ(resets, 1);
  EXPECT_TRUE(extras.Window.HasObservedData);
  EXPECT_EQ(p.Model.ActiveParameter, 1);
  EXPECT_FALSE(p.Model.BlankCells);
  EXPECT_TRUE(p.Model.BlankingPolygon.empty());
  EXPECT_TRUE(p.Model.StoredModels[2].Filled.empty());
  EXPECT_TRUE(p.Mesh.MeshFirstBuild);
  EXPECT_EQ(p.Mesh.SurveyRotation, 0);
  EXPECT_EQ(extras.SurveyRotationUndo, 0);
  EXPECT_EQ(p.Mesh.TopoTriangleCount, 0);
  EXPECT_TRUE(extras.SurveyLineSets[1].empty());
  EXPECT_TRUE(extras.DataMapBackground == data::bckg{}) << extras.DataMapBackground.FileName;
  EXPECT_EQ(extras.View3D.Zoom, 50);
  EXPECT_FALSE(extras.Window.TwoDMode);
  EXPECT_TRUE(p.Model.ModelNodes.empty());
  EXPECT_FALSE(p.Data.ObsSettings.empty());
}

// A text file opened after a project takes back the options from before the project (here the
// user's 5 m / 1.1 / four layers, "General"), not the project's (2 m, nine layers, "One line").
TEST(ProjectOpening, ATextReadAfterAProjectDoesNotInheritItsMeshOptions) {
  ProjectState p;
  data::ProjectExtras extras;
  MakeMesh(p);
  mesh::MeshOptions stored;
  stored.meshType = mesh::MeshType::OneLine;
  stored.startHeightText = "2";
  stored.zRows = 9;
  p.Mesh.MeshSettings = mesh::GetMeshSettings(stored, p.Mesh);
  model::ModelViews views;
  FinishProjectRead(p, views);
  ASSERT_EQ(p.MeshOptions.zRows, 9);
  p.Data.ObsPoints[1] = {data::NewObsPoint(0, 0), data::NewObsPoint(40, 0)};
  std::string error;
  ASSERT_TRUE(FinishTextRead(p, extras, views, error)) << error;
  EXPECT_EQ(p.MeshOptions.meshType, mesh::MeshType::General);
  EXPECT_EQ(p.MeshOptions.zRows, 4);
  EXPECT_EQ(p.MeshOptions.startHeightText, "5");
  EXPECT_EQ(p.Mesh.MeshSettings, mesh::GetMeshSettings(p.MeshOptions, p.Mesh));
  EXPECT_FALSE(extras.Window.TwoDMode);
  EXPECT_EQ(model::CellCountZ(p.Model), 4);
  EXPECT_NEAR(p.Model.ModelNodes[0][0][1].z, 5, 1e-9);
}

TEST(ProjectOpening, ATextReadBuildsTheModelOverAnExistingMesh) {
  for (const auto type : {mesh::MeshType::General, mesh::MeshType::OneLine}) {
    SCOPED_TRACE(static_cast<int>(type));
    ProjectState p;
    data::ProjectExtras extras;
    MakeMesh(p);
    p.MeshOptions.meshType = type;
    p.Model.HalfspaceValues = {complexM{0, 0}, complexM{1, 4}};
    for (double x : {0.0, 40.0}) p.Data.ObsPoints[1].push_back(data::NewObsPoint(x, 0));
    model::ModelViews views;
    std::string error;
    ASSERT_TRUE(FinishTextRead(p, extras, views, error)) << error;

    // Flat ground: node depths are the depth list 0, 5, 5 + 1.1 * 5, ... (by hand).
    const double depths[] = {0, 5, 10.5, 16.55, 23.205};
    ASSERT_EQ(model::CellCountX(p.Model), 4);
    ASSERT_EQ(model::CellCountY(p.Model), 3);
    ASSERT_EQ(model::CellCountZ(p.Model), 4);
    for (int k = 0; k <= 4; ++k) EXPECT_NEAR(p.Model.ModelNodes[3][2][k].z, depths[k], 1e-9);
    EXPECT_DOUBLE_EQ(p.Model.ModelNodes[3][2][0].x, 30);
    // Density filled with its half-space, linear in the layer index; susceptibility 0.
    for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(p.Model.CellValues[1][2][1][k], 1 + k);
    EXPECT_DOUBLE_EQ(p.Model.CellValues[0][2][1][3], 0);
    // The engine's node mesh: one padding row around, one far row below.
    ASSERT_EQ(p.Mesh.NodeMesh3D.size(), 7u);
    EXPECT_EQ(p.Mesh.NodeMesh3D[0].size(), 6u);
    EXPECT_EQ(p.Mesh.NodeMesh3D[0][0].size(), 6u);
    // Blank mask from the gravity points: both ends of the first row are free, the far corner not.
    ASSERT_EQ(p.Model.BlankMask.size(), 5u);
    EXPECT_FALSE(p.Model.BlankMask[0][0]);
    EXPECT_FALSE(p.Model.BlankMask[4][0]);
    EXPECT_TRUE(p.Model.BlankMask[2][3]);

    const bool oneLine = type == mesh::MeshType::OneLine;
    EXPECT_EQ(extras.Window.TwoDMode, oneLine);
    if (oneLine) {
      // Fewer nodes in y than in x: each layer is one group across y, section along x.
      ASSERT_EQ(p.Model.LayerGrouping.size(), 4u);
      for (int k = 0; k < 4; ++k) EXPECT_EQ(p.Model.LayerGrouping[k], (model::apoint3{1, 3, k}));
      EXPECT_EQ(p.Model.SectionPlaneKind, 0);
    }
    FinishOpen(p, extras.Window, views);
    EXPECT_EQ(extras.Window.DataMapKind, oneLine ? 2 : 0);
  }
}

TEST(ProjectOpening, AFailedModelBuildLeavesMeshAndModelAsTheyWere) {
  ProjectState p;
  data::ProjectExtras extras;
  MakeMesh(p);
  p.MeshOptions.startHeightText = "deep";
  p.Model.ModelNodes = PlanGrid();
  p.Mesh.NodeMesh3D = {{{{1, 2, 3, 0, 0}}}};
  const auto nodes = p.Model.ModelNodes;
  model::ModelViews views;
  std::string error;
  EXPECT_FALSE(FinishTextRead(p, extras, views, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(p.Model.ModelNodes, nodes);
  EXPECT_EQ(p.Mesh.NodeMesh3D.size(), 1u);
  EXPECT_TRUE(p.Mesh.MeshFirstBuild);  // the steps before the build were done
}

TEST(ProjectOpening, EveryOpenFitsTheExtentDropsTheEngineMatricesAndReadiesTheViews) {
  ProjectState p;
  data::ProjectWindowValues window;
  p.Model.ModelNodes = PlanGrid();
  p.Exchange.SensitivityCache[0] = {{}};
  p.Exchange.SensitivityCache[1] = {{}};
  int fitted = 0;
  model::ModelViews views;
  views.hooks.FitAxesToMesh = [&] { ++fitted; };
  FinishOpen(p, window, views);
  EXPECT_EQ(fitted, 1);
  EXPECT_DOUBLE_EQ(p.Model.ModelExtent.xMax, 40);
  EXPECT_DOUBLE_EQ(p.Model.ModelExtent.zMax, 10);
  EXPECT_TRUE(p.Exchange.SensitivityCache[0].empty());
  EXPECT_TRUE(p.Exchange.SensitivityCache[1].empty());
  EXPECT_TRUE(window.ViewsReady);
  EXPECT_EQ(window.DataMapKind, 0);
}

// The shipped sample keeps the mesh settings its mesh was built with, so "Infinite nodes" can
// rebuild its node mesh without moving a model node.
TEST(ProjectOpening, TheSampleProjectsNodeMeshCanBeRebuilt) {
  ProjectState p;
  data::ProjectExtras extras;
  std::string error;
  const auto sample = std::filesystem::path(PELVANOR_EXAMPLES) / "buried_block.pvn";
  ASSERT_EQ(data::ReadDataFile(sample, {p.Data, p.Model, p.Mesh, extras}, error), data::OpenedAs::kProject) << error;
  const auto before = p.Mesh.NodeMesh3D;
  LDLState solver;
  ASSERT_TRUE(RebuildNodeMesh3D(p.Mesh, p.Data.ObsSettings, solver, error)) << error;
  EXPECT_EQ(p.Mesh.NodeMesh3D.size(), before.size());
}

}  // namespace
