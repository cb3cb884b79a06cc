// End-to-end runs of the task commands with the real engine, offscreen.
#include "app/ui/main_run.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

#include "../../platform/tests/temp_folder.h"
#include "app/ui/infinite_nodes_form.h"
#include "app/ui/main_form.h"
#include "app/ui/observation_settings_form.h"
#include "app/ui/setup_form.h"
#include "data/obs_settings.h"
#include "exchange/control_files.h"
#include "platform/process_scan.h"

namespace {

namespace data = pelvanor::data;

constexpr int kNx = 4, kNy = 4, kNz = 3;
constexpr double kCell = 50;                              // metres
constexpr double kDepths[kNz + 1] = {0, 25, 50, 100};     // node depths of the model

// Vertical attraction (mGal) of the prism [x1,x2] x [y1,y2] x [z1,z2] (z down) of density rho
// (g/cm3) at (x, y, z): the closed form of Nagy (1966) with the engine's gravity constant
// 6.6732e-11.
double PrismGravity(double x1, double x2, double y1, double y2, double z1, double z2, double rho, double x, double y,
                    double z) {
  double sum = 0;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) {
        const double dx = (i ? x2 : x1) - x, dy = (j ? y2 : y1) - y, dz = (k ? z2 : z1) - z;
        const double r = std::sqrt(dx * dx + dy * dy + dz * dz);
        const double term = dx * std::log(dy + r) + dy * std::log(dx + r) - dz * std::atan2(dx * dy, dz * r);
        sum += ((i + j + k) % 2 == 1 ? -1.0 : 1.0) * term;
      }
  return 0.0066732 * rho * sum;
}

class MainRunTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::filesystem::copy_file(std::string(PELVANOR_BIN_DIR) + "/pelvanor64", folder.Path() / "pelvanor64");
    MainFormEnvironment env;
    env.ProgramFolder = QString::fromStdString(folder.Path().string());
    env.ProgramPath = QString::fromStdString(folder.File("Pelvanor"));
    env.UserDataHome = QString::fromStdString(dataHome.Path().string());
    env.ShowMessage = [](const QString&) {};
    form = std::make_unique<TpvMainForm>(env);
    run = std::make_unique<TpvMainRun>(*form, project);
    run->Confirm = [](const std::string&) { return false; };
    run->ShowModel = [this] {
      misfits.push_back(project.Exchange.MisfitPercent[project.Model.ActiveParameter]);
      if (onStep) onStep();
    };
    BuildProject();
  }
  void TearDown() override {
    run.reset();
    form.reset();
    TerminateProcessesByExecutable(folder.File("pelvanor64"), 3, 500);
  }

  // A 4 x 4 x 3 model of 50 m cells with its padded node mesh, and points of both fields on a
  // 5 x 5 grid over it.
  void BuildProject() {
    auto& m = project.Model;
    for (int p : {0, 1}) {
      m.CellValues[p].assign(kNx, pelvanor::ararofdoubleM(kNy, pelvanor::arofdoubleM(kNz, 0.0)));
      m.CellLimits[p].assign(kNx, pelvanor::ararofcomplexM(kNy, pelvanor::arofcomplexM(kNz)));
    }
    m.ModelNodes.assign(kNx + 1, pelvanor::araroffloat3dM(kNy + 1, pelvanor::aroffloat3dM(kNz + 1)));
    for (int i = 0; i <= kNx; ++i)
      for (int j = 0; j <= kNy; ++j)
        for (int k = 0; k <= kNz; ++k) m.ModelNodes[i][j][k] = {i * kCell, j * kCell, kDepths[k], 0, 0};
    // Padding ring of 200 m and a far bottom row at 400 m.
    const auto coordinate = [](int n, int cells) { return n == 0 ? -200.0 : n == cells + 2 ? cells * kCell + 200 : (n - 1) * kCell; };
    auto& mesh = project.Mesh;
    mesh.MeshNodesXY.assign(kNx + 1, pelvanor::arofcomplexM(kNy + 1));
    mesh.NodeMesh3D.assign(kNx + 3, pelvanor::araroffloat3dM(kNy + 3, pelvanor::aroffloat3dM(kNz + 2)));
    for (int i = 0; i < kNx + 3; ++i)
      for (int j = 0; j < kNy + 3; ++j)
        for (int k = 0; k < kNz + 2; ++k)
          mesh.NodeMesh3D[i][j][k] = {coordinate(i, kNx), coordinate(j, kNy), k <= kNz ? kDepths[k] : 400.0, 0, 0};
    for (int field : {0, 1})
      for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j) {
          data::obspoint p = data::NewObsPoint(i * 50.0, j * 50.0);
          p[data::kSlotSurface] = 0;
          p[data::kSlotObserved] = 0;
          project.Data.ObsPoints[field].push_back(p);
        }
    data::LoadObsSettings(project.Data.ObsSettings, project.Data.ObsPoints[0]);
    project.Data.ObsSettings[data::kObsInclination] = 90;
    project.Data.ObsSettings[data::kObsIncidentField] = 50000;
    form->HasObservedData = true;
  }

  // Forward response of a true model as the observed values of field f.
  void ObserveTrueModel(int f, double value) {
    project.Model.ActiveParameter = f;
    project.Model.CellValues[f][1][2][1] = value;
    project.Model.CellValues[f][2][2][1] = value;
    run->SpeedButton6Click();
    for (data::obspoint& p : project.Data.ObsPoints[f]) p[data::kSlotObserved] = p[data::kSlotCalculated];
    project.Model.CellValues[f].assign(kNx, pelvanor::ararofdoubleM(kNy, pelvanor::arofdoubleM(kNz, 0.0)));
  }

  static bool Finite(const pelvanor::arararofdoubleM& model) {
    for (const auto& plane : model)
      for (const auto& column : plane)
        for (double v : column)
          if (!std::isfinite(v)) return false;
    return model.size() == kNx;
  }

  TempFolder folder, dataHome;
  ProjectState project;
  std::unique_ptr<TpvMainForm> form;
  std::unique_ptr<TpvMainRun> run;
  std::vector<double> misfits;
  std::function<void()> onStep;
};

TEST_F(MainRunTest, ForwardTaskStoresTheEngineResponse) {
  project.Model.ActiveParameter = 1;
  project.Model.CellValues[1][1][2][1] = 0.5;  // one cell of 0.5 g/cm3 at 25..50 m
  run->SpeedButton6Click();
  EXPECT_TRUE(project.Exchange.HasCalculatedData);
  double largest = 0;
  for (const data::obspoint& p : project.Data.ObsPoints[1])
    largest = std::max(largest, PrismGravity(50, 100, 100, 150, 25, 50, 0.5, p[0], p[1], -0.1));
  ASSERT_GT(largest, 0.01);
  for (const data::obspoint& p : project.Data.ObsPoints[1]) {
    const double expected = PrismGravity(50, 100, 100, 150, 25, 50, 0.5, p[0], p[1], -0.1);
    EXPECT_NEAR(p[data::kSlotCalculated], expected, 0.01 * largest) << p[0] << " " << p[1];
  }
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "resp64.bin"));
  EXPECT_EQ(project.Exchange.SensitivityCache[1].size(), 1u);  // the engine now holds the matrix
  // A second forward task reuses the matrix and gives the same values.
  const data::tdata first = project.Data.ObsPoints[1];
  run->SpeedButton6Click();
  for (std::size_t i = 0; i < first.size(); ++i)
    EXPECT_NEAR(project.Data.ObsPoints[1][i][data::kSlotCalculated], first[i][data::kSlotCalculated], 1e-9);
}

TEST_F(MainRunTest, InversionChangesTheModelAndLowersTheMisfit) {
  ObserveTrueModel(1, 0.4);
  project.Inversion.MaxIterations = 4;
  run->abcToolbarButton1Click();
  ASSERT_GE(misfits.size(), 2u) << form->PanelText(7).toStdString();
  EXPECT_LT(misfits.back(), misfits.front());
  EXPECT_TRUE(Finite(project.Model.CellValues[1]));
  double change = 0;
  for (const auto& plane : project.Model.CellValues[1])
    for (const auto& column : plane)
      for (double v : column) change += std::fabs(v);
  EXPECT_GT(change, 0.0);
  EXPECT_TRUE(form->PanelText(7).startsWith("Inversion took ")) << form->PanelText(7).toStdString();
  EXPECT_NE(form->PanelText(6), "*");
}

TEST_F(MainRunTest, StopRequestEndsTheInversionWithAValidModel) {
  ObserveTrueModel(1, 0.4);
  project.Inversion.MaxIterations = 100;
  onStep = [this] {
    if (misfits.size() == 1) run->abcToolbarButton1Click();  // the button now asks for a stop
  };
  run->abcToolbarButton1Click();
  EXPECT_GE(misfits.size(), 1u);
  EXPECT_LT(misfits.size(), 10u);
  EXPECT_TRUE(Finite(project.Model.CellValues[1]));
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / exchange::kStopFileName));
  EXPECT_FALSE(run->Commands().InversionRunning());
}

TEST_F(MainRunTest, JointInversionUpdatesBothFields) {
  ObserveTrueModel(0, 100);
  double observedMagnetic = 0;
  for (const data::obspoint& p : project.Data.ObsPoints[0]) observedMagnetic += std::fabs(p[data::kSlotObserved]);
  ASSERT_GT(observedMagnetic, 0.0);
  ObserveTrueModel(1, 0.4);
  project.Inversion.JointInversion = true;
  project.Inversion.MaxIterations = 2;
  for (data::obspoint& p : project.Data.ObsPoints[0]) p[data::kSlotCalculated] = 777;
  run->abcToolbarButton1Click();
  EXPECT_TRUE(project.Exchange.JointInEffect);
  ASSERT_GE(misfits.size(), 1u) << form->PanelText(7).toStdString();
  EXPECT_TRUE(Finite(project.Model.CellValues[0]));
  EXPECT_TRUE(Finite(project.Model.CellValues[1]));
  // The other field's calculated values came back with every result (their size depends on the
  // engine's joint runner).
  for (const data::obspoint& p : project.Data.ObsPoints[0]) EXPECT_NE(p[data::kSlotCalculated], 777.0);
}

TEST_F(MainRunTest, ObservationSettingsElevationChangeEmptiesTheCachesEvenWhenHeightsAreKept) {
  project.Data.ObsPoints[1][0][data::kSlotOwnHeight] = 3;  // heights vary: the question is asked
  project.Exchange.SensitivityCache[1].assign(1, {});
  QTimer::singleShot(0, [this] {
    run->FMsetup->Edit2->setText("1.5");
    run->FMsetup->abcPicBtn3Click();
  });
  run->Observationsetup1Click();  // answered No
  EXPECT_EQ(project.Data.ObsSettings[data::kObsGravimeterElevation], 1.5);
  EXPECT_EQ(project.Data.ObsPoints[1][0][data::kSlotOwnHeight], 3.0);
  EXPECT_TRUE(project.Exchange.SensitivityCache[1].empty());
}

TEST_F(MainRunTest, DcShiftFromBackgroundDensityCentresTheResponseOnTheData) {
  project.Model.ActiveParameter = 1;
  for (data::obspoint& p : project.Data.ObsPoints[1]) p[data::kSlotObserved] = 10;
  project.Data.ObsSettings[data::kObsDcShift] = 4;  // an old shift the engine adds
  run->InputQuery = [](const QString& caption, const QString&, QString& text) {
    EXPECT_EQ(caption, "Set background density");
    EXPECT_EQ(text, "2.5");
    return true;
  };
  run->FindDcShift();
  double mean = 0;
  for (const data::obspoint& p : project.Data.ObsPoints[1]) mean += p[data::kSlotCalculated];
  mean /= static_cast<double>(project.Data.ObsPoints[1].size());
  EXPECT_NEAR(mean, 10.0, 1e-6);
  EXPECT_EQ(project.Model.CellValues[1][3][3][2], 2.5);
  EXPECT_FALSE(project.Exchange.BackgroundResponseMode);
  EXPECT_FALSE(run->FMsetup->Edit9->text().isEmpty());
}

TEST_F(MainRunTest, InfiniteNodesDialog) {
  project.Exchange.SensitivityCache[0].assign(1, {});
  int rebuilds = 0;
  run->RebuildNodeMesh = [&] { ++rebuilds; };
  QTimer::singleShot(0, [this] {
    EXPECT_EQ(run->inffrm->Edit1->text(), "*");  // unchecked: automatic and 30 %
    run->inffrm->CheckBox1->setChecked(true);
    run->inffrm->accept();
  });
  run->Infiniteborders1Click();
  EXPECT_TRUE(project.Inversion.Infiniteborders1);
  EXPECT_EQ(project.Data.ObsSettings[data::kObsHorizontalInfinity], pelvanor::MissingValue);
  EXPECT_DOUBLE_EQ(project.Data.ObsSettings[data::kObsVerticalInfinity], 0.3);
  EXPECT_TRUE(project.Exchange.SensitivityCache[0].empty());
  EXPECT_EQ(rebuilds, 1);
  EXPECT_TRUE(form->MenuItem("Infiniteborders1")->isChecked());
}

}  // namespace

namespace {

TEST_F(MainRunTest, ProgramSetupDialog) {
  project.Model.ActiveParameter = 1;
  QTimer::singleShot(0, [this] {
    TSetupForm& f = *run->SetupForm;
    EXPECT_EQ(f.MinLabel->text(), " Min density");
    EXPECT_EQ(f.Label1->text(), "Units: g/cm^3");
    EXPECT_EQ(f.ComboBox1->currentText(), "-5.0");
    f.ComboBox10->setCurrentIndex(kMethodFocused);  // takes effect at once
    EXPECT_EQ(project.Inversion.SmoothnessReference, 1);
    EXPECT_TRUE(f.GroupBox2->isEnabled());
    f.ComboBox1->setEditText("2");  // a positive minimum (it would lie above the maximum) is refused
    f.ComboBox2->setEditText("1");
    f.Edit1->setText("-0.5");       // so is a negative sharpness
    f.ComboBox4->setEditText("2");
    f.CheckBox15->click();          // grouping: one row per layer
    EXPECT_EQ(project.Model.LayerGrouping.size(), static_cast<std::size_t>(kNz));
    EXPECT_EQ(f.AdvStringGrid1->rowCount(), kNz);
    f.AdvStringGrid1->item(2, 3)->setText("2");  // third layer joins the second's group
    EXPECT_EQ(project.Model.LayerGrouping[2].group, 1);
    EXPECT_GT(f.CellGroupCount, 0);
    EXPECT_TRUE(form->PanelText(7).contains("params")) << form->PanelText(7).toStdString();
    f.abcPicBtn1Click();
  });
  run->Programsetup1Click();
  EXPECT_EQ(project.Inversion.InversionMethod, kMethodFocused);
  EXPECT_EQ(project.Inversion.DensityMin, -5);
  EXPECT_EQ(project.Inversion.DensityMax, 1);
  EXPECT_EQ(project.Inversion.FocusingSharpness, 0.01);
  EXPECT_EQ(project.Inversion.SmoothnessRatio, 2);
}

TEST_F(MainRunTest, CellGroupingUnchecksItselfWithoutData) {
  form->HasObservedData = false;
  QTimer::singleShot(0, [this] {
    run->SetupForm->CheckBox15->click();
    EXPECT_FALSE(run->SetupForm->CheckBox15->isChecked());
    EXPECT_TRUE(project.Model.LayerGrouping.empty());
    run->SetupForm->abcPicBtn1Click();
  });
  run->Programsetup1Click();
}

}  // namespace
