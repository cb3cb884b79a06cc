// The whole main window, offscreen, with the real engine: an import of the sample table followed by
// the mesh constructor, as a user does it.
#include "app/ui/main_program.h"

#include <QApplication>
#include <QCheckBox>
#include <QSpinBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QProgressBar>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "../../platform/tests/temp_folder.h"
#include "app/task_builder.h"
#include "app/task_commands.h"
#include "app/tests/engine_folder_environment.h"
#include "app/project_binding.h"
#include "data/obs_settings.h"
#include "data/ui/import_form.h"
#include "data/ui/synthetic_survey_form.h"
#include "mesh/ui/mesh_form.h"
#include "model/model_planes.h"
#include "numerics/number_text.h"
#include "platform/chart/chart_series.h"
#include "platform/process_scan.h"
#include "survey/ui/survey_lines_form.h"
#include "survey/ui/utm_form.h"

namespace {

namespace data = pelvanor::data;

// The constructor rebuilt with three more layers of cells.
void ThreeMoreLayers(Tmshfrm& w) {
  w.SpinEdit5->setValue(w.SpinEdit5->value() + 3);
  w.SpeedButton1Click();
}

class MainProgramTest : public ::testing::Test {
protected:
  void SetUp() override {
    MainFormEnvironment environment = EngineFolderEnvironment(folder, dataHome);
    environment.ShowMessage = [this](const QString& m) { messages.push_back(m.toStdString()); };
    environment.CommandLineProject = PELVANOR_SAMPLE_PROJECT;  // opened only when a test runs Timer1
    program = std::make_unique<TpvMainProgram>(environment);
    program->form.Timer1->stop();
    program->files.AskSaveChanges = [this] {
      ++saveQuestions;
      return saveAnswer;
    };
    const auto note = [this](const QString& m) { messages.push_back(m.toStdString()); };
    program->files.ShowMessage = note;
    program->dataCommands.ShowMessage = note;
    program->run.ShowError = [this](const std::string& m) { messages.push_back(m); };
    program->dataCommands.ChooseImportFile = [] { return QString(PELVANOR_EXAMPLES "/buried_block.csv"); };
    program->dataCommands.ShowModal = [this](QDialog& dialog) {
      if (dynamic_cast<Tssurv*>(&dialog)) return true;  // the synthetic survey as it stands
      auto* expdfrm = dynamic_cast<Texpdfrm*>(&dialog);
      if (!expdfrm) return false;  // the data filter keeps every point
      for (std::size_t c = 0; c < roles.size(); ++c) expdfrm->AdvStringGrid1ComboChange(int(c) + 1, 0, roles[c]);
      expdfrm->AdvStringGrid1->setCurrentCell(3, 1);  // below the header line
      expdfrm->SpeedButton2Click();
      return true;
    };
    program->meshWindows.ShowMeshConstructor = [this](Tmshfrm& w) {
      ++constructorShown;
      if (beforeApply) beforeApply(w);
      if (applyConstructor) w.Button1Click();
      else w.reject();  // the title bar's close
      return w.result() == QDialog::Accepted;
    };
    // Every showing of the line editor is accepted once it is on screen.
    QObject::connect(&editorTimer, &QTimer::timeout, [this] {
      TFormsurv& editor = *program->surveyLines.Formsurv;
      if (editor.isVisible()) editor.SpeedButton8Click();
    });
    editorTimer.start(10);
    program->form.resize(1200, 800);
    program->form.show();
    QApplication::processEvents();
  }
  void TearDown() override {
    editorTimer.stop();
    program.reset();
    TerminateProcessesByExecutable(folder.File("pelvanor64"), 3, 500);
  }

  // What the section shows against the plane of the project's model it should show.
  void ExpectTheSectionShowsTheModelsPlane() {
    const auto& m = program->project.Model;
    auto& section = *program->modelSection.ActiveSection;
    section.grab();  // drawn as on the screen: the axes take their range
    pelvanor::ararofcomplexM plane;
    pelvanor::model::ExtractPlaneCoords(m.SectionPlaneKind, m.SectionPlaneIndex, m.ModelNodes, plane);
    ASSERT_FALSE(plane.empty());
    ASSERT_TRUE(section.Model.HasGrid());
    EXPECT_EQ(section.Model.Nodes, plane);
    // The axes span the plane's nodes, not some former extent.
    double xMin = 1e300, xMax = -1e300;
    for (const auto& column : plane)
      for (const auto& node : column) xMin = std::min(xMin, node.re), xMax = std::max(xMax, node.re);
    EXPECT_LE(section.BottomAxis.Minimum, xMin);
    EXPECT_GE(section.BottomAxis.Maximum, xMax);
    EXPECT_LT(section.BottomAxis.Maximum - section.BottomAxis.Minimum, 3 * (xMax - xMin));
  }

  // Lets every view draw what an open shows, and any timer the open started run out, as before a
  // user closes the window.
  void LetTheWindowDraw() {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    program->form.grab();
    QApplication::processEvents();
  }

  void OpenTheSample() {
    ASSERT_TRUE(program->files.OpenDataFile(PELVANOR_SAMPLE_PROJECT));
    QApplication::processEvents();
    ASSERT_FALSE(program->files.HasUnsavedWork());
  }
  void PaintACell() {
    auto& model = program->project.Model;
    model.CellValues[model.ActiveParameter == 1 ? 1 : 0][0][0][0] += 1;
  }
  std::size_t Work() { return ProjectWorkFingerprint(program->project, program->files.Extras); }

  // Every command that replaces the project's data, mesh or model, with what it opens or imports:
  // the sample, the import table, a synthetic survey, the sample's mesh and model as a ".mod3d"
  // file (written here), a new mesh from the constructor.
  using Command = std::pair<const char*, std::function<void()>>;
  std::vector<Command> ReplacingCommands() {
    OpenTheSample();
    const QString mod3d = QString::fromStdString(folder.File("sample.mod3d"));
    program->modelFiles.ChooseSaveFile = [mod3d](const QString&, const QString&) { return mod3d; };
    program->modelFiles.Exportmod3d1Click();
    program->modelFiles.ChooseMod3dImport = [mod3d] {
      return std::pair{mod3d, TpvModelFileCommands::Mod3dKind::MeshAndModel};
    };
    program->files.ChooseOpenFile = [] { return QString(PELVANOR_SAMPLE_PROJECT); };
    return {
        {"Open file", [this] { program->files.Openfile1Click(); }},
        {"a recent file", [this] { program->form.FileMenuOpens1Action(program->form.Recent1->actions().front()); }},
        {"the command line", [this] { program->form.Timer1Timer(); }},
        {"Data (text/excel)", [this] { program->dataCommands.Datatextexcel1Click(); }},
        {"Create survey", [this] { program->dataCommands.SpeedButton1Click(); }},
        {"Build-in mod3d as a new mesh", [this] { program->modelFiles.Importmod3d1Click(); }},
        {"Mesh constructor", [this] {
           beforeApply = ThreeMoreLayers;  // a mesh unlike the model's
           program->meshWindows.Newmodel2Click();
           beforeApply = nullptr;
         }},
    };
  }

  TempFolder folder, dataHome;
  std::unique_ptr<TpvMainProgram> program;
  std::vector<std::string> messages;
  int constructorShown = 0;
  int saveQuestions = 0;
  SaveAnswer saveAnswer = SaveAnswer::kNo;
  std::function<void(Tmshfrm&)> beforeApply;
  bool applyConstructor = true;  // false: the constructor is closed without "Apply and close"
  std::vector<QString> roles{"line", "X/Longitude", "Y/Latitude", "Z", "Mag", "Grav"};  // of the table's columns
  QTimer editorTimer;
};

// The sample table with every station moved by (dx, dy) metres, written as name in folder.
std::string MovedSample(const TempFolder& folder, const std::string& name, double dx, double dy) {
  std::ifstream in(PELVANOR_EXAMPLES "/buried_block.csv");
  std::ofstream out(folder.File(name));
  out << std::setprecision(15);
  std::string line;
  std::getline(in, line);
  out << line << '\n';
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string number, x, y, rest;
    std::getline(fields, number, ',');
    std::getline(fields, x, ',');
    std::getline(fields, y, ',');
    std::getline(fields, rest);
    out << number << ',' << std::stod(x) + dx << ',' << std::stod(y) + dy << ',' << rest << '\n';
  }
  return folder.File(name);
}

// A survey on a slope, in UTM metres: 5 lines 25 m apart, 11 stations 20 m apart on each, the ground
// rising 12 m along every line and 2 m across them (250 to 264 m).
constexpr double kSlopeEast = 400000, kSlopeNorth = 5500000;
double SlopeElevation(double x, double y) { return 250 + 0.06 * (x - kSlopeEast) + 0.02 * (y - kSlopeNorth); }

// The sloped survey as a table of line, x, y, elevation and gravity (mGal), written as name in folder.
std::string SlopedSurvey(const TempFolder& folder, const std::string& name) {
  std::ofstream out(folder.File(name));
  out << std::setprecision(15) << "line,x,y,z,grav\n";
  for (int line = 0; line < 5; ++line)
    for (int s = 0; s <= 10; ++s) {
      const double x = kSlopeEast + 20.0 * s, y = kSlopeNorth + 25.0 * line;
      out << line << ',' << x << ',' << y << ',' << SlopeElevation(x, y) << ',' << 0.1 * std::exp(-(s - 5) * (s - 5) / 8.0)
          << '\n';
    }
  return folder.File(name);
}

}  // namespace

// Import, then "Mesh constructor" with other divisions: the section draws the new mesh's cells at
// once, without a save and reopen.
TEST_F(MainProgramTest, TheSectionFollowsAnImportAndTheMeshConstructor) {
  program->dataCommands.Datatextexcel1Click();
  ASSERT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(program->form.windowTitle(), "Pelvanor - [Imported data]");
  EXPECT_EQ(constructorShown, 1);
  ExpectTheSectionShowsTheModelsPlane();

  const auto shape = [this] {
    const auto& nodes = program->project.Model.ModelNodes;
    return std::tuple{nodes.size(), nodes.empty() ? 0 : nodes[0].size(),
                      nodes.empty() || nodes[0].empty() ? 0 : nodes[0][0].size()};
  };
  const auto before = shape();
  beforeApply = ThreeMoreLayers;
  program->meshWindows.Newmodel2Click();
  EXPECT_EQ(constructorShown, 2);
  ASSERT_TRUE(messages.empty()) << messages.front();
  EXPECT_NE(shape(), before);
  ExpectTheSectionShowsTheModelsPlane();
}

// "Apply and close" over an inverted model starts a new one at the half-space: the calculated
// values, the misfit and the profile's calculated curve of the former model go with it (as after
// a data load: calculated values 0, no misfit).
TEST_F(MainProgramTest, TheMeshConstructorClearsTheFormerModelsCalculatedValuesAndMisfit) {
  program->dataCommands.Datatextexcel1Click();
  ASSERT_TRUE(messages.empty()) << messages.front();
  auto& project = program->project;
  // What an inversion leaves: calculated values that fit the data, and a misfit per field.
  for (auto& field : project.Data.ObsPoints)
    for (auto& p : field) p[pelvanor::data::kSlotCalculated] = p[pelvanor::data::kSlotObserved] + 1;
  project.Exchange.MisfitPercent = {3, 4};
  program->form.SetPanelText(6, "4");
  program->dataViews.ShowData();
  const auto& curve = *program->dataViews.Series2;
  ASSERT_GT(curve.Count(), 0);
  ASSERT_NE(curve.YValue(0), 0);

  program->meshWindows.Newmodel2Click();
  ASSERT_EQ(constructorShown, 2);
  for (const auto& field : project.Data.ObsPoints)
    for (const auto& p : field) ASSERT_EQ(p[pelvanor::data::kSlotCalculated], 0);
  EXPECT_EQ(project.Exchange.MisfitPercent[0], pelvanor::MissingValue);
  EXPECT_EQ(project.Exchange.MisfitPercent[1], pelvanor::MissingValue);
  EXPECT_EQ(program->form.PanelText(6).toStdString(), pelvanor::FormatNumber(pelvanor::MissingValue, 0, 1));
  ASSERT_GT(curve.Count(), 0);
  for (int i = 0; i < curve.Count(); ++i) ASSERT_EQ(curve.YValue(i), 0) << i;
}

// The constructor closed without "Apply and close" puts back the mesh, its options and the data it
// edited in place, and nothing else: the aerial picture (it has no file to be made again from) and
// the status of the last task stay, and the work to save is as it was.
TEST_F(MainProgramTest, TheMeshConstructorClosedWithoutApplyPutsBackOnlyItsOwnEdits) {
  OpenTheSample();
  auto& project = program->project;
  auto& pictures = program->backgrounds.Loaders.Pictures;
  program->backgrounds.Loaders.ShowUtmForm = [](Tutmfrm&) {};
  program->backgrounds.Loaders.FetchMap = [](int w, int h, int, double, double, double, double,
                                             std::function<void(const QImage&)> done) {
    QImage map(w, h, QImage::Format_RGB32);
    map.fill(Qt::green);
    done(map);
  };
  program->form.RequiredMenuItem("Loadbingmap1")->trigger();
  ASSERT_FALSE(pictures.Background3DBitmap.Empty());
  const QString status = QString::fromStdString(InversionTookText(4));
  program->form.SetPanelText(7, status);
  program->form.ProgressGauge->setValue(100);
  const struct {
    const char* name;
    std::function<bool(Tmshfrm&)> edit;  // true when it changed what it is meant to change
  } cases[] = {
      {"closed untouched", [](Tmshfrm&) { return true; }},
      {"rebuilt with more layers, then closed", [&project](Tmshfrm& w) {
         const std::size_t rows = project.Mesh.NodeMesh3D[0][0].size();
         ThreeMoreLayers(w);
         return project.Mesh.NodeMesh3D[0][0].size() == rows + 3;
       }},
      {"topography removed, then closed", [&project](Tmshfrm& w) {
         const auto heights = project.Data.ObsPoints;
         w.RemoveTopography();
         return project.Data.ObsPoints != heights;
       }},
  };
  for (auto& field : project.Data.ObsPoints)
    for (auto& p : field) p[data::kSlotZ] = -3;  // stations 3 m up, which "Remove topography" clears
  applyConstructor = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto depths = project.Mesh.NodeDepths;
    const auto nodes3D = project.Mesh.NodeMesh3D;
    const auto nodes = project.Mesh.MeshNodesXY;
    const auto options = project.MeshOptions;
    const auto points = project.Data.ObsPoints;
    const auto modelNodes = project.Model.ModelNodes;
    const bool unsaved = program->files.HasUnsavedWork();  // takes the views' records first
    const std::size_t work = Work();
    bool edited = false;
    beforeApply = [&](Tmshfrm& w) { edited = c.edit(w); };
    const int shown = constructorShown;
    program->meshWindows.Newmodel2Click();
    ASSERT_EQ(constructorShown, shown + 1);
    EXPECT_TRUE(edited);
    EXPECT_EQ(project.Mesh.NodeDepths, depths);
    EXPECT_EQ(project.Mesh.NodeMesh3D, nodes3D);
    EXPECT_EQ(project.Mesh.MeshNodesXY, nodes);
    EXPECT_TRUE(project.MeshOptions == options);
    EXPECT_EQ(project.Data.ObsPoints, points);
    EXPECT_EQ(project.Model.ModelNodes, modelNodes);
    EXPECT_EQ(program->files.HasUnsavedWork(), unsaved);
    EXPECT_EQ(Work(), work);
    EXPECT_FALSE(pictures.Background3DBitmap.Empty());
    EXPECT_EQ(program->form.PanelText(7), status);
    EXPECT_EQ(program->form.ProgressGauge->value(), 100);
  }
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// A task's status belongs to the project it ran on: after an import or an open, the progress bar is
// empty and the former "Inversion took ..." text is gone.
TEST_F(MainProgramTest, AnImportOrAnOpenClearsTheFormerTasksStatus) {
  const std::pair<const char*, std::function<bool()>> opens[] = {
      {"import", [this] {
         program->dataCommands.Datatextexcel1Click();
         return messages.empty();
       }},
      {"open", [this] { return program->files.OpenDataFile(PELVANOR_SAMPLE_PROJECT); }},
  };
  for (const auto& [name, open] : opens) {
    program->form.ProgressGauge->setValue(100);
    program->form.SetPanelText(7, QString::fromStdString(InversionTookText(4)));
    ASSERT_TRUE(open()) << name;
    EXPECT_EQ(program->form.ProgressGauge->value(), 0) << name;
    EXPECT_EQ(program->form.PanelText(7).toStdString(), "") << name;
  }
}

// Opening a project and letting the views draw it (the section places the borehole logs then)
// leaves nothing to save; a cell edited at once after the open, before anything was drawn, is work
// to save all the same.
TEST_F(MainProgramTest, AProjectJustOpenedAndDrawnHoldsNoUnsavedWork) {
  ASSERT_TRUE(program->files.OpenDataFile(PELVANOR_SAMPLE_PROJECT));
  ASSERT_FALSE(program->files.Extras.CarotageList.empty()) << "the sample shows borehole logs";
  LetTheWindowDraw();
  EXPECT_FALSE(program->files.HasUnsavedWork());
}

TEST_F(MainProgramTest, AnEditRightAfterOpeningIsUnsavedWork) {
  ASSERT_TRUE(program->files.OpenDataFile(PELVANOR_SAMPLE_PROJECT));
  auto& model = program->project.Model;
  auto& cells = model.CellValues[model.ActiveParameter == 1 ? 1 : 0];
  ASSERT_FALSE(cells.empty());
  cells[0][0][0] += 1;
  LetTheWindowDraw();
  EXPECT_TRUE(program->files.HasUnsavedWork());
}

// A zoom of the section belongs to the mesh it was made on: after the import of a survey elsewhere
// or the mesh constructor, the section draws the new mesh's cells (it stayed blank on the former
// range, through plane steps and runs).
TEST_F(MainProgramTest, TheSectionDropsTheZoomOfTheFormerMeshForANewOne) {
  auto& section = *program->modelSection.ActiveSection;
  const auto zoomIntoACorner = [&section] {
    section.grab();  // laid out as on the screen
    const QRect cells = section.CellsRect();
    section.ZoomRect({cells.left(), cells.top(), cells.left() + cells.width() / 4, cells.top() + cells.height() / 4});
  };
  program->dataCommands.Datatextexcel1Click();
  ASSERT_TRUE(messages.empty()) << messages.front();
  zoomIntoACorner();

  const std::string moved = MovedSample(folder, "moved.csv", 350000, 6650000);
  program->dataCommands.ChooseImportFile = [&moved] { return QString::fromStdString(moved); };
  program->dataCommands.Datatextexcel1Click();
  ASSERT_TRUE(messages.empty()) << messages.front();
  ASSERT_GT(program->project.Model.ModelExtent.xMin, 300000);
  ExpectTheSectionShowsTheModelsPlane();
  program->modelSection.StepPlane(1);
  ExpectTheSectionShowsTheModelsPlane();

  zoomIntoACorner();
  beforeApply = ThreeMoreLayers;
  program->meshWindows.Newmodel2Click();
  ASSERT_TRUE(messages.empty()) << messages.front();
  ExpectTheSectionShowsTheModelsPlane();
}

// Every command that replaces the project's data, mesh or model asks "Save changes to project?"
// first while the project holds work not saved, and only then: Cancel leaves the project, the
// caption and the section as they were; No goes on without a save; Yes saves the project as it was
// before the command (the mesh constructor's mesh with its model) and then goes on; without unsaved
// work the command goes ahead unasked.
TEST_F(MainProgramTest, CommandsThatReplaceTheProjectAskToSaveUnsavedWorkFirst) {
  auto& form = program->form;
  auto& files = program->files;
  const std::filesystem::path saved = folder.Path() / "painted.pvn";
  files.ChooseSaveFile = [&](int&, bool&, const QString&) { return QString::fromStdString(saved.string()); };
  auto& section = *program->modelSection.ActiveSection;
  for (const auto& [name, command] : ReplacingCommands()) {
    SCOPED_TRACE(name);
    for (const SaveAnswer answer : {SaveAnswer::kCancel, SaveAnswer::kNo, SaveAnswer::kYes}) {
      SCOPED_TRACE(answer == SaveAnswer::kYes ? "Yes" : answer == SaveAnswer::kNo ? "No" : "Cancel");
      OpenTheSample();
      PaintACell();
      const std::size_t work = Work();
      const QString caption = form.windowTitle();
      const auto shownNodes = section.Model.Nodes;
      std::filesystem::remove(saved);
      saveQuestions = 0;
      saveAnswer = answer;
      messages.clear();
      command();
      EXPECT_EQ(saveQuestions, 1);
      EXPECT_TRUE(messages.empty()) << messages.front();
      EXPECT_EQ(std::filesystem::exists(saved), answer == SaveAnswer::kYes);
      if (answer == SaveAnswer::kCancel) {
        EXPECT_EQ(Work(), work);
        EXPECT_EQ(form.windowTitle(), caption);
        EXPECT_TRUE(section.Model.Nodes == shownNodes);
        continue;
      }
      EXPECT_NE(Work(), work) << "the command went on";
      if (answer == SaveAnswer::kYes) {
        ASSERT_TRUE(files.OpenDataFile(QString::fromStdString(saved.string())));
        EXPECT_EQ(Work(), work) << "the saved file holds the project before the command";
      }
    }

    OpenTheSample();
    saveQuestions = 0;
    messages.clear();
    command();
    EXPECT_EQ(saveQuestions, 0);
    EXPECT_TRUE(messages.empty()) << messages.front();
  }

  OpenTheSample();
  PaintACell();
  saveAnswer = SaveAnswer::kYes;
  files.Openfile1Click();
  EXPECT_TRUE(std::filesystem::exists(saved));
  EXPECT_EQ(form.windowTitle(), "Pelvanor - [buried_block.pvn]");
  EXPECT_FALSE(files.HasUnsavedWork());
}

// A command stopped by an exception once it has begun to replace the project (here out of memory
// as the views take the new mesh) is named as stopped and leaves the project, its caption and its
// unsaved work as they were.
TEST_F(MainProgramTest, AReplacingCommandStoppedByAnExceptionLeavesTheProjectAsItWas) {
  auto& fitAxes = program->modelSection.Views.hooks.FitAxesToMesh;
  bool armed = false;
  fitAxes = [&armed, fit = fitAxes] {
    if (std::exchange(armed, false)) throw std::bad_alloc();
    fit();
  };
  saveAnswer = SaveAnswer::kNo;
  for (const auto& [name, command] : ReplacingCommands()) {
    SCOPED_TRACE(name);
    OpenTheSample();
    PaintACell();
    const std::size_t work = Work();
    const QString caption = program->form.windowTitle();
    armed = true;
    messages.clear();
    program->form.RunCommand(name, command);
    EXPECT_FALSE(armed) << "the command reached the views";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].ends_with(" stopped: there was not enough memory to complete it.")) << messages[0];
    EXPECT_EQ(Work(), work);
    EXPECT_EQ(program->form.windowTitle(), caption);
    EXPECT_TRUE(program->files.HasUnsavedWork());
  }
}

// Only a save of the whole project saves the work: after a save as any other type (an export) the
// next import asks again, and a Yes answered with such a save keeps the project.
TEST_F(MainProgramTest, ExportsLeaveTheWorkToSave) {
  auto& files = program->files;
  for (int filter = 2; filter <= 6; ++filter) {
    SCOPED_TRACE(filter);
    OpenTheSample();
    PaintACell();
    const QString exported = QString::fromStdString(folder.File("export" + std::to_string(filter) + ".pvn"));
    EXPECT_EQ(files.SaveAs(exported, filter, false), SaveOutcome::kExported);
    const std::size_t work = Work();
    // "Yes" leads to the dialog; an export there is said not to save the project and the dialog
    // comes again, where the user gives up.
    int dialogs = 0;
    files.ChooseSaveFile = [&](int& chosen, bool&, const QString&) {
      chosen = filter;
      return ++dialogs == 1 ? exported : QString();
    };
    files.AskReplace.Ask = [](const QString&) { return true; };
    saveQuestions = 0;
    saveAnswer = SaveAnswer::kYes;
    program->dataCommands.Datatextexcel1Click();
    EXPECT_EQ(saveQuestions, 1);
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(Work(), work);
  }
}

// The stations' heights are the ground when no topography is imported: after the import of a survey
// on a slope (into a fresh program, and after the sample, whose flat topography belongs to it alone),
// the mesh's top row follows the stations, and the forward task places each sensor as the
// observation settings say: on the surface less the gravimeter's height, or at the constant level.
TEST_F(MainProgramTest, TheStationsHeightsReachTheMeshAndTheSensorDepths) {
  for (const bool sampleFirst : {false, true}) {
    SCOPED_TRACE(sampleFirst ? "after the sample" : "fresh");
    if (sampleFirst) {
      ASSERT_TRUE(program->files.OpenDataFile(PELVANOR_SAMPLE_PROJECT));
    }
    const std::string table = SlopedSurvey(folder, "slope.csv");
    program->dataCommands.ChooseImportFile = [&table] { return QString::fromStdString(table); };
    roles = {"line", "X/Longitude", "Y/Latitude", "Z", "Grav"};
    program->dataCommands.Datatextexcel1Click();
    ASSERT_TRUE(messages.empty()) << messages.front();
    ProjectState& project = program->project;

    // Row 0 of every node inside the survey lies at minus the ground's elevation there (the edges
    // take the smoothing's and the outer fill's values, which bend a plane).
    const auto inside = [](double x, double y) {
      return x > kSlopeEast && x < kSlopeEast + 200 && y > kSlopeNorth && y < kSlopeNorth + 100;
    };
    const auto& xy = project.Mesh.MeshNodesXY;
    int checked = 0;
    for (std::size_t i = 0; i < xy.size(); ++i)
      for (std::size_t j = 0; j < xy[i].size(); ++j) {
        const double x = xy[i][j].re, y = xy[i][j].im;
        if (!inside(x, y)) continue;
        EXPECT_NEAR(project.Mesh.NodeDepths[i][j][0], -SlopeElevation(x, y), 1e-6) << x << " " << y;
        ++checked;
      }
    EXPECT_GE(checked, 27);

    // Sensor depths of the forward task for both "Constant level" settings, and the responses of a
    // dense cell under the survey's middle, which differ between them.
    auto& cells = project.Model.CellValues[data::kGravityField];
    cells[cells.size() / 2][cells[0].size() / 2][2] = 0.5;
    std::vector<std::vector<double>> responses;
    for (const double constantLevel : {0.0, 1.0}) {
      project.Data.ObsSettings[data::kObsGravConstantLevel] = constantLevel;
      ClearSensitivityCaches(project.Exchange);  // as the observation settings dialog does
      InversionSettings settings = project.Inversion;
      TaskExchangeState exchange = project.Exchange;
      const auto task = BuildTask(0, project.Data, ModelInputs(project), settings, exchange, {});
      const auto& rows = task.FieldPoints[data::kGravityField];
      ASSERT_EQ(rows.size(), 55u);
      for (const auto& row : rows) {
        if (!inside(row.x, row.y)) continue;
        const double expected = constantLevel ? -0.1 : -SlopeElevation(row.x, row.y) - 0.1;
        EXPECT_NEAR(row.z, expected, 1e-6) << constantLevel << " " << row.x << " " << row.y;
      }
      program->run.SpeedButton6Click();
      ASSERT_TRUE(messages.empty()) << messages.front();
      responses.emplace_back();
      for (const auto& p : project.Data.ObsPoints[data::kGravityField]) responses.back().push_back(p[data::kSlotCalculated]);
    }
    double largest = 0, difference = 0;
    for (std::size_t i = 0; i < responses[0].size(); ++i) {
      largest = std::max(largest, std::abs(responses[0][i]));
      difference = std::max(difference, std::abs(responses[0][i] - responses[1][i]));
    }
    EXPECT_GT(largest, 0.0);
    EXPECT_GT(difference, 0.1 * largest);
  }
}

// The sample's stored model is the one that made its data: "Forward" on the freshly opened sample
// gives, for both fields, the calculated values it opens with (its data carry no noise; the engine's
// prism integrals and the sample's sums over small cubes agree to 0.1 % of the largest value).
TEST_F(MainProgramTest, ForwardOnTheSampleReproducesItsStoredCalculatedValues) {
  for (const int field : {data::kMagneticField, data::kGravityField}) {
    SCOPED_TRACE(field);
    ASSERT_TRUE(program->files.OpenDataFile(PELVANOR_SAMPLE_PROJECT));
    ProjectState& project = program->project;
    const data::tdata stored = project.Data.ObsPoints[field];
    project.Model.ActiveParameter = field;
    program->run.SpeedButton6Click();
    ASSERT_TRUE(messages.empty()) << messages.front();
    const data::tdata& computed = project.Data.ObsPoints[field];
    ASSERT_EQ(computed.size(), stored.size());
    double largest = 0;
    for (const data::obspoint& p : stored) largest = std::max(largest, std::abs(p[data::kSlotCalculated]));
    ASSERT_GT(largest, 0.0);
    for (std::size_t i = 0; i < stored.size(); ++i)
      EXPECT_NEAR(computed[i][data::kSlotCalculated], stored[i][data::kSlotCalculated], 0.001 * largest)
          << stored[i][data::kSlotX] << " " << stored[i][data::kSlotY];
  }
}
