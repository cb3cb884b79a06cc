// End-to-end runs of the task commands with the real engine, offscreen.
#include "app/ui/main_run.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QScreen>
#include <QToolBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <numeric>

#include "../../platform/tests/temp_folder.h"
#include "engine_folder_environment.h"
#include "app/ui/infinite_nodes_form.h"
#include "app/ui/main_form.h"
#include "app/ui/observation_settings_form.h"
#include "app/ui/project_files.h"
#include "app/ui/rms_window.h"
#include "platform/chart/chart_widget.h"
#include "app/ui/setup_form.h"
#include "data/obs_settings.h"
#include "data/project_open.h"
#include "numerics/number_text.h"
#include "exchange/control_files.h"
#include "mesh/mesh_options.h"
#include "mesh/node_mesh_3d.h"
#include "mesh/station_triangulation.h"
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
    form = std::make_unique<TpvMainForm>(EngineFolderEnvironment(folder, dataHome));
    run = std::make_unique<TpvMainRun>(*form, project);
    run->Confirm = [](const std::string&) { return false; };
    run->ShowModel = [this] {
      misfits.push_back(project.Exchange.MisfitPercent[project.Model.ActiveParameter]);
      if (form->Engine.ResultIteration()) {
        iterations.push_back(*form->Engine.ResultIteration());
        iterationMisfits.push_back(misfits.back());
        iterationModels.push_back(project.Model.CellValues[project.Model.ActiveParameter]);
      }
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

  // The engine's response of one cell of 0.5 g/cm3 at x 50..100, y 100..150, z 25..50 in the
  // gravity points' calculated values.
  void ExpectGravityOfOneCell() {
    double largest = 0;
    for (const data::obspoint& p : project.Data.ObsPoints[1])
      largest = std::max(largest, PrismGravity(50, 100, 100, 150, 25, 50, 0.5, p[0], p[1], -0.1));
    ASSERT_GT(largest, 0.01);
    for (const data::obspoint& p : project.Data.ObsPoints[1]) {
      const double expected = PrismGravity(50, 100, 100, 150, 25, 50, 0.5, p[0], p[1], -0.1);
      EXPECT_NEAR(p[data::kSlotCalculated], expected, 0.01 * largest) << p[0] << " " << p[1];
    }
  }

  // Replaces the hand-made mesh by one the mesh library builds over the same 4 x 4 cells on flat
  // ground, with depth rows 0, 25, 50, 75 (start height 25, increment 1), and its settings vector.
  void BuildLibraryMesh() {
    namespace mesh = pelvanor::mesh;
    mesh::MeshState& m = project.Mesh;
    m.MeshNodesXY.assign(kNx + 1, pelvanor::arofcomplexM(kNy + 1));
    m.MeshStations.clear();
    for (int i = 0; i <= kNx; ++i)
      for (int j = 0; j <= kNy; ++j) {
        m.MeshNodesXY[i][j] = {i * kCell, j * kCell};
        mesh::MeshStation s;
        s.x = s.wx = i * kCell;
        s.y = s.wy = j * kCell;
        m.MeshStations.push_back(s);
      }
    mesh::TriangulateStations(m);
    m.BasicDirection1 = 0;
    m.BasicDirection2 = 900;
    m.MeshSettings = mesh::GetMeshSettings(LibraryMeshOptions(), m);
    pelvanor::LDLState solver;
    std::string error;
    ASSERT_TRUE(mesh::BuildNodeMesh3D(m, LibraryMeshOptions(), project.Data.ObsSettings, solver, error)) << error;
  }
  static pelvanor::mesh::MeshOptions LibraryMeshOptions() {
    pelvanor::mesh::MeshOptions o;
    o.zRows = kNz;
    o.startHeightText = "25";
    o.incrementText = "1";
    return o;
  }

  // Applies "Infinite nodes" with infinite mode on, 5000 m and 45 %.
  void ApplyInfiniteNodes() {
    QTimer::singleShot(0, [this] {
      run->inffrm->CheckBox1->setChecked(true);
      run->inffrm->Edit1->setText("5000");
      run->inffrm->SpinEdit1->setValue(45);
      run->inffrm->accept();
    });
    run->Infiniteborders1Click();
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
  // Misfit after every result read; of the results that end an iteration, the iteration number,
  // the misfit and the model of the active field.
  std::vector<double> misfits;
  std::vector<int> iterations;
  std::vector<double> iterationMisfits;
  std::vector<pelvanor::arararofdoubleM> iterationModels;
  std::function<void()> onStep;
};

TEST_F(MainRunTest, ForwardTaskStoresTheEngineResponse) {
  project.Model.ActiveParameter = 1;
  project.Model.CellValues[1][1][2][1] = 0.5;  // one cell of 0.5 g/cm3 at 25..50 m
  run->SpeedButton6Click();
  EXPECT_TRUE(project.Exchange.HasCalculatedData);
  ExpectGravityOfOneCell();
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
  EXPECT_EQ(form->ProgressGauge->value(), 100);  // the task ran to its end
  // One RMS point per iteration, x = 1, 2, ...; the window was shown ("Show progress").
  EXPECT_EQ(iterations, (std::vector<int>{1, 2, 3, 4}));
  ASSERT_EQ(run->rmsiter->Series1->Count(), 4);
  EXPECT_EQ(run->rmsiter->Series1->XValue(0), 1.0);
  EXPECT_EQ(run->rmsiter->Series1->YValues, iterationMisfits);
  // The final result repeats the last iteration's model; it adds no point.
  EXPECT_EQ(misfits.size(), iterations.size() + 1);
  EXPECT_TRUE(run->rmsiter->isVisible());
  EXPECT_NE(form->PanelText(6), "*");
}

TEST_F(MainRunTest, MisfitWindowShowsOnlyTheLastInversionOverThe3DPaneAndClosesOnOpen) {
  form->show();
  form->setGeometry(form->screen()->availableGeometry());  // the whole window on the screen
  ObserveTrueModel(1, 0.4);
  project.Inversion.MaxIterations = 3;
  run->abcToolbarButton1Click();
  ASSERT_GE(misfits.size(), 1u) << form->PanelText(7).toStdString();
  misfits.clear();
  iterationMisfits.clear();
  project.Inversion.MaxIterations = 2;
  run->abcToolbarButton1Click();
  const std::vector<double> second = iterationMisfits;
  ASSERT_EQ(second.size(), 2u);
  run->SpeedButton8MouseDown(Qt::LeftButton);
  ASSERT_GT(misfits.size(), second.size()) << "the fast transform brought no result";
  // The fast transform's misfit is in panel 6, not in the window.
  EXPECT_EQ(form->PanelText(6).toStdString(), pelvanor::FormatNumber(misfits.back(), 0, 1));
  pelvanor::chart::TLineSeries& series = *run->rmsiter->Series1;
  ASSERT_EQ(series.Count(), static_cast<int>(second.size()));
  for (int i = 0; i < series.Count(); ++i) {
    EXPECT_EQ(series.XValue(i), i + 1.0);
    EXPECT_EQ(series.YValues[static_cast<std::size_t>(i)], second[static_cast<std::size_t>(i)]);
  }
  ASSERT_TRUE(run->rmsiter->isVisible());
  // Over the 3D pane at the main window's right edge: neither the toolbar nor the data map is covered.
  const auto globalRect = [](const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
  const QRect window = run->rmsiter->frameGeometry();
  EXPECT_EQ(window.right(), std::min(form->frameGeometry().right(), form->screen()->availableGeometry().right()));
  EXPECT_FALSE(window.intersects(globalRect(form->ToolBar1)));
  EXPECT_FALSE(window.intersects(globalRect(form->PseudoSection2d4)));
  // Whole iterations on the x axis, both axes titled.
  pelvanor::chart::TChart& chart = *run->rmsiter->Chart1;
  EXPECT_EQ(chart.BottomAxis.Increment, 1.0);
  EXPECT_EQ(chart.BottomAxis.Title.Caption, "Iteration");
  EXPECT_EQ(chart.LeftAxis.Title.Caption, "Misfit, %");

  // Opening a project empties the window.
  TpvProjectFiles files(*form, project);
  files.ShowMessage = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
  std::string error;
  const auto saved = data::SaveProjectFile(folder.Path() / "opened.pvn",
                                           {project.Data, project.Model, project.Mesh, files.Extras}, false, false,
                                           error);
  ASSERT_FALSE(saved.empty()) << error;
  ASSERT_TRUE(files.OpenDataFile(QString::fromStdString(saved.string())));
  EXPECT_EQ(series.Count(), 0);
  EXPECT_FALSE(run->rmsiter->isVisible()) << "an empty misfit window stays over the 3D pane";
}

TEST(MisfitWindowPlace, OverThe3DPaneAtTheMainWindowsRightEdge) {
  const QSize frame(320, 260);
  const QRect screen(0, 0, 1920, 1080);
  struct Case { QRect main, pane; QPoint at; } cases[] = {
      {QRect(100, 50, 1100, 720), QRect(650, 120, 540, 300), QPoint(880, 120)},   // right edges aligned
      {QRect(0, 0, 1920, 1080), QRect(960, 80, 960, 500), QPoint(1600, 80)},      // maximised
      {QRect(0, 0, 1920, 1080), QRect(960, 900, 960, 100), QPoint(1600, 820)},    // kept on the screen
      {QRect(100, 50, 600, 500), QRect(450, 120, 240, 200), QPoint(450, 120)},    // a narrow pane: its left edge
  };
  for (const Case& c : cases) EXPECT_EQ(PlaceOverPane(c.main, c.pane, frame, screen), c.at) << c.at.x();
}

TEST(MisfitWindowPlace, IterationLabelsAreWholeNumbers) {
  const std::pair<int, double> cases[] = {{0, 1}, {1, 1}, {8, 1}, {9, 2}, {16, 2}, {17, 5}, {40, 5}, {41, 10}, {81, 20}, {200, 50}};
  for (const auto& [iterations, step] : cases) EXPECT_EQ(IterationLabelStep(iterations), step) << iterations;
}

// However slowly the window takes the results (a redraw that takes long), every iteration the
// engine reports reaches the misfit window, in order, each with its own model, and the progress
// gauge ends full.
TEST_F(MainRunTest, EveryIterationReachesTheMisfitWindowWhateverThePaceOfReading) {
  ObserveTrueModel(1, 0.4);
  constexpr int kIterations = 6;
  project.Inversion.MaxIterations = kIterations;
  onStep = [] { QThread::msleep(150); };  // the engine is far quicker than this reader
  run->abcToolbarButton1Click();
  EXPECT_TRUE(form->PanelText(7).startsWith("Inversion took ")) << form->PanelText(7).toStdString();
  EXPECT_EQ(form->ProgressGauge->value(), 100);
  std::vector<int> all(kIterations);
  std::iota(all.begin(), all.end(), 1);
  EXPECT_EQ(iterations, all);
  for (std::size_t i = 1; i < iterationModels.size(); ++i) EXPECT_NE(iterationModels[i], iterationModels[i - 1]) << i;
  const pelvanor::chart::TLineSeries& series = *run->rmsiter->Series1;
  ASSERT_EQ(series.Count(), kIterations);
  for (int i = 0; i < kIterations; ++i) EXPECT_EQ(series.XValue(i), i + 1.0);
  EXPECT_EQ(series.YValues, iterationMisfits);
  // The model left is the last iteration's.
  ASSERT_FALSE(iterationModels.empty());
  EXPECT_EQ(project.Model.CellValues[1], iterationModels.back());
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

// Closing the window while an inversion runs asks "Save changes to project?" at once, and the
// inversion goes on while the question is open. Cancel keeps the run and the window; No or Yes asks
// the task to stop, and the window closes once it has returned, after the save for Yes.
TEST_F(MainRunTest, ClosingDuringATaskAsksWhileTheTaskGoesOnAndClosesAfterIt) {
  TpvProjectFiles files(*form, project);  // the question and the save, real
  const std::filesystem::path saved = folder.Path() / "saved.pvn";
  files.ChooseSaveFile = [&](int&, bool&, const QString&) { return QString::fromStdString(saved.string()); };
  const struct {
    QMessageBox::StandardButton answer;
    bool stopped, savedFile;
  } cases[] = {{QMessageBox::Cancel, false, false}, {QMessageBox::No, true, false}, {QMessageBox::Yes, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    ObserveTrueModel(1, 0.4);
    project.Inversion.MaxIterations = c.stopped ? 100 : 8;
    std::filesystem::remove(saved);
    form->show();
    bool closedAtOnce = true;
    int questions = 0;
    QPointer<QMessageBox> shown;
    std::size_t stepsAtQuestion = 0, stepsWhileOpen = 0;
    misfits.clear();
    bool stopRequested = false;
    onStep = [&] {
      if (misfits.size() == 1) closedAtOnce = form->close();
    };
    // Answers once the inversion has taken two more steps with the question open (or, should it
    // stall, after a long while, so that the test fails instead of hanging).
    QElapsedTimer open;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
      for (QMessageBox* box : form->findChildren<QMessageBox*>()) {
        if (!box->isVisible() || box->text() != kSaveChangesQuestion) continue;
        if (box != shown) {
          shown = box;
          if (++questions > 1) continue;
          stepsAtQuestion = misfits.size();
          open.start();
        }
        stepsWhileOpen = misfits.size() - stepsAtQuestion;
        if (stepsWhileOpen < 2 && open.elapsed() < 30000) return;
        box->button(c.answer)->click();
        stopRequested = std::filesystem::exists(folder.File("stop.tmp"));
      }
    });
    answerer.start(5);
    run->abcToolbarButton1Click();
    onStep = nullptr;
    QApplication::processEvents();
    answerer.stop();
    EXPECT_FALSE(closedAtOnce);
    EXPECT_EQ(questions, 1);
    EXPECT_GE(stepsWhileOpen, 2u) << "the inversion stalled while the question was open";
    EXPECT_EQ(stopRequested, c.stopped);
    if (c.stopped) EXPECT_LT(misfits.size(), 10u);
    EXPECT_EQ(form->isVisible(), !c.stopped);
    EXPECT_EQ(std::filesystem::exists(saved), c.savedFile);
  }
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
  // The other field's calculated values came back with every result.
  for (const data::obspoint& p : project.Data.ObsPoints[0]) EXPECT_NE(p[data::kSlotCalculated], 777.0);
  // Both fields' calculated values are real responses: finite, not all zero, and what a forward
  // task computes for the returned model of that field.
  for (int f : {0, 1}) {
    SCOPED_TRACE(f);
    const data::tdata joint = project.Data.ObsPoints[f];
    double largest = 0;
    for (const data::obspoint& p : joint) {
      ASSERT_TRUE(std::isfinite(p[data::kSlotCalculated]));
      largest = std::max(largest, std::fabs(p[data::kSlotCalculated]));
    }
    ASSERT_GT(largest, 0.0);
    project.Model.ActiveParameter = f;
    run->SpeedButton6Click();
    for (std::size_t i = 0; i < joint.size(); ++i)
      EXPECT_NEAR(project.Data.ObsPoints[f][i][data::kSlotCalculated], joint[i][data::kSlotCalculated], 1e-3 * largest)
          << i;
  }
}

TEST_F(MainRunTest, FastTransformFollowsItsStepsAndReturnsModelAndResponses) {
  ObserveTrueModel(1, 0.4);
  std::vector<int> gauge;
  std::vector<QString> statusAtStep;  // panel 7 when the gauge moved
  QObject::connect(form->ProgressGauge, &QProgressBar::valueChanged, form.get(), [&](int value) {
    gauge.push_back(value);
    statusAtStep.push_back(form->PanelText(7));
  });
  // 50 passes of 2 % each (the step line of 100 leaves the gauge where it is), back to 0 with the
  // engine's last step line, then full once the task has ended.
  std::vector<int> expectedTail;
  for (int percent = 2; percent < 100; percent += 2) expectedTail.push_back(percent);
  expectedTail.push_back(0);
  expectedTail.push_back(100);
  for (bool compact : {false, true}) {
    SCOPED_TRACE(compact ? "compact probability" : "probability");
    project.Model.CellValues[1].assign(kNx, pelvanor::ararofdoubleM(kNy, pelvanor::arofdoubleM(kNz, 0.0)));
    for (data::obspoint& p : project.Data.ObsPoints[1]) p[data::kSlotCalculated] = 0;
    run->UpdateMisfit();
    const double zeroModelMisfit = project.Exchange.MisfitPercent[1];
    misfits.clear();
    gauge.clear();
    statusAtStep.clear();
    (compact ? run->Compactprobabilityinversion1 : run->Probabilityinversion1)->trigger();
    run->SpeedButton8MouseDown(Qt::LeftButton);

    std::string seen;
    for (std::size_t i = 0; i < gauge.size(); ++i) seen += std::to_string(gauge[i]) + ":" + statusAtStep[i].toStdString() + " ";
    ASSERT_GE(gauge.size(), expectedTail.size()) << seen;
    EXPECT_EQ(std::vector<int>(gauge.end() - static_cast<std::ptrdiff_t>(expectedTail.size()), gauge.end()),
              expectedTail);
    EXPECT_EQ(statusAtStep[statusAtStep.size() - 3], "Transformation 96%");
    EXPECT_EQ(statusAtStep[statusAtStep.size() - 2], "Transformation 100%");
    EXPECT_EQ(form->ProgressGauge->value(), 100);
    EXPECT_EQ(form->PanelText(7), "");
    EXPECT_EQ(project.Inversion.InversionMethod, 0);  // the variant was written for the task only
    for (const char* button : {"SpeedButton6", "SpeedButton8", "abcToolbarButton1"})
      EXPECT_TRUE(form->ToolButton(button)->isEnabled()) << button;

    // One result: a model within the density bounds that lowers the misfit.
    ASSERT_EQ(misfits.size(), 1u);
    EXPECT_LT(misfits.back(), zeroModelMisfit);
    double largestCell = 0;
    for (const auto& plane : project.Model.CellValues[1])
      for (const auto& column : plane)
        for (double v : column) {
          EXPECT_GE(v, project.Inversion.DensityMin);
          EXPECT_LE(v, project.Inversion.DensityMax);
          largestCell = std::max(largestCell, std::fabs(v));
        }
    EXPECT_TRUE(Finite(project.Model.CellValues[1]));
    EXPECT_GT(largestCell, 0.0);
    // The calculated values are the engine's response of the returned model.
    const data::tdata transformed = project.Data.ObsPoints[1];
    double largest = 0;
    for (const data::obspoint& p : transformed) largest = std::max(largest, std::fabs(p[data::kSlotCalculated]));
    ASSERT_GT(largest, 0.0);
    run->SpeedButton6Click();
    for (std::size_t i = 0; i < transformed.size(); ++i)
      EXPECT_NEAR(project.Data.ObsPoints[1][i][data::kSlotCalculated], transformed[i][data::kSlotCalculated],
                  1e-3 * largest)
          << i;
  }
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

// "Apply" of "Observation settings" names a field it refuses, keeps the dialog open and stores
// nothing; a value within its range is stored. Only the fields the project holds are checked: the
// other field's group is disabled, and what it shows cannot be mended there.
TEST_F(MainRunTest, ObservationSettingsRefuseNonsenseByFieldName) {
  constexpr std::array<bool, 2> kBoth{true, true}, kGravityOnly{false, true}, kMagneticOnly{true, false};
  struct Case {
    std::array<bool, 2> fieldsHeld;  // magnetic, gravity
    QLineEdit* TFMsetup::*edit;
    const char* text;
    const char* refusal;  // empty: applied
  } cases[] = {
      {kBoth, &TFMsetup::Edit5, "200", "\"Inclination, deg\" must lie between -90 and 90."},
      {kBoth, &TFMsetup::Edit5, "-90.5", "\"Inclination, deg\" must lie between -90 and 90."},
      {kBoth, &TFMsetup::Edit1, "-1", "\"Incident field, nT\" must lie between 0 and 100000."},
      {kBoth, &TFMsetup::Edit6, "361", "\"Declination, deg\" must lie between -360 and 360."},
      {kBoth, &TFMsetup::Edit7, "north", "\"Azimuth Y, deg\" must lie between -360 and 360."},
      {kBoth, &TFMsetup::Edit8, "abc", "\"Magnetometer elev, m\" must be a number."},
      {kBoth, &TFMsetup::Edit3, "", "\"Gradient base,m (Magnetic survey)\" must be a number."},
      {kBoth, &TFMsetup::Edit2, "abc", "\"Gravimeter elev, m\" must be a number."},
      {kBoth, &TFMsetup::Edit4, "1,2,3", "\"Gradient base,m (Gravity survey)\" must be a number."},
      {kBoth, &TFMsetup::Edit9, "0.1 mG", "\"DC shift, mG\" must be a number."},
      {kGravityOnly, &TFMsetup::Edit9, "0.1 mG", "\"DC shift, mG\" must be a number."},
      {kGravityOnly, &TFMsetup::Edit8, "abc", ""},
      {kMagneticOnly, &TFMsetup::Edit5, "200", "\"Inclination, deg\" must lie between -90 and 90."},
      {kMagneticOnly, &TFMsetup::Edit9, "0.1 mG", ""},
      {kBoth, &TFMsetup::Edit5, "-90", ""},
  };
  std::vector<std::string> shown;
  run->FMsetup->ShowRefusal = [&shown](const std::string& refusal) { shown.push_back(refusal); };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "magnetic " << c.fieldsHeld[0] << ", gravity " << c.fieldsHeld[1] << ": "
                                      << c.text);
    shown.clear();
    project.Model.ParameterEnabled = c.fieldsHeld;
    const pelvanor::arofdoubleM before = project.Data.ObsSettings;
    bool stayedOpen = false;
    QTimer::singleShot(0, [&] {
      (run->FMsetup->*c.edit)->setText(c.text);
      run->FMsetup->abcPicBtn3Click();
      stayedOpen = run->FMsetup->isVisible();
      if (stayedOpen) run->FMsetup->abcPicBtn1Click();
    });
    run->Observationsetup1Click();
    if (*c.refusal != '\0') {
      EXPECT_EQ(shown, std::vector<std::string>{c.refusal});
      EXPECT_TRUE(stayedOpen);
      EXPECT_EQ(project.Data.ObsSettings, before);
    } else {
      EXPECT_TRUE(shown.empty());
      EXPECT_FALSE(stayedOpen);
      if (c.edit == &TFMsetup::Edit5) EXPECT_EQ(project.Data.ObsSettings[data::kObsInclination], -90);
    }
  }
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

// "Set background density" names a density outside 0.001 .. 10 and asks again; Cancel changes
// nothing, and no forward task runs for a refused answer.
TEST_F(MainRunTest, BackgroundDensityRefusesByNameAndAsksAgain) {
  const QString refusal = "\"Background density, g/cm^3\" must lie between 0.001 and 10.";
  const struct {
    const char* name;
    std::vector<QString> replies;  // in turn; Cancel after the last
    double density;                // the model's cells after; 1: as they were
  } cases[] = {
      {"letters, then Cancel", {"abc"}, 1},
      {"above the range, then Cancel", {"10.5"}, 1},
      {"zero, then the bound", {"0", "10"}, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    project.Model.ActiveParameter = 1;
    for (auto& plane : project.Model.CellValues[1])
      for (auto& column : plane)
        for (double& v : column) v = 1;
    std::size_t asked = 0, questions = 0;
    run->InputQuery = [&](const QString& caption, const QString& prompt, QString& text) {
      EXPECT_EQ(caption, "Set background density");
      EXPECT_EQ(prompt, questions++ == 0 ? QString("g/cm^3") : refusal);
      if (asked == c.replies.size()) return false;
      text = c.replies[asked++];
      return true;
    };
    run->FindDcShift();
    EXPECT_EQ(questions, 2u);  // a refused answer is asked again
    EXPECT_EQ(project.Model.CellValues[1][3][3][2], c.density);
  }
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

TEST_F(MainRunTest, InfiniteNodesRebuildsThePaddingOfTheNodeMesh) {
  BuildLibraryMesh();
  const pelvanor::arararoffloat3dM before = project.Mesh.NodeMesh3D;
  ASSERT_EQ(before.size(), static_cast<std::size_t>(kNx + 3));
  ApplyInfiniteNodes();
  EXPECT_EQ(form->PanelText(7), "");
  const pelvanor::arararoffloat3dM& after = project.Mesh.NodeMesh3D;
  ASSERT_EQ(after.size(), before.size());
  // Far bottom 0.45 x 5000 m below the deepest row (75 m) on flat ground; the padding rows
  // 5000 x 1.1^1.1 m beyond the edges; the model's nodes stay where they were.
  const double padding = 5000 * std::pow(1.1, 1.1);
  for (std::size_t i = 0; i < after.size(); ++i)
    for (std::size_t j = 0; j < after[i].size(); ++j) {
      ASSERT_EQ(after[i][j].size(), static_cast<std::size_t>(kNz + 2));
      EXPECT_NEAR(after[i][j][kNz + 1].z, 75 + 2250, 1e-6);
      const bool inner = i > 0 && j > 0 && i < kNx + 2 && j < kNy + 2;
      for (int k = 0; inner && k <= kNz; ++k) EXPECT_EQ(after[i][j][k], before[i][j][k]);
    }
  EXPECT_NEAR(after[0][2][0].x, -padding, 1e-6);
  EXPECT_NEAR(after[kNx + 2][2][0].x, kNx * kCell + padding, 1e-6);
  EXPECT_NEAR(after[2][kNy + 2][0].y, kNy * kCell + padding, 1e-6);
  // The engine takes the rebuilt mesh (sent again: the caches were emptied).
  project.Model.ActiveParameter = 1;
  project.Model.CellValues[1][1][2][1] = 0.5;
  run->SpeedButton6Click();
  EXPECT_EQ(project.Exchange.SensitivityCache[1].size(), 1u);
  ExpectGravityOfOneCell();
}

TEST_F(MainRunTest, NodeMeshRebuildFailureKeepsTheMeshAndShowsWhy) {
  namespace mesh = pelvanor::mesh;
  struct Case {
    const char* name;
    void (*spoil)(mesh::MeshState&);
    const char* error;  // part of the status text
  } cases[] = {
      {"settings vector too short", [](mesh::MeshState& m) { m.MeshSettings.resize(10); }, ""},
      {"settings of another layer count",
       [](mesh::MeshState& m) {
         mesh::MeshOptions o = LibraryMeshOptions();
         o.zRows = kNz + 1;
         m.MeshSettings = mesh::GetMeshSettings(o, m);
       },
       "does not fit the model"},
      {"settings of other depths",
       [](mesh::MeshState& m) {
         mesh::MeshOptions o = LibraryMeshOptions();
         o.startHeightText = "20";
         m.MeshSettings = mesh::GetMeshSettings(o, m);
       },
       "does not fit the model"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuildLibraryMesh();
    c.spoil(project.Mesh);
    const pelvanor::arararoffloat3dM before = project.Mesh.NodeMesh3D;
    const pelvanor::arofdoubleM depthList = project.Mesh.DepthList, settings = project.Mesh.MeshSettings;
    form->SetPanelText(7, "");
    ApplyInfiniteNodes();
    EXPECT_TRUE(form->PanelText(7).contains(c.error)) << form->PanelText(7).toStdString();
    EXPECT_FALSE(form->PanelText(7).isEmpty());
    EXPECT_EQ(project.Mesh.NodeMesh3D, before);
    EXPECT_EQ(project.Mesh.DepthList, depthList);
    EXPECT_EQ(project.Mesh.MeshSettings, settings);
  }
}

}  // namespace

namespace {

TEST_F(MainRunTest, ProgramSetupDialog) {
  project.Model.ActiveParameter = 1;
  std::vector<std::string> errors;
  run->ShowError = [&](const std::string& message) { errors.push_back(message); };
  QTimer::singleShot(0, [&] {
    TSetupForm& f = *run->SetupForm;
    EXPECT_EQ(f.MinLabel->text(), " Min density");
    EXPECT_EQ(f.Label1->text(), "Units: g/cm^3");
    EXPECT_EQ(f.ComboBox1->currentText(), "-5.0");
    EXPECT_EQ(f.findChild<QComboBox*>("ComboBox12"), f.ComboBox12);  // the hidden box belongs to the form
    EXPECT_FALSE(f.ComboBox12->isVisible());
    f.ComboBox10->setCurrentIndex(kMethodFocused);  // takes effect at once
    EXPECT_EQ(project.Inversion.SmoothnessReference, 1);
    EXPECT_TRUE(f.GroupBox2->isEnabled());
    f.ComboBox1->setEditText("5");  // a positive minimum and a negative maximum are refused by name
    f.ComboBox2->setEditText("-10");
    f.Edit1->setText("-0.5");       // so is a negative sharpness
    f.ComboBox4->setEditText("2");
    f.CheckBox15->click();          // grouping: one row per layer
    EXPECT_EQ(project.Model.LayerGrouping.size(), static_cast<std::size_t>(kNz));
    EXPECT_EQ(f.AdvStringGrid1->rowCount(), kNz);
    f.AdvStringGrid1->item(2, 3)->setText("2");  // third layer joins the second's group
    EXPECT_EQ(project.Model.LayerGrouping[2].group, 1);
    EXPECT_GT(f.CellGroupCount, 0);
    EXPECT_TRUE(form->PanelText(7).contains("params")) << form->PanelText(7).toStdString();
    // Each refusal names the field and stores nothing; the dialog stays open until all are right.
    const std::pair<QWidget*, const char*> fixes[] = {
        {f.Edit1, "0.01"}, {f.ComboBox1, "-5"}, {f.ComboBox2, "1"}};
    const char* named[] = {"\"Sharpness\"", "\"Min density\"", "\"Max density\""};
    for (int k = 0; k < 3; ++k) {
      f.abcPicBtn1Click();
      EXPECT_EQ(errors.size(), static_cast<std::size_t>(k + 1));
      EXPECT_NE(errors.empty() ? std::string::npos : errors.back().find(named[k]), std::string::npos)
          << (errors.empty() ? "" : errors.back());
      EXPECT_TRUE(f.isVisible());
      EXPECT_EQ(project.Inversion.SmoothnessRatio, 1);
      if (auto* box = qobject_cast<QComboBox*>(fixes[k].first)) box->setEditText(fixes[k].second);
      else static_cast<QLineEdit*>(fixes[k].first)->setText(fixes[k].second);
    }
    f.abcPicBtn1Click();
  });
  run->Programsetup1Click();
  EXPECT_EQ(errors.size(), 3u);
  EXPECT_EQ(project.Inversion.InversionMethod, kMethodFocused);
  EXPECT_EQ(project.Inversion.DensityMin, -5);
  EXPECT_EQ(project.Inversion.DensityMax, 1);
  EXPECT_EQ(project.Inversion.FocusingSharpness, 0.01);
  EXPECT_EQ(project.Inversion.SmoothnessRatio, 2);
}

// "abc" typed into each field in turn, the others right and changed: the refusal names that field,
// the dialog stays open and nothing is stored; once all are right "Apply" stores them all.
TEST_F(MainRunTest, ProgramSetupNamesTheFieldOfATypedTextThatIsNoNumber) {
  project.Model.ActiveParameter = 1;
  std::vector<std::string> errors;
  run->ShowError = [&](const std::string& message) { errors.push_back(message); };
  const InversionSettings defaults;
  QTimer::singleShot(0, [&] {
    TSetupForm& f = *run->SetupForm;
    const auto setText = [](QWidget* control, const QString& text) {
      if (auto* box = qobject_cast<QComboBox*>(control)) box->setEditText(text);
      else static_cast<QLineEdit*>(control)->setText(text);
    };
    const struct {
      QWidget* control;
      const char* right;
      const char* refusal;
    } fields[] = {
        {f.Edit3, "0.5", "\"Threshold\" must lie between 1e-10 and 5000."},
        {f.Edit1, "0.2", "\"Sharpness\" must lie between 0 and 1."},
        {f.ComboBox1, "-1", "\"Min density\" must lie between -100 and 0."},
        {f.ComboBox2, "1", "\"Max density\" must lie between 0 and 100."},
        {f.ComboBox6, "0.05", "\"Smoothing factor\" must lie between 0.0001 and 500."},
        {f.ComboBox4, "2", "\"Smoothness ratio\" must lie between 0.1 and 10."},
    };
    f.SpinEdit3->setValue(77);
    for (const auto& refused : fields) {
      SCOPED_TRACE(refused.refusal);
      for (const auto& field : fields) setText(field.control, &field == &refused ? "abc" : field.right);
      errors.clear();
      f.abcPicBtn1Click();
      EXPECT_EQ(errors, std::vector<std::string>{refused.refusal});
      EXPECT_TRUE(f.isVisible());
      const InversionSettings& s = project.Inversion;
      EXPECT_EQ(s.FocusingThreshold[1], defaults.FocusingThreshold[1]);
      EXPECT_EQ(s.FocusingSharpness, defaults.FocusingSharpness);
      EXPECT_EQ(s.DensityMin, defaults.DensityMin);
      EXPECT_EQ(s.DensityMax, defaults.DensityMax);
      EXPECT_EQ(s.SmoothingFactor, defaults.SmoothingFactor);
      EXPECT_EQ(s.SmoothnessRatio, defaults.SmoothnessRatio);
      EXPECT_EQ(s.MaxIterations, defaults.MaxIterations);
    }
    // A grid cell that is not a whole number: the conversion error, and the cell shows the size.
    f.CheckBox15->click();
    f.AdvStringGrid1->item(1, 1)->setText("abc");
    EXPECT_EQ(errors.back(), "'abc' is not a valid integer value");
    EXPECT_EQ(f.AdvStringGrid1->item(1, 1)->text(), "1");
    EXPECT_EQ(project.Model.LayerGrouping[1].x, 1);
    for (const auto& field : fields) setText(field.control, field.right);
    errors.clear();
    f.abcPicBtn1Click();
  });
  run->Programsetup1Click();
  EXPECT_EQ(errors, std::vector<std::string>());
  EXPECT_EQ(project.Inversion.FocusingThreshold[1], 0.5);
  EXPECT_EQ(project.Inversion.FocusingSharpness, 0.2);
  EXPECT_EQ(project.Inversion.DensityMin, -1);
  EXPECT_EQ(project.Inversion.DensityMax, 1);
  EXPECT_EQ(project.Inversion.SmoothingFactor, 0.05);
  EXPECT_EQ(project.Inversion.SmoothnessRatio, 2);
  EXPECT_EQ(project.Inversion.MaxIterations, 77);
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
