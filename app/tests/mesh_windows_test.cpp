// The mesh constructor and "Set apriori boundaries" in the main window, offscreen, with the real
// engine: a text data open, "Mesh constructor" and the tasks that follow.
#include "app/ui/mesh_windows.h"

#include <QAction>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>

#include "../../platform/tests/temp_folder.h"
#include "engine_folder_environment.h"
#include "app/ui/main_form.h"
#include "app/ui/main_run.h"
#include "app/ui/project_files.h"
#include "data/obs_settings.h"
#include "data/text_data_file.h"
#include "mesh/ui/mesh_form.h"
#include "model/ui/apriori_form.h"
#include "platform/process_scan.h"

namespace {

namespace data = pelvanor::data;

// Fixture that builds the main form over two temporary folders and wires the run, project files
// and mesh windows to it; the dialogs are replaced by hooks so each test can drive them without
// showing anything.
class MeshWindowsTest : public ::testing::Test {
protected:
  void SetUp() override {
    form = std::make_unique<TpvMainForm>(EngineFolderEnvironment(folder, dataHome));
    run = new TpvMainRun(*form, project);
    // Any confirmation the run asks for is answered "no" without a dialog.
    run->Confirm = [](const std::string&) { return false; };
    files = new TpvProjectFiles(*form, project);
    // Messages are collected rather than shown, so a test can check that an open reported nothing.
    files->ShowMessage = [this](const QString& m) { messages.push_back(m.toStdString()); };
    windows = new TpvMeshWindows(*form, project, *run, *files);
    // The mesh constructor is counted in shown, adjusted by the test's answer when one is set, and
    // then confirmed with Button1; the hook reports whether the form ended as Accepted, so answer
    // must be set before the call that shows it.
    windows->ShowMeshConstructor = [this](Tmshfrm& w) {
      ++shown;
      if (answer) answer(w);
      w.Button1Click();
      return w.result() == QDialog::Accepted;
    };
  }
  // The form is destroyed first, then any process still running from the folder's pelvanor64
  // executable is terminated.
  void TearDown() override {
    form.reset();
    TerminateProcessesByExecutable(folder.File("pelvanor64"), 3, 500);
  }

  // A gravity survey of 6 lines 100 m apart, 10 points 50 m apart, at 15 m elevation, written as a
  // text data file.
  std::string WriteSurvey() {
    // 60 points in ObsPoints[1]: x runs 1000 to 1450 and y 5000 to 5500, z is -15 and the observed
    // value rises 0 to 0.9 along each line.
    data::DataState d;
    for (int l = 0; l < 6; ++l)
      for (int k = 0; k < 10; ++k) {
        data::obspoint p = data::NewObsPoint(1000 + 50.0 * k, 5000 + 100.0 * l);
        p[data::kSlotZ] = -15;
        p[data::kSlotObserved] = 0.1 * k;
        d.ObsPoints[1].push_back(p);
      }
    // The settings are derived from the points before the file is written.
    data::LoadObsSettings(d.ObsSettings, d.ObsPoints[1]);
    const auto path = folder.Path() / "survey.pvn";
    std::string error;
    // EXPECT rather than ASSERT, so the path is returned even when the write fails, with the error
    // printed.
    EXPECT_TRUE(data::WriteTextDataFile(path, d, {false, true}, true, true, error)) << error;
    return path.string();
  }

  // Layers lie between node levels, so 5 levels along the third index give 4 layers.
  std::size_t LayerCount() const { return project.Model.ModelNodes[0][0].size() - 1; }

  TempFolder folder, dataHome;
  ProjectState project;
  std::unique_ptr<TpvMainForm> form;
  TpvMainRun* run = nullptr;
  TpvProjectFiles* files = nullptr;
  TpvMeshWindows* windows = nullptr;
  int shown = 0;
  std::function<void(Tmshfrm&)> answer;
  std::vector<std::string> messages;
};

TEST_F(MeshWindowsTest, ATextOpenShowsTheConstructorAndTheNextTaskCarriesTheNewMesh) {
  EXPECT_TRUE(form->MenuItem("Newmodel2")->isEnabled());
  EXPECT_TRUE(form->MenuItem("Setaprioriboundaries1")->isEnabled());
  // The answer sets SpinEdit5 to 4, which LayerCount then reports as 4 layers.
  answer = [](Tmshfrm& w) { w.SpinEdit5->setValue(4); };
  ASSERT_TRUE(files->OpenDataFile(QString::fromStdString(WriteSurvey())));
  // front() is evaluated only when the expectation fails, so only when a message exists.
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(shown, 1);
  ASSERT_FALSE(project.Model.ModelNodes.empty());
  EXPECT_EQ(LayerCount(), 4u);
  EXPECT_EQ(project.Model.ModelNodes.size(), project.Mesh.MeshNodesXY.size());
  // Each point's surface slot takes the survey's z of -15.
  for (const auto& p : project.Data.ObsPoints[1]) EXPECT_NEAR(p[data::kSlotSurface], -15, 1e-6);

  // The first task after the open fills calculated data and one sensitivity entry for set 1.
  run->SpeedButton6Click();
  EXPECT_TRUE(project.Exchange.HasCalculatedData);
  EXPECT_EQ(project.Exchange.SensitivityCache[1].size(), 1u);

  // "Mesh constructor" with six layers: the engine's matrix is dropped, the next task sends the
  // mesh and the engine answers on the new model.
  answer = [](Tmshfrm& w) {
    EXPECT_FALSE(w.RotationControlsVisible());
    w.SpinEdit5->setValue(6);
  };
  // The second constructor run hides the rotation controls while it is answered and shows them
  // afterwards; the cached matrix is dropped, and 6 layers give 8 entries in NodeMesh3D[0][0].
  windows->Newmodel2Click();
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(windows->mshfrm->RotationControlsVisible());
  EXPECT_TRUE(project.Exchange.SensitivityCache[1].empty());
  EXPECT_EQ(LayerCount(), 6u);
  EXPECT_EQ(project.Mesh.NodeMesh3D[0][0].size(), 8u);
  // The next task rebuilds the cache on the 6-layer model without an error.
  run->SpeedButton6Click();
  EXPECT_EQ(project.Exchange.SensitivityCache[1].size(), 1u);
  EXPECT_TRUE(run->LastError().empty()) << run->LastError();
}

TEST_F(MeshWindowsTest, ARotatedTextOpenKeepsThePointsOnTheMeshThroughMeshConstructor) {
  answer = [](Tmshfrm& w) {
    // Edit10 takes the turn of 30 degrees and SpeedButton5 applies it to the points.
    w.Edit10->setText("30");
    w.SpeedButton5Click();
  };
  ASSERT_TRUE(files->OpenDataFile(QString::fromStdString(WriteSurvey())));
  // Worked example for the first point (1000, 5000): x' = 1000 cos 30° + 5000 sin 30° ≈ 866.03 +
  // 2500 = 3366.03, and y' = -500 + 4330.13 = 3830.13.
  const double b = 30 * std::numbers::pi / 180;
  const double x = 1000, y = 5000;  // the first point before the turn
  EXPECT_NEAR(project.Data.ObsPoints[1][0][data::kSlotX], x * std::cos(b) + y * std::sin(b), 1e-6);
  EXPECT_NEAR(project.Data.ObsPoints[1][0][data::kSlotY], -x * std::sin(b) + y * std::cos(b), 1e-6);
  // A copy of the turned points, to compare after the constructor runs again.
  const data::tdata turned = project.Data.ObsPoints[1];

  // With no answer the constructor is only confirmed, so the points must keep their turned
  // coordinates exactly.
  answer = nullptr;
  windows->Newmodel2Click();
  for (std::size_t k = 0; k < turned.size(); ++k) {
    EXPECT_DOUBLE_EQ(project.Data.ObsPoints[1][k][data::kSlotX], turned[k][data::kSlotX]);
    EXPECT_DOUBLE_EQ(project.Data.ObsPoints[1][k][data::kSlotY], turned[k][data::kSlotY]);
  }
  // The stations the constructor meshed are the points themselves.
  EXPECT_NEAR(project.Mesh.MeshStations[0].wx, turned[0][data::kSlotX], 1e-9);
}

TEST_F(MeshWindowsTest, AprioriBoundariesReachTheInversionTaskAndCancelKeepsThem) {
  ASSERT_TRUE(files->OpenDataFile(QString::fromStdString(WriteSurvey())));
  // The dialog hook sets the whole plane at level 1 with SpeedButton2, applies it with
  // SpeedButton4 and reports Accepted.
  windows->ShowAprioriDialog = [](TFormcont1& d) {
    d.show();
    d.SpeedButton2Click();  // whole plane at level 1
    d.SpeedButton4Click();
    return d.result() == QDialog::Accepted;
  };
  windows->Setaprioriboundaries1Click();
  const auto& masks = project.AprioriBoundaryMasks;
  // There is one mask per layer plus one; level 0 stays empty, and level 1 has a row per cell
  // along the first node index, every cell set.
  ASSERT_EQ(masks.size(), LayerCount() + 1);
  EXPECT_TRUE(masks[0].empty());
  ASSERT_EQ(masks[1].size(), project.Model.ModelNodes.size() - 1);
  for (const auto& row : masks[1])
    for (bool cell : row) EXPECT_TRUE(cell);

  TaskBuildHooks hooks;
  // The mask reaches task 1 as integers, with 1 for each set cell.
  const auto task = BuildTask(1, project.Data, ModelInputs(project), project.Inversion, project.Exchange, hooks);
  ASSERT_EQ(task.Inversion.AprioriMask.size(), masks.size());
  EXPECT_EQ(task.Inversion.AprioriMask[1][0][0], 1);

  windows->ShowAprioriDialog = [](TFormcont1& d) {
    d.show();
    // SpeedButton3 removes the boundary, but the reject must leave the stored masks as they were.
    d.SpeedButton3Click();  // removed, then cancelled
    d.reject();
    return false;
  };
  windows->Setaprioriboundaries1Click();
  EXPECT_EQ(project.AprioriBoundaryMasks, masks);
  // The level-1 polygons stay in Apriori after the cancel, and their count follows from the node
  // counts along the first two indices.
  EXPECT_EQ(windows->Apriori.BoundaryPolygons[1].size(), 2 * (project.Model.ModelNodes.size() - 1) +
                                                              2 * (project.Model.ModelNodes[0].size() - 1) + 1);
}

}  // namespace
