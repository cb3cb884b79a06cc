#include "app/mesh_openers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "data/obs_point.h"
#include "mesh/mesh_constructor.h"
#include "mesh/plane_geometry.h"

namespace {

using namespace pelvanor;

// Gravity points on 6 lines 100 m apart, 12 points 50 m apart, at 20 m elevation (z = -20).
ProjectState Survey() {
  ProjectState p;
  for (int l = 0; l < 6; ++l)
    for (int k = 0; k < 12; ++k) {
      data::obspoint pt = data::NewObsPoint(3000 + 50.0 * k, 9000 + 100.0 * l);
      pt[data::kSlotZ] = -20;
      p.Data.ObsPoints[1].push_back(pt);
    }
  p.Model.ParameterEnabled = {false, true};
  p.Model.ActiveParameter = 1;
  p.MeshOptions.zRows = 5;
  return p;
}

TEST(MeshOpeners, CollectMeshStationsSkipsRepeatedPositions) {
  ProjectState p;
  p.Data.ObsPoints[0] = {data::NewObsPoint(1, 2), data::NewObsPoint(3, 4), data::NewObsPoint(1, 2)};
  p.Data.ObsPoints[1] = {data::NewObsPoint(3, 4), data::NewObsPoint(5, 6)};
  p.Data.ExternalPoints = {{5, 6, -1, 0, 0}, {7, 8, -1, 0, 0}};
  CollectMeshStations(p);
  const auto& s = p.Mesh.MeshStations;
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[2].x, 5);
  EXPECT_EQ(s[3].x, 7);
  EXPECT_EQ(s[3].z, MissingValue);
  EXPECT_EQ(s[3].wy, 8);
}

TEST(MeshOpeners, ApplyingTheConstructorGivesAModelWhoseNextTaskCarriesTheMesh) {
  ProjectState p = Survey();
  data::ProjectExtras extras;
  LDLState solver;
  std::string error;
  int shown = 0;
  ASSERT_TRUE(TextOpenMeshStep(p, extras, [&] { return ++shown, true; }, solver, error)) << error;
  EXPECT_EQ(shown, 1);
  ASSERT_FALSE(p.Model.ModelNodes.empty());
  EXPECT_EQ(p.Model.ModelNodes.size(), p.Mesh.MeshNodesXY.size());
  EXPECT_EQ(p.Mesh.NodeMesh3D.size(), p.Mesh.MeshNodesXY.size() + 2);
  for (const auto& pt : p.Data.ObsPoints[1]) EXPECT_NEAR(pt[data::kSlotSurface], -20, 1e-6);

  // "Mesh constructor": the engine's cache is dropped on "Apply and close".
  p.Exchange.SensitivityCache[1] = {{1.0}};
  model::ModelViews views;
  const auto show = [&] {
    mesh::MeshPipeline pipe{p.Mesh, p.MeshOptions, solver, p.Data.ObsSettings, extras.SurveyRotationUndo, true, {}};
    if (!mesh::ApplyMesh(pipe, error)) return false;
    ClearCachesOnMeshApplied(p);
    return true;
  };
  p.MeshOptionsBeforeProject = mesh::MeshOptions{};  // as after a project was opened
  ASSERT_TRUE(RunMeshConstructor(p, extras, views, show, solver, error)) << error;
  EXPECT_TRUE(p.Exchange.SensitivityCache[1].empty());
  EXPECT_FALSE(p.MeshOptionsBeforeProject);  // applied options are the user's: a text open keeps them
  EXPECT_FALSE(RunMeshConstructor(p, extras, views, [] { return false; }, solver, error));
}

TEST(MeshOpeners, ARotatedSurveyIsTurnedOnceAndStaysOnTheMesh) {
  ProjectState p = Survey();
  data::ProjectExtras extras;
  LDLState solver;
  std::string error;
  const auto rotate = [&] {
    p.MeshOptions.rotationText = "30";
    mesh::MeshPipeline pipe{p.Mesh, p.MeshOptions, solver, p.Data.ObsSettings, extras.SurveyRotationUndo, true, {}};
    return mesh::RotateSurvey(pipe, error) && mesh::ApplyMesh(pipe, error);
  };
  const data::obspoint first = p.Data.ObsPoints[1][0];
  ASSERT_TRUE(TextOpenMeshStep(p, extras, rotate, solver, error)) << error;
  const double b = 30 * std::numbers::pi / 180;
  const double x = first[data::kSlotX], y = first[data::kSlotY];
  EXPECT_NEAR(p.Data.ObsPoints[1][0][data::kSlotX], x * std::cos(b) + y * std::sin(b), 1e-6);
  EXPECT_NEAR(p.Data.ObsPoints[1][0][data::kSlotY], -x * std::sin(b) + y * std::cos(b), 1e-6);

  // The stations the constructor meshed are where the points now are.
  const auto& st = p.Mesh.MeshStations[0];
  EXPECT_NEAR(st.wx, p.Data.ObsPoints[1][0][data::kSlotX], 1e-6);
  const data::obspoint turned = p.Data.ObsPoints[1][0];

  model::ModelViews views;
  ASSERT_TRUE(RunMeshConstructor(p, extras, views, [] { return true; }, solver, error)) << error;
  EXPECT_DOUBLE_EQ(p.Data.ObsPoints[1][0][data::kSlotX], turned[data::kSlotX]);
  EXPECT_DOUBLE_EQ(p.Data.ObsPoints[1][0][data::kSlotY], turned[data::kSlotY]);
  // Every point lies inside the plan of the mesh.
  const auto& top = p.Mesh.MeshNodesXY;
  double xmin = 1e30, xmax = -1e30;
  for (const auto& row : top)
    for (const auto& n : row) xmin = std::min(xmin, n.re), xmax = std::max(xmax, n.re);
  for (const auto& pt : p.Data.ObsPoints[1]) {
    EXPECT_GE(pt[data::kSlotX], xmin);
    EXPECT_LE(pt[data::kSlotX], xmax);
  }
}

// Nodes 100 m apart around the origin: x = 100 (i - 2), y = 100 (j - 2), i, j = 0..4.
arararoffloat3dM NodesAroundOrigin() {
  arararoffloat3dM nodes(5, araroffloat3dM(5));
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) nodes[i][j] = {{100.0 * (i - 2), 100.0 * (j - 2), 0}, {100.0 * (i - 2), 100.0 * (j - 2), 50}};
  return nodes;
}

TEST(MeshOpeners, FittingTurnsTheShownLogsOnceAndPlacesThemOnTheNewNodes) {
  ProjectState p;
  p.Model.ModelNodes = NodesAroundOrigin();
  data::ProjectExtras extras;
  extras.SurveyRotationUndo = -90;  // a = pi / 2: (x, y) becomes (y, -x)
  data::carotagedata log;
  log.X = 190, log.Y = -10;
  data::arcar shown{log};
  extras.CarotageList = {log};  // the saved copy; the shown list is the one fitted
  int cleared = 0;
  const MeshFitViews views{&shown, [&] { ++cleared; }};

  FitDataToMesh(p, extras, views);
  EXPECT_NEAR(shown[0].X, -10, 1e-9);
  EXPECT_NEAR(shown[0].Y, -190, 1e-9);
  EXPECT_EQ(shown[0].NodeColumn, 2);  // nearest node x = 0
  EXPECT_EQ(shown[0].NodeRow, 0);     // nearest node y = -200
  EXPECT_DOUBLE_EQ(extras.CarotageList[0].X, 190);
  EXPECT_EQ(extras.SurveyRotationUndo, 0);
  EXPECT_EQ(cleared, 1);

  // A second fit (a later mesh) turns nothing, but places the logs on the new nodes.
  p.Model.ModelNodes.erase(p.Model.ModelNodes.begin());  // x from -100 on: the nearest column is now 1
  FitDataToMesh(p, extras, views);
  EXPECT_NEAR(shown[0].X, -10, 1e-9);
  EXPECT_EQ(shown[0].NodeColumn, 1);
  EXPECT_EQ(cleared, 2);

  // Without a shown list the extras' logs are fitted.
  FitDataToMesh(p, extras);
  EXPECT_EQ(extras.CarotageList[0].NodeColumn, 3);  // x = 190: nearest node x = 200
}

TEST(MeshOpeners, AprioriBoundariesCancelPutsBackTheEarlierOutlines) {
  ProjectState p;
  model::AprioriBoundaries b;
  b.BoundaryPolygons = {{}, {{0, 0}, {1, 0}, {1, 1}}};
  b.BoundaryMasks = {{}, {{true}}};
  RunAprioriBoundaries(p, b, [&] { return b.BoundaryPolygons.assign(2, {}), false; });
  EXPECT_EQ(b.BoundaryPolygons[1].size(), 3u);
  EXPECT_TRUE(p.AprioriBoundaryMasks.empty());
  RunAprioriBoundaries(p, b, [] { return true; });
  EXPECT_EQ(p.AprioriBoundaryMasks, b.BoundaryMasks);
}

}  // namespace

// Closing the constructor of a text open without "Apply and close" cancels the open: no model is
// built and no error is reported.
TEST(MeshOpeners, ClosingTheConstructorOfATextOpenCancelsIt) {
  ProjectState p = Survey();
  data::ProjectExtras extras;
  LDLState solver;
  std::string error = "before";
  EXPECT_FALSE(TextOpenMeshStep(p, extras, [] { return false; }, solver, error));
  EXPECT_EQ(error, "");
  EXPECT_TRUE(p.Model.ModelNodes.empty());
}
