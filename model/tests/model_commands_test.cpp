/*
 * Tests the commands that rebuild or reset the model, using a fixture of a 2 x 2 x 2 model, a 3 x
 * 2 x 3 mesh, a fake section and hooks that log their names in call order. The fixture shows plane
 * 0 first, then edits the section and clears the log. Each test therefore sees only its own hook
 * calls and can check that the stale section edit is not carried into the new model.
 */
#include "model/model_commands.h"

#include <gtest/gtest.h>

#include "fake_section.h"
#include "model/section_handoff.h"
#include "model_test_util.h"

namespace pelvanor::model {
namespace {

struct Fixture {
  ModelState s = modeltest::MakeModel(2, 2, 2);
  mesh::MeshState mesh;
  modeltest::FakeSection section;
  ModelViews views;
  std::vector<std::string> calls;
  Fixture() {
    modeltest::MakeMesh(3, 2, 3, mesh.MeshNodesXY, mesh.NodeDepths);
    views.section = &section;
    views.hooks.ClearCarotage = [this] { calls.push_back("remove logs"); };
    views.hooks.SelectCarotageOnSection = [this] { calls.push_back("place logs"); };
    views.hooks.ClearBackgrounds = [this] { calls.push_back("backgrounds"); };
    views.hooks.ResetViews = [this] { calls.push_back("views"); };
    // A filled stored model and a halfspace value of 2 let the tests see stored models emptied and
    // the new cells of parameter 0 holding 2.
    s.StoredModels[1].Filled = {1};
    s.HalfspaceValues[0] = {2, 2};
    ShowModelPlane(s, views, 0, 1);
    section.values[0][0] = 999;  // an edit of the old model
    calls.clear();
  }
};

TEST(ModelCommands, CancelledMeshConstructorChangesNothing) {
  Fixture f;
  const ModelState before = f.s;
  // The confirmation answers no, so the model keeps its values and stored model and no hook runs.
  EXPECT_FALSE(NewModelFromMesh(f.s, f.mesh, f.views, [] { return false; }, false, false));
  EXPECT_EQ(f.s.CellValues, before.CellValues);
  EXPECT_EQ(f.s.StoredModels[1].Filled.size(), 1u);
  EXPECT_TRUE(f.calls.empty());
}

TEST(ModelCommands, NewModelFromMeshRebuildsAndShowsTheFreshModel) {
  // The confirmation returns !force: with force false it answers yes, with force true it answers
  // no and the rebuild must still go ahead.
  for (bool force : {false, true}) {
    Fixture f;
    EXPECT_TRUE(NewModelFromMesh(f.s, f.mesh, f.views, [force] { return !force; }, force, true));
    // The cell counts now follow the 3 x 2 x 3 mesh, not the old 2 x 2 x 2 model.
    EXPECT_EQ(CellCountX(f.s), 3);
    EXPECT_EQ(CellCountZ(f.s), 3);
    EXPECT_EQ(f.s.CellValues[0][1][1][1], 2);
    EXPECT_EQ(f.s.BlankMask, ararofboolM(4, arofboolM(3, false)));
    EXPECT_TRUE(f.s.StoredModels[1].Filled.empty());
    EXPECT_EQ(f.s.SectionPlaneIndex, 0);
    EXPECT_EQ(f.s.ActiveParameter, 0);
    EXPECT_EQ(f.s.ModelExtent.xMax, 30);
    EXPECT_EQ(f.section.values[0][0], 2);  // the old edit was not written into the new model
    // The logs are removed; the re-selected plane then marks the (no) logs on it.
    EXPECT_EQ(f.calls, (std::vector<std::string>{"backgrounds", "remove logs", "place logs"}));
  }
}

TEST(ModelCommands, ResetClearsBlankingAndStoredModels) {
  Fixture f;
  f.s.BlankingPolygon = {{0, 0}, {1, 0}, {1, 1}};
  f.s.BlankMask = {{true}};
  f.s.SectionPlaneIndex = 2;
  ResetModelViews(f.s, f.views);
  EXPECT_TRUE(f.s.BlankingPolygon.empty());
  EXPECT_TRUE(f.s.BlankMask.empty());
  EXPECT_TRUE(f.s.StoredModels[1].Filled.empty());
  EXPECT_EQ(f.s.SectionPlaneIndex, 0);
  EXPECT_EQ(f.calls, (std::vector<std::string>{"backgrounds", "remove logs", "views"}));
}

}  // namespace
}  // namespace pelvanor::model
