#include "app/ui/main_form.h"
#include "app/ui/main_run.h"
#include "app/ui/model_view_binding.h"
#include "app/ui/project_files.h"
#include "data/obs_settings.h"
#include "data/project_open.h"
#include "data/text_data_file.h"
#include "platform/process_scan.h"
#include "platform/widgets/file_dialogs.h"
#include "survey/utm.h"
#include "../../numerics/tests/save_rules.h"
#include "../../platform/tests/fake_desktop_helper.h"
#include "../../platform/tests/temp_folder.h"
#include "platform/single_instance.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <new>

namespace {

// A main window with the project files wired, on a fresh program folder with the stand-in engine.
class ProjectFilesTest : public ::testing::Test {
protected:
  void Make(const QString& commandLine = {}) {
    std::filesystem::copy_file(FAKE_ENGINE, folder.Path() / "pelvanor64");
    ::setenv("FAKE_ENGINE_MODE", "normal", 1);
    MainFormEnvironment env;
    env.ProgramFolder = QString::fromStdString(folder.Path().string());
    env.ProgramPath = QString::fromStdString(folder.File("Pelvanor"));
    env.CommandLineProject = commandLine;
    env.ShowMessage = [this](const QString& text) { messages.push_back(text.toStdString()); };
    form = std::make_unique<TpvMainForm>(env);
    files = new TpvProjectFiles(*form, project);
    files->ShowMessage = [this](const QString& text) { messages.push_back(text.toStdString()); };
  }
  void TearDown() override {
    form.reset();
    TerminateProcessesByExecutable(folder.File("pelvanor64"), 3, 500);
  }
  // A small project file with a mesh, written by the project's own codec.
  std::string WriteProject(const std::string& name, int utmZone) {
    ProjectState p;
    p.Mesh.MeshNodesXY = {{{0, 0}, {0, 10}}, {{10, 0}, {10, 10}}};
    p.Data.ObsPoints[1].push_back(pelvanor::data::NewObsPoint(5, 5));
    pelvanor::data::ProjectExtras extras;
    extras.UtmZone = utmZone;
    std::string error;
    const auto path = pelvanor::data::SaveProjectFile(data.Path() / name, {p.Data, p.Model, p.Mesh, extras}, false,
                                                      name.ends_with("z"), error);
    EXPECT_FALSE(path.empty()) << error;
    return path.string();
  }
  // A project saved by the program, zipped or not, then renamed to name (a project is known by what
  // it holds).
  std::string WriteProjectAs(const std::string& name, int utmZone, bool zipped) {
    const std::filesystem::path path = data.Path() / name;
    std::filesystem::rename(WriteProject(name + (zipped ? ".saved.pvnz" : ".saved.pvn"), utmZone), path);
    return path.string();
  }
  // A text data file of one station, as "Observed" writes it or a user types it.
  static void WriteTextData(const std::filesystem::path& path) {
    pelvanor::data::DataState survey;
    pelvanor::data::obspoint p = pelvanor::data::NewObsPoint(1000, 5000);
    p[pelvanor::data::kSlotObserved] = 0.5;
    survey.ObsPoints[1].push_back(p);
    pelvanor::data::LoadObsSettings(survey.ObsSettings, survey.ObsPoints[0]);
    std::string error;
    ASSERT_TRUE(pelvanor::data::WriteTextDataFile(path, survey, {false, true}, true, true, error)) << error;
  }

  TempFolder folder, data;
  ProjectState project;
  std::unique_ptr<TpvMainForm> form;
  TpvProjectFiles* files = nullptr;
  std::vector<std::string> messages;
};

TEST_F(ProjectFilesTest, YesThenCancellingTheFileDialogKeepsTheWindowOpen) {
  Make();
  form->show();
  project.Mesh.MeshNodesXY = {{{0, 0}}};
  project.Exchange.HasCalculatedData = true;  // a forward run since the open
  int asked = 0;
  files->AskSaveChanges = [&] { ++asked; return SaveAnswer::kYes; };
  QString chosen;
  files->ChooseSaveFile = [&](int& filter, bool&, const QString&) {
    EXPECT_EQ(filter, 1);
    return chosen;
  };
  EXPECT_FALSE(form->close());
  EXPECT_TRUE(form->isVisible());
  chosen = QString::fromStdString((data.Path() / "saved.pvn").string());
  EXPECT_TRUE(form->close());
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(std::filesystem::exists(data.Path() / "saved.pvn"));
}

TEST_F(ProjectFilesTest, InversionResultsCountAsAChangeToSave) {
  Make();
  form->ReadResultFile = [] {};
  delete files;
  files = new TpvProjectFiles(*form, project);
  bool asked = false;
  files->AskSaveChanges = [&] { asked = true; return SaveAnswer::kNo; };
  EXPECT_TRUE(files->AskSaveProject());
  EXPECT_FALSE(asked);
  form->ReadResultFile();
  EXPECT_TRUE(files->AskSaveProject());
  EXPECT_TRUE(asked);
}

TEST_F(ProjectFilesTest, OpeningSetsCaptionAndRecentListAndRefusalsChangeNothing) {
  Make();
  const std::string plain = WriteProject("survey.pvn", 33);
  ASSERT_TRUE(files->OpenDataFile(QString::fromStdString(plain)));
  EXPECT_EQ(form->windowTitle(), "Pelvanor - [survey.pvn]");
  EXPECT_EQ(files->Extras.UtmZone, 33);
  EXPECT_EQ(project.Data.ObsPoints[1].size(), 1u);
  EXPECT_EQ(form->Recent1->actions().size(), 1);

  const std::string zipped = WriteProject("other.pvnz", 34);
  ASSERT_TRUE(files->OpenDataFile(QString::fromStdString(zipped)));
  EXPECT_EQ(form->windowTitle(), "Pelvanor - [other.pvnz]");
  EXPECT_EQ(files->Extras.UtmZone, 34);
  EXPECT_EQ(form->Recent1->actions().size(), 1);  // zipped projects stay out of the list

  const auto bad = data.Path() / "bad.pvn";
  std::ofstream(bad) << "nothing to read here\n";
  EXPECT_FALSE(files->OpenDataFile(QString::fromStdString(bad.string())));
  EXPECT_EQ(messages.back(), "Error in data file...\n\"" + bad.string() + "\" is not a Pelvanor project or data file.");
  EXPECT_EQ(files->Extras.UtmZone, 34);
  EXPECT_EQ(form->windowTitle(), "Pelvanor - [other.pvnz]");
}

// An open after a project in zone 35 takes the zone of what it opens: a project's own, and none
// for text data (a new survey is placed in no zone until one is chosen for it).
TEST_F(ProjectFilesTest, AnOpenTakesTheZoneOfWhatItOpens) {
  Make();
  pelvanor::data::DataState survey;
  for (int line = 0; line < 6; ++line)
    for (int k = 0; k < 10; ++k) {
      pelvanor::data::obspoint p = pelvanor::data::NewObsPoint(1000 + 50.0 * k, 5000 + 100.0 * line);
      p[pelvanor::data::kSlotObserved] = 0.1 * k;
      p.SetLineNumber(line);
      survey.ObsPoints[1].push_back(p);
    }
  pelvanor::data::LoadObsSettings(survey.ObsSettings, survey.ObsPoints[0]);
  const auto text = data.Path() / "survey.pvn";
  std::string error;
  ASSERT_TRUE(pelvanor::data::WriteTextDataFile(text, survey, {false, true}, true, true, error)) << error;
  const struct {
    const char* name;
    std::string path;
    int zone;
  } cases[] = {
      {"project", WriteProject("zone33.pvn", 33), 33},
      {"zipped project", WriteProject("zone34.pvnz", 34), 34},
      {"text data", text.string(), pelvanor::kZoneNotFixed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(files->OpenDataFile(PELVANOR_SAMPLE_PROJECT));
    files->Extras.UtmZone = 35;
    ASSERT_TRUE(files->OpenDataFile(QString::fromStdString(c.path))) << (messages.empty() ? "" : messages.back());
    EXPECT_EQ(files->Extras.UtmZone, c.zone);
  }
}

TEST_F(ProjectFilesTest, WrongFilesAreNamedWithTheReasonAndChangeNothing) {
  Make();
  const std::string opened = WriteProject("survey.pvn", 33);
  ASSERT_TRUE(files->OpenDataFile(QString::fromStdString(opened)));
  const auto& kept = project.Data.ObsPoints;
  const auto dir = data.Path();
  std::ofstream(dir / "notes.pvn") << "line one\nstart_setting\n1 2 3\n";
  std::ofstream(dir / "picture.png", std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  std::ofstream(dir / "empty.pvn");
  std::filesystem::create_directory(dir / "folder.pvn");
  // Text data without its last line: the settings block lacks its end.
  std::ofstream(dir / "cut.pvn") << "start_d_grav\n1 100 200 5 1\nend_d_grav\nstart_setting\n1 2 3 4 5 6 7 8 9 10 11 12\n";
  // A zipped project cut in half, under its own extension and under ".pvn".
  const std::string zipped = pelvanor::testing_support::FileText(WriteProject("whole.pvnz", 34));
  for (const char* name : {"cut.pvnz", "cut zipped.pvn"})
    std::ofstream(dir / name, std::ios::binary) << zipped.substr(0, zipped.size() / 2);
  const std::string error = "Error in data file...\n\"";
  const struct {
    std::string name, message;
  } cases[] = {
      {"notes.pvn", error + (dir / "notes.pvn").string() + "\" is not a Pelvanor project or data file."},
      {"picture.png", error + (dir / "picture.png").string() + "\" is not a Pelvanor project or data file."},
      {"empty.pvn", error + (dir / "empty.pvn").string() + "\" is empty."},
      {"cut.pvn", error + (dir / "cut.pvn").string() + "\" is damaged: the settings block has no \"end_setting\" line."},
      {"cut.pvnz", error + (dir / "cut.pvnz").string() + "\" is damaged: the zipped stream is cut short."},
      {"cut zipped.pvn", error + (dir / "cut zipped.pvn").string() + "\" is damaged: the zipped stream is cut short."},
      {"missing.pvn", "\"" + (dir / "missing.pvn").string() + "\" does not exist."},
      {"folder.pvn", "\"" + (dir / "folder.pvn").string() + "\" is a folder, not a Pelvanor project or data file."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    const auto before = kept;
    EXPECT_FALSE(files->OpenDataFile(QString::fromStdString((dir / c.name).string())));
    EXPECT_EQ(messages, std::vector<std::string>{c.message});
    EXPECT_EQ(kept, before);
    EXPECT_EQ(files->Extras.UtmZone, 33);
    EXPECT_EQ(files->CurrentDataFile.toStdString(), opened);
    EXPECT_EQ(form->windowTitle(), "Pelvanor - [survey.pvn]");
    EXPECT_EQ(form->Recent1->actions().size(), 1);
  }
  // "Open file" with a name that does not exist says so and opens nothing.
  messages.clear();
  files->ChooseOpenFile = [&] { return QString::fromStdString((dir / "gone.pvn").string()); };
  files->Openfile1Click();
  EXPECT_EQ(messages, std::vector<std::string>{"\"" + (dir / "gone.pvn").string() + "\" does not exist."});
  // "Open file" with a picture gives the reader's refusal.
  messages.clear();
  files->ChooseOpenFile = [&] { return QString::fromStdString((dir / "picture.png").string()); };
  files->Openfile1Click();
  EXPECT_EQ(messages, std::vector<std::string>{cases[1].message});
}

// An open that runs out of memory after the file was read (here in the views' last step, once
// caption and recent list were set) ends the command, and the project open before it stays whole.
TEST_F(ProjectFilesTest, AnOpenStoppedByAnExceptionLeavesTheProjectBeforeIt) {
  Make();
  const std::string opened = WriteProject("survey.pvn", 33);
  ASSERT_TRUE(files->OpenDataFile(QString::fromStdString(opened)));
  const std::string other = WriteProject("other.pvn", 34);
  const auto kept = project.Data.ObsPoints;
  int views = 0;
  files->AfterOpen = [&views](bool) {
    if (++views == 1) throw std::bad_alloc();
  };
  files->ChooseOpenFile = [&] { return QString::fromStdString(other); };
  messages.clear();
  form->MenuItem("Openfile1")->trigger();
  EXPECT_EQ(messages, std::vector<std::string>{"\"Open file\" stopped: there was not enough memory to complete it."});
  EXPECT_EQ(project.Data.ObsPoints, kept);
  EXPECT_EQ(files->Extras.UtmZone, 33);
  EXPECT_EQ(files->CurrentDataFile.toStdString(), opened);
  EXPECT_EQ(form->windowTitle(), "Pelvanor - [survey.pvn]");
  // Without the fault the same file opens.
  form->MenuItem("Openfile1")->trigger();
  EXPECT_EQ(files->Extras.UtmZone, 34);
  EXPECT_EQ(form->windowTitle(), "Pelvanor - [other.pvn]");
}

// A command stopped by an exception gets the project before it back by moving its snapshot in:
// no second copy of the project is made right after memory ran out.
TEST_F(ProjectFilesTest, AStoppedCommandMovesTheProjectBeforeItBack) {
  Make();
  ASSERT_TRUE(files->OpenDataFile(QString::fromStdString(WriteProject("survey.pvn", 33))));
  const void* snapshotPoints = nullptr;
  EXPECT_THROW(files->ReplaceProject([&](const TpvProjectFiles::ProjectSnapshot& before) -> bool {
    snapshotPoints = before.Project.Data.ObsPoints[1].data();
    project = {};
    throw std::bad_alloc();
  }),
               std::bad_alloc);
  EXPECT_EQ(project.Data.ObsPoints[1].size(), 1u);
  EXPECT_EQ(project.Data.ObsPoints[1].data(), snapshotPoints);  // the snapshot's own points, not a copy
  EXPECT_EQ(files->Extras.UtmZone, 33);
}

TEST_F(ProjectFilesTest, CommandLineFilesThatCannotBeOpenedAreNamedAndTheProgramRunsOn) {
  std::ofstream(data.Path() / "picture.png") << "not a project";
  WriteTextData(data.Path() / "points.pvn");
  std::filesystem::rename(data.Path() / "points.pvn", data.Path() / "points.txt");
  const struct {
    std::string path, message;
  } cases[] = {
      {(data.Path() / "picture.png").string(),
       "\"" + (data.Path() / "picture.png").string() +
           "\" was not opened: only a Pelvanor project (.pvn or .pvnz) is opened at start-up."},
      {(data.Path() / "points.txt").string(),
       "\"" + (data.Path() / "points.txt").string() +
           "\" was not opened: only a Pelvanor project (.pvn or .pvnz) is opened at start-up."},
      {(data.Path() / "gone.pvn").string(), "\"" + (data.Path() / "gone.pvn").string() + "\" does not exist."},
      {(data.Path() / "gone.txt").string(), "\"" + (data.Path() / "gone.txt").string() + "\" does not exist."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    messages.clear();
    Make(QString::fromStdString(c.path));
    form->Timer1Timer();
    EXPECT_EQ(messages, std::vector<std::string>{c.message});
    EXPECT_EQ(form->windowTitle(), "Pelvanor");
    form.reset();
    TerminateProcessesByExecutable(folder.File("pelvanor64"), 3, 500);
    std::filesystem::remove(folder.Path() / "pelvanor64");
  }
}

// A project named on the command line opens as "Open file" opens it, zipped or not, whatever its
// name: the caption names it and only a ".pvn" name enters the recent list.
TEST_F(ProjectFilesTest, CommandLineOpensAProjectZippedOrNot) {
  const struct {
    const char* name;
    bool zipped;
    int recent;
  } cases[] = {{"start.pvnz", true, 0}, {"start.pvn", false, 1}, {"zipped.pvn", true, 1}, {"zipped.bak", true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteProjectAs(c.name, 35, c.zipped);
    Make(QString::fromStdString(path));
    const auto recentBefore = form->Recent1->actions().size();
    // The timer fires once, a second after the window's creation.
    const QString caption = QString("Pelvanor - [") + c.name + "]";
    ASSERT_TRUE(SpinUntil([&] { return form->windowTitle() == caption; }, 15000)) << form->windowTitle().toStdString();
    EXPECT_EQ(files->Extras.UtmZone, 35);
    EXPECT_EQ(form->Recent1->actions().size(), recentBefore + c.recent);
    form.reset();
    project = {};  // the next start has no project yet
    TerminateProcessesByExecutable(folder.File("pelvanor64"), 3, 500);
    std::filesystem::remove(folder.Path() / "pelvanor64");
  }
}

// A later start given a file (a file manager's double-click while the program runs) hands it over:
// the window comes to the front and opens it as the command line does, its save question first,
// once no dialog holds the window; the file open now is not opened again.
TEST_F(ProjectFilesTest, ALaterStartsFileOpensAsTheCommandLineOpensIt) {
  TempFolder runtime;
  const std::string runtimeBefore = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
  ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
  Make();
  SingleInstanceGuard first("pelvanor-test");
  ASSERT_TRUE(first.TryBecomeFirst());
  int activations = 0;
  QObject::connect(&first, &SingleInstanceGuard::ActivateRequested, [&] { ++activations; });
  QObject::connect(&first, &SingleInstanceGuard::OpenRequested, files, &TpvProjectFiles::OpenHandedFile);
  first.TakeRequests();
  const auto startWith = [&](const std::string& path) {
    activations = 0;
    SingleInstanceGuard later("pelvanor-test");
    EXPECT_FALSE(later.TryBecomeFirst(QString::fromStdString(path)));
    EXPECT_TRUE(SpinUntil([&] { return activations == 1; }));
  };
  std::vector<SaveAnswer> answers;
  files->AskSaveChanges = [&] {
    if (answers.empty()) {
      ADD_FAILURE() << "asked unexpectedly";
      return SaveAnswer::kCancel;
    }
    const SaveAnswer answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  };
  const std::string current = WriteProject("current.pvn", 33), other = WriteProject("other survey.pvn", 35);
  ASSERT_TRUE(files->OpenDataFile(QString::fromStdString(current)));
  project.Exchange.HasCalculatedData = true;  // a forward run since the open

  startWith(current);  // "Edit file" of the project: the desktop's program for it is this one
  EXPECT_EQ(form->windowTitle(), "Pelvanor - [current.pvn]");

  answers = {SaveAnswer::kCancel};
  startWith(other);
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(form->windowTitle(), "Pelvanor - [current.pvn]");

  QDialog dialog(form.get());  // a dialog holds the window: the file waits for it to close
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  answers = {SaveAnswer::kNo};
  startWith(other);
  EXPECT_EQ(answers.size(), 1u);
  dialog.close();
  EXPECT_TRUE(SpinUntil([&] { return form->windowTitle() == "Pelvanor - [other survey.pvn]"; }));
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(files->Extras.UtmZone, 35);

  std::ofstream(data.Path() / "picture.png") << "not a project";
  messages.clear();
  startWith((data.Path() / "picture.png").string());
  EXPECT_EQ(messages, std::vector<std::string>{"\"" + (data.Path() / "picture.png").string() +
                                               "\" was not opened: only a Pelvanor project (.pvn or .pvnz) is "
                                               "opened at start-up."});
  ::setenv("XDG_RUNTIME_DIR", runtimeBefore.c_str(), 1);
}

// "Edit file" hands the file to the desktop's helper; when no program could open it, it says so.
TEST_F(ProjectFilesTest, EditFileSaysWhenNoProgramCouldOpenTheFile) {
  Make();
  ASSERT_TRUE(files->OpenDataFile(QString::fromStdString(WriteProject("survey.pvn", 33))));
  for (int status : {0, 3}) {
    SCOPED_TRACE(status);
    FakeDesktopHelper helper(status);
    messages.clear();
    form->RequiredMenuItem("Editfile1")->trigger();
    ASSERT_TRUE(FakeDesktopHelper::WaitForEnd(*files));
    EXPECT_EQ(helper.Opened(), std::vector<std::string>{(data.Path() / "survey.pvn").string()});
    EXPECT_EQ(messages, status == 0 ? std::vector<std::string>{} : std::vector<std::string>{"File not found - text editor"});
  }
}

TEST_F(ProjectFilesTest, FieldModeButtonsFollowTheOpenedProject) {
  Make();
  auto modeShown = [&](const char* name) {
    for (QAction* item : form->ToolBar1->actions())
      if (form->ToolBar1->widgetForAction(item) == form->ToolButtons.at(name)) return item->isVisible();
    return false;
  };
  ProjectState p;
  p.Mesh.MeshNodesXY = {{{0, 0}}};
  p.Model.ParameterEnabled = {false, true};
  p.Model.ActiveParameter = 1;
  pelvanor::data::ProjectExtras extras;
  std::string error;
  const auto gravityOnly =
      pelvanor::data::SaveProjectFile(data.Path() / "g.pvn", {p.Data, p.Model, p.Mesh, extras}, false, false, error);
  ASSERT_TRUE(files->OpenDataFile(QString::fromStdString(gravityOnly.string())));
  EXPECT_TRUE(form->ToolButtons.at("SpeedButton7")->isChecked());
  EXPECT_FALSE(form->ToolButtons.at("SpeedButton5")->isChecked());
  EXPECT_FALSE(modeShown("SpeedButton5"));
  EXPECT_FALSE(modeShown("SpeedButton7"));

  ASSERT_TRUE(files->OpenDataFile(QString::fromStdString(WriteProject("both.pvn", 30))));
  EXPECT_TRUE(form->ToolButtons.at("SpeedButton5")->isChecked());
  EXPECT_TRUE(modeShown("SpeedButton5"));
  EXPECT_TRUE(modeShown("SpeedButton7"));
}

// The dialog that saves the work starts on "Project file" every time, after an export too.
TEST_F(ProjectFilesTest, TheSaveDialogStartsOnProjectFileEveryTime) {
  Make();
  project.Mesh.MeshNodesXY = {{{0, 0}}};
  std::vector<int> offered;
  int choose = 3;
  files->ChooseSaveFile = [&](int& filter, bool&, const QString&) {
    offered.push_back(filter);
    filter = choose;
    return QString::fromStdString((data.Path() / "saved.pvn").string());
  };
  files->Savefile1Click();  // "Observed"
  choose = 1;
  project.Exchange.HasCalculatedData = true;
  files->AskSaveChanges = [] { return SaveAnswer::kYes; };
  EXPECT_TRUE(files->AskSaveProject());
  choose = 4;
  files->Savefile1Click();
  files->Savefile1Click();
  EXPECT_EQ(offered, (std::vector<int>{1, 1, 1, 1}));
}

// The save dialog itself: "No" to the replace question brings it back with the name as typed (a
// ".pvnz" name not given the type's extension), the type and the "zipped" box as chosen; Cancel
// there leaves, and nothing is written.
TEST_F(ProjectFilesTest, TheSaveDialogComesBackAfterNoWithTheNameTyped) {
  Make();
  const struct {
    const char* row;
    const char* stands;  // the user's project beside the project opened
    int type;
    const char* typed;
    std::string asked;
  } cases[] = {
      {"a project typed with .pvnz beside the project of its name", "survey.pvn", 1, "survey.pvnz",
       "\"survey.pvn\" will be replaced by \"survey.pvnz\".\nDo you want to replace it?"},
      {"with calculated, zipped, beside the zipped project of its name", "survey.pvnz", 2, "survey",
       "\"survey.pvnz\" already exists.\nDo you want to replace it?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    for (const auto& entry : std::filesystem::directory_iterator(data.Path())) std::filesystem::remove(entry);
    ASSERT_TRUE(files->OpenDataFile(QString::fromStdString(WriteProject("start.pvn", 33))));
    WriteProject(c.stands, 31);
    const auto before = pelvanor::testing_support::FolderNames(data.Path());
    std::vector<std::string> asked;
    files->AskReplace.Ask = [&](const QString& text) {
      asked.push_back(text.toStdString());
      return false;
    };
    const QStringList types = {"Project file [*.pvn] (*.pvn)", "Project with calculated [*.pvn] (*.pvn)"};
    int dialogs = 0;
    QString shownName, shownType;
    bool shownZipped = false;
    QTimer windows;
    QObject::connect(&windows, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog || dialog->property("answered").toBool()) return;
      dialog->setProperty("answered", true);
      QCheckBox* zipped = nullptr;
      for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
        if (box->text() == "zipped") zipped = box;
      ASSERT_NE(zipped, nullptr);
      if (++dialogs > 1) {
        shownName = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        shownType = dialog->selectedNameFilter();
        shownZipped = zipped->isChecked();
        dialog->reject();
        return;
      }
      dialog->selectNameFilter(types[c.type - 1]);
      zipped->setChecked(true);
      // The dialog takes a name into its name field only while the field has no focus.
      if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
      dialog->selectFile(QString::fromStdString((data.Path() / c.typed).string()));
      static_cast<QDialog*>(dialog)->accept();
    });
    windows.start(10);
    EXPECT_EQ(files->Savefile1Click(), SaveOutcome::kCancelled);
    windows.stop();
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(asked, std::vector<std::string>{c.asked});
    EXPECT_EQ(shownName.toStdString(), c.typed);
    EXPECT_EQ(shownType, types[c.type - 1]);
    EXPECT_TRUE(shownZipped);
    EXPECT_EQ(pelvanor::testing_support::FolderNames(data.Path()), before);
  }
}

// What a save leaves beside a user's files, by save type, typed name, what stands beside it and
// the answer: the name written is the name typed with the type's extension appended (a project
// typed with ".pvnz" is saved zipped under that name), a file the save would replace that the
// dialog did not confirm is replaced only after Yes, "No" brings the dialog back with the name
// typed, and a zipped "Project file" replaces the project ".pvn" of its name (binary or zipped,
// whatever the case of its extension) and nothing else: no text data file, no file a link leads it
// to write, nothing for a project with the calculated values. A save through a link writes the
// file the link leads to: the question names that file, also for the link's own name confirmed in
// the dialog. A name that leads to a folder (the folder itself, or a link to one) is refused by
// name before any question, and the dialog comes back with the name typed, as after "No". After a
// project save the caption names the file that holds the project: the ".pvnz" of a zipped save,
// the file a link leads to. Every row checks every file afterwards with its bytes and every
// message, that what the caption, the recent list and the links to files name opens, and runs with
// the hidden "zipped" box both clear and ticked for the exports.
TEST_F(ProjectFilesTest, TheFileWrittenIsTheNameConfirmed) {
  Make();
  const std::string own = "the user's own file\n";
  enum Planted { kOwn, kUserProject, kUserZippedProject, kTextData, kFolder };
  // What a file holds afterwards: the bytes it held before, or what the save wrote (the work as
  // a project, plain or zipped, the same with the calculated values as data, or an export).
  enum Content { kAbsent, kAsBefore, kProject, kZipped, kCalculated, kZippedCalculated, kText };
  constexpr double kObserved = 1, kCalculatedValue = 7;
  struct Choice {
    int filter;
    bool zipped;
    const char* typed;   // empty: the dialog is cancelled
    bool again = false;  // the dialog came back after "No": it shows the name, type and box chosen before
  };
  const auto exists = [](const std::string& name) {
    return "\"" + name + "\" already exists.\nDo you want to replace it?";
  };
  const auto replacedBy = [](const std::string& plain, const std::string& zipped) {
    return "\"" + plain + "\" will be replaced by \"" + zipped + "\".\nDo you want to replace it?";
  };
  const auto leadsTo = [](const std::string& link, const std::string& file) {
    return "\"" + link + "\" leads to \"" + file + "\", which already exists.\nDo you want to replace it?";
  };
  const auto leadsToFolder = [](const std::string& link, const std::string& folder) {
    return "\"" + link + "\" leads to the folder \"" + folder + "\", not a file.\nChoose another name.";
  };
  const struct {
    const char* row;
    const char* opened;  // the project opened before (on the recent list)
    std::map<std::string, Planted> stands;     // the user's files beside it
    std::map<std::string, std::string> links;  // the user's links, and where they lead
    bool viaQuestion;  // "Save changes to project?" answered Yes, else "Save file"
    std::vector<Choice> dialog;
    bool replace;  // the answer to the replace question
    std::string asked;  // the replace question asked, or the refusal of the name said
    std::map<std::string, Content> after;  // what changed; every other file is as before
    std::string caption;
    std::vector<std::string> recent;
    bool saved;  // the work counts as saved
    std::size_t exportedSaid;  // how often "exported, not saved" was said, the only message expected
  } cases[] = {
      {"dotted name beside the file its dots would name", "start.pvn", {{"ham_2026.12.pvn", kOwn}}, {}, false,
       {{1, false, "ham_2026.12.15"}}, false, "", {{"ham_2026.12.15.pvn", kProject}}, "ham_2026.12.15.pvn",
       {"start.pvn"}, true, 0},
      {"bare name beside its file, Yes", "start.pvn", {{"victim.pvn", kOwn}}, {}, false, {{1, false, "victim"}}, true,
       exists("victim.pvn"), {{"victim.pvn", kProject}}, "victim.pvn", {"start.pvn"}, true, 0},
      {"bare name beside its file, No, then cancelled", "start.pvn", {{"victim.pvn", kOwn}}, {}, false,
       {{1, false, "victim"}, {1, false, "", true}}, false, exists("victim.pvn"), {}, "start.pvn", {"start.pvn"},
       false, 0},
      {"bare name beside its file, No, then another name", "start.pvn", {{"victim.pvn", kOwn}}, {}, false,
       {{1, false, "victim"}, {1, false, "victim2", true}}, false, exists("victim.pvn"),
       {{"victim2.pvn", kProject}}, "victim2.pvn", {"start.pvn"}, true, 0},
      {"an export named like a project, No, then cancelled", "start.pvn", {{"victim.pvn", kOwn}}, {}, false,
       {{3, false, "victim"}, {3, false, "", true}}, false, exists("victim.pvn"), {}, "start.pvn", {"start.pvn"},
       false, 0},
      {"an export with a dotted name", "start.pvn", {{"ham_2026.12.pvn", kOwn}}, {}, false,
       {{3, false, "ham_2026.12.15"}}, false, "", {{"ham_2026.12.15.pvn", kText}}, "start.pvn", {"start.pvn"},
       false, 0},
      {"calculated data beside the user's project, Yes", "start.pvn", {{"survey.pvn", kUserProject}}, {}, false,
       {{4, false, "survey"}}, true, exists("survey.pvn"), {{"survey.pvn", kText}}, "start.pvn", {"start.pvn"}, false,
       0},
      {"a node table beside the user's table, No, then cancelled", "start.pvn", {{"nodes.dat", kOwn}}, {}, false,
       {{5, false, "nodes"}, {5, false, "", true}}, false, exists("nodes.dat"), {}, "start.pvn", {"start.pvn"}, false,
       0},
      {"the section's table beside the user's table, Yes", "start.pvn", {{"plane.dat", kOwn}}, {}, false,
       {{6, false, "plane"}}, true, exists("plane.dat"), {{"plane.dat", kText}}, "start.pvn", {"start.pvn"}, false,
       0},
      {"the project opened, zipped, Yes", "survey.pvn", {}, {}, false, {{1, true, "survey.pvn"}}, true,
       replacedBy("survey.pvn", "survey.pvnz"), {{"survey.pvn", kAbsent}, {"survey.pvnz", kZipped}}, "survey.pvnz",
       {}, true, 0},
      {"the project opened, zipped, No, then cancelled", "survey.pvn", {}, {}, false,
       {{1, true, "survey.pvn"}, {1, true, "", true}}, false, replacedBy("survey.pvn", "survey.pvnz"), {},
       "survey.pvn", {"survey.pvn"}, false, 0},
      {"zipped, nothing of its name", "start.pvn", {}, {}, false, {{1, true, "survey"}}, false, "",
       {{"survey.pvnz", kZipped}}, "survey.pvnz", {"start.pvn"}, true, 0},
      {"zipped beside the user's project, Yes", "start.pvn", {{"survey.pvn", kUserProject}}, {}, false,
       {{1, true, "survey"}}, true, replacedBy("survey.pvn", "survey.pvnz"),
       {{"survey.pvn", kAbsent}, {"survey.pvnz", kZipped}}, "survey.pvnz", {"start.pvn"}, true, 0},
      {"zipped beside a text data file of its name", "start.pvn", {{"survey.pvn", kTextData}}, {}, false,
       {{1, true, "survey"}}, false, "", {{"survey.pvnz", kZipped}}, "survey.pvnz", {"start.pvn"}, true, 0},
      {"zipped beside a zipped project named .pvn, Yes", "start.pvn", {{"survey.pvn", kUserZippedProject}}, {},
       false, {{1, true, "survey"}}, true, replacedBy("survey.pvn", "survey.pvnz"),
       {{"survey.pvn", kAbsent}, {"survey.pvnz", kZipped}}, "survey.pvnz", {"start.pvn"}, true, 0},
      {"zipped through a link to the project of its name, Yes", "start.pvn", {{"survey.pvn", kUserProject}},
       {{"survey.pvnz", "survey.pvn"}}, false, {{1, true, "survey"}}, true, leadsTo("survey.pvnz", "survey.pvn"),
       {{"survey.pvn", kZipped}, {"survey.pvnz", kZipped}}, "survey.pvn", {"start.pvn"}, true, 0},
      {"zipped through a link to the project of its name, No, then cancelled", "start.pvn",
       {{"survey.pvn", kUserProject}}, {{"survey.pvnz", "survey.pvn"}}, false,
       {{1, true, "survey"}, {1, true, "", true}}, false, leadsTo("survey.pvnz", "survey.pvn"), {}, "start.pvn",
       {"start.pvn"}, false, 0},
      {"the link typed with .pvnz, to the project of its name, Yes", "start.pvn", {{"survey.pvn", kUserProject}},
       {{"survey.pvnz", "survey.pvn"}}, false, {{1, false, "survey.pvnz"}}, true, leadsTo("survey.pvnz", "survey.pvn"),
       {{"survey.pvn", kZipped}, {"survey.pvnz", kZipped}}, "survey.pvn", {"start.pvn"}, true, 0},
      {"the link typed with .pvnz, to the project of its name, No, then cancelled", "start.pvn",
       {{"survey.pvn", kUserProject}}, {{"survey.pvnz", "survey.pvn"}}, false,
       {{1, false, "survey.pvnz"}, {1, false, "", true}}, false, leadsTo("survey.pvnz", "survey.pvn"), {},
       "start.pvn", {"start.pvn"}, false, 0},
      {"the project opened, zipped through a link to it, Yes", "survey.pvn", {}, {{"survey.pvnz", "survey.pvn"}},
       false, {{1, true, "survey.pvn"}}, true, leadsTo("survey.pvnz", "survey.pvn"),
       {{"survey.pvn", kZipped}, {"survey.pvnz", kZipped}}, "survey.pvn", {"survey.pvn"}, true, 0},
      {"plain through a link to another project, Yes", "start.pvn", {{"real.pvn", kUserProject}},
       {{"l.pvn", "real.pvn"}}, false, {{1, false, "l"}}, true, leadsTo("l.pvn", "real.pvn"),
       {{"real.pvn", kProject}, {"l.pvn", kProject}}, "real.pvn", {"start.pvn"}, true, 0},
      {"zipped beside its project in capitals, typed so, Yes", "start.pvn", {{"Survey.PVN", kUserProject}}, {},
       false, {{1, true, "Survey.PVN"}}, true, replacedBy("Survey.PVN", "Survey.pvnz"),
       {{"Survey.PVN", kAbsent}, {"Survey.pvnz", kZipped}}, "Survey.pvnz", {"start.pvn"}, true, 0},
      {"zipped beside its project in capitals, No, then cancelled", "start.pvn", {{"Survey.PVN", kUserProject}}, {},
       false, {{1, true, "Survey"}, {1, true, "", true}}, false, replacedBy("Survey.PVN", "Survey.pvnz"), {},
       "start.pvn", {"start.pvn"}, false, 0},
      {"with calculated, zipped, nothing of its name", "start.pvn", {}, {}, false, {{2, true, "survey"}}, false, "",
       {{"survey.pvnz", kZippedCalculated}}, "start.pvn", {"start.pvn"}, false, 0},
      {"with calculated, zipped, beside the project opened", "exp.pvn", {}, {}, false, {{2, true, "exp.pvn"}}, false,
       "", {{"exp.pvnz", kZippedCalculated}}, "exp.pvn", {"exp.pvn"}, false, 0},
      {"with calculated, zipped, beside a text data file of its name", "start.pvn", {{"survey.pvn", kTextData}}, {},
       false, {{2, true, "survey"}}, false, "", {{"survey.pvnz", kZippedCalculated}}, "start.pvn", {"start.pvn"},
       false, 0},
      {"with calculated, zipped through a link to the project of its name, Yes", "start.pvn",
       {{"survey.pvn", kUserProject}}, {{"survey.pvnz", "survey.pvn"}}, false, {{2, true, "survey"}}, true,
       leadsTo("survey.pvnz", "survey.pvn"), {{"survey.pvn", kZippedCalculated}, {"survey.pvnz", kZippedCalculated}}, "start.pvn",
       {"start.pvn"}, false, 0},
      {"with calculated, zipped beside its project in capitals", "start.pvn", {{"Survey.PVN", kUserProject}}, {},
       false, {{2, true, "Survey.PVN"}}, false, "", {{"Survey.pvnz", kZippedCalculated}}, "start.pvn",
       {"start.pvn"}, false, 0},
      {"typed with .pvnz beside the project of its name, Yes", "start.pvn", {{"x.pvn", kUserProject}}, {}, false,
       {{1, false, "x.pvnz"}}, true, replacedBy("x.pvn", "x.pvnz"), {{"x.pvn", kAbsent}, {"x.pvnz", kZipped}},
       "x.pvnz", {"start.pvn"}, true, 0},
      {"typed with .pvnz over a file the dialog confirmed", "start.pvn", {{"x.pvnz", kOwn}}, {}, false,
       {{1, false, "x.pvnz"}}, false, "", {{"x.pvnz", kZipped}}, "x.pvnz", {"start.pvn"}, true, 0},
      {"with calculated, typed with .pvnz beside the project of its name", "start.pvn", {{"x.pvn", kUserProject}},
       {}, false, {{2, false, "x.pvnz"}}, false, "", {{"x.pvnz", kZippedCalculated}}, "start.pvn", {"start.pvn"},
       false, 0},
      {"export after Yes, then the project", "start.pvn", {}, {}, true, {{3, false, "table"}, {1, false, "kept"}},
       false, "", {{"table.pvn", kText}, {"kept.pvn", kProject}}, "kept.pvn", {"start.pvn"}, true, 1},
      {"export after Yes, then cancelled", "start.pvn", {}, {}, true, {{5, false, "nodes"}, {1, false, ""}}, false, "",
       {{"nodes.dat", kText}}, "start.pvn", {"start.pvn"}, false, 1},
      {"an export named in capitals beside its lower-case twin", "start.pvn", {{"table.pvn", kOwn}}, {}, false,
       {{3, false, "table.PVN"}}, false, "", {{"table.PVN", kText}}, "start.pvn", {"start.pvn"}, false, 0},
      {"a node table named in capitals beside its lower-case twin", "start.pvn", {{"nodes.dat", kOwn}}, {}, false,
       {{5, false, "nodes.DAT"}}, false, "", {{"nodes.DAT", kText}}, "start.pvn", {"start.pvn"}, false, 0},
      {"Yes, a bare name beside its file, No, then cancelled", "start.pvn", {{"victim.pvn", kOwn}}, {}, true,
       {{1, false, "victim"}, {1, false, "", true}}, false, exists("victim.pvn"), {}, "start.pvn", {"start.pvn"},
       false, 0},
      {"a link to a folder confirmed, then cancelled", "start.pvn", {{"data", kFolder}}, {{"data.pvn", "data"}},
       false, {{1, false, "data.pvn"}, {1, false, "", true}}, true, leadsToFolder("data.pvn", "data"), {},
       "start.pvn", {"start.pvn"}, false, 0},
      {"a bare name given a link to a folder, then another name", "start.pvn", {{"data", kFolder}},
       {{"data.pvn", "data"}}, false, {{1, false, "data"}, {1, false, "kept", true}}, true,
       leadsToFolder("data.pvn", "data"), {{"kept.pvn", kProject}}, "kept.pvn", {"start.pvn"}, true, 0},
      {"zipped through a link to a folder, then cancelled", "start.pvn", {{"data", kFolder}},
       {{"data.pvnz", "data"}}, false, {{1, true, "data"}, {1, true, "", true}}, true,
       leadsToFolder("data.pvnz", "data"), {}, "start.pvn", {"start.pvn"}, false, 0},
      {"a node table named as a folder, then cancelled", "start.pvn", {{"nodes.dat", kFolder}}, {}, false,
       {{5, false, "nodes"}, {5, false, "", true}}, true, "\"nodes.dat\" is a folder, not a file.\nChoose another name.",
       {}, "start.pvn", {"start.pvn"}, false, 0},
  };
  std::filesystem::path dir;  // the folder of a row's run
  int runs = 0;
  std::map<std::string, std::string> before;  // the bytes of every file before the save
  const auto contentOf = [&](const std::string& name) {
    const std::filesystem::path file = dir / name;
    if (!std::filesystem::exists(file)) return kAbsent;
    const std::string bytes = pelvanor::testing_support::FileText(file);
    if (before.contains(name) && before.at(name) == bytes) return kAsBefore;
    std::vector<double> records(bytes.size() / sizeof(double));
    if (!records.empty()) std::memcpy(records.data(), bytes.data(), records.size() * sizeof(double));
    ProjectState back;
    pelvanor::data::ProjectExtras extras;
    const pelvanor::data::ProjectRefs refs{back.Data, back.Model, back.Mesh, extras};
    std::string error;
    bool zipped = false;
    if (pelvanor::data::DecodeProject(records, refs, error) != pelvanor::data::ProjectReadResult::kRead) {
      pelvanor::data::ZippedRecords inflated(bytes, pelvanor::data::kMaxInflatedProjectBytes);
      const auto read = pelvanor::data::DecodeProject(inflated, bytes.size(), refs, error);
      if (read != pelvanor::data::ProjectReadResult::kRead) return kText;
      zipped = true;
    }
    const double value = back.Data.ObsPoints[1].at(0)[pelvanor::data::kSlotObserved];
    if (value == kObserved) return zipped ? kZipped : kProject;
    EXPECT_EQ(value, kCalculatedValue) << name;
    return zipped ? kZippedCalculated : kCalculated;
  };
  for (const auto& c : cases)
    for (const bool exportsTicked : {false, true}) {
      const bool exports = std::any_of(c.dialog.begin(), c.dialog.end(), [](const Choice& d) { return d.filter > 2; });
      if (exportsTicked && !exports) continue;
      SCOPED_TRACE(std::string(c.row) + (exportsTicked ? ", \"zipped\" ticked for the exports" : ""));
      // A folder of its own: the recent list offers none of the files of the rows before.
      for (const auto& entry : std::filesystem::directory_iterator(data.Path())) std::filesystem::remove_all(entry);
      const std::string run = "run" + std::to_string(++runs);
      dir = data.Path() / run;
      std::filesystem::create_directory(dir);
      for (const auto& [name, planted] : c.stands) {
        if (planted == kOwn) std::ofstream(dir / name, std::ios::binary) << own;
        if (planted == kUserProject) WriteProject(run + "/" + name, 31);
        if (planted == kUserZippedProject) WriteProjectAs(run + "/" + name, 31, true);
        if (planted == kTextData) WriteTextData(dir / name);
        if (planted == kFolder) std::filesystem::create_directory(dir / name);
      }
      for (const auto& [link, target] : c.links) std::filesystem::create_symlink(target, dir / link);
      ASSERT_TRUE(files->OpenDataFile(QString::fromStdString(WriteProject(run + "/" + c.opened, 33))));
      // The work to save: an observed value edited, and a calculated value of its own.
      project.Data.ObsPoints[1].front()[pelvanor::data::kSlotObserved] = kObserved;
      project.Data.ObsPoints[1].front()[pelvanor::data::kSlotCalculated] = kCalculatedValue;
      before.clear();
      for (const std::string& name : pelvanor::testing_support::FolderNames(dir))
        before[name] = pelvanor::testing_support::FileText(dir / name);
      std::size_t step = 0;
      QString lastTyped;
      int lastFilter = 0;
      bool lastZipped = false;
      files->ChooseSaveFile = [&](int& filter, bool& zipped, const QString& typed) {
        if (step >= c.dialog.size()) {
          ADD_FAILURE() << "the dialog came once more";
          return QString();
        }
        const Choice& choice = c.dialog[step++];
        if (choice.again) {
          EXPECT_EQ(typed, lastTyped);
          EXPECT_EQ(filter, lastFilter);
          EXPECT_EQ(zipped, lastZipped);
        } else {
          EXPECT_EQ(typed, QString());
          EXPECT_EQ(filter, 1);
        }
        filter = choice.filter;
        zipped = choice.filter > 2 ? exportsTicked : choice.zipped;
        lastTyped = *choice.typed ? QString::fromStdString((dir / choice.typed).string()) : QString();
        lastFilter = filter;
        lastZipped = zipped;
        return lastTyped;
      };
      std::string asked;
      files->AskReplace.Ask = [&](const QString& text) {
        EXPECT_EQ(asked, "") << "asked twice";
        asked = text.toStdString();
        return c.replace;
      };
      files->AskReplace.Refuse = [&](const QString& text) {
        EXPECT_EQ(asked, "") << "said twice";
        asked = text.toStdString();
      };
      files->AskSaveChanges = [] { return SaveAnswer::kYes; };
      messages.clear();
      if (c.viaQuestion) {
        EXPECT_EQ(files->AskSaveProject(), c.saved);
      } else {
        files->Savefile1Click();
      }
      EXPECT_EQ(step, c.dialog.size());
      EXPECT_EQ(asked, c.asked);
      std::vector<std::string> names;
      for (const auto& [name, bytes] : before)
        if (!c.after.contains(name)) names.push_back(name);
      for (const auto& [name, content] : c.after)
        if (content != kAbsent) names.push_back(name);
      std::sort(names.begin(), names.end());
      EXPECT_EQ(pelvanor::testing_support::FolderNames(dir), names);
      for (const std::string& name : names)
        EXPECT_EQ(contentOf(name), c.after.contains(name) ? c.after.at(name) : kAsBefore) << name;
      for (const auto& [link, target] : c.links)
        EXPECT_EQ(std::filesystem::read_symlink(dir / link), target) << link;
      EXPECT_EQ(form->windowTitle().toStdString(), "Pelvanor - [" + c.caption + "]");
      std::vector<std::string> recent;
      for (QAction* item : form->Recent1->actions())
        recent.push_back(std::filesystem::path(item->data().toString().toStdString()).filename().string());
      EXPECT_EQ(recent, c.recent);
      EXPECT_EQ(files->HasUnsavedWork(), !c.saved);
      EXPECT_EQ(messages, std::vector<std::string>(c.exportedSaid, "The project was exported, not saved. Choose "
                                                                   "\"Project file [*.pvn]\" to save the project."));
      // The file the caption names, every file the recent list offers and every link open as
      // projects: the caption and the list name the files that hold them.
      std::vector<std::string> opens = recent;
      opens.push_back(c.caption);
      for (const auto& [link, target] : c.links)
        if (!std::filesystem::is_directory(dir / link)) opens.push_back(link);
      for (const std::string& name : opens) {
        EXPECT_TRUE(files->OpenDataFile(QString::fromStdString((dir / name).string()))) << name;
        EXPECT_TRUE(files->OpenedAsProject) << name;
      }
    }
}

// After an open, status panel 6 shows the misfit of the project's active field.
TEST_F(ProjectFilesTest, OpeningShowsTheActiveFieldsMisfit) {
  Make();
  for (const int active : {0, 1}) {
    SCOPED_TRACE(active);
    ProjectState p;
    p.Mesh.MeshNodesXY = {{{0, 0}, {0, 10}}, {{10, 0}, {10, 10}}};
    p.Data.ObsPoints[1].push_back(pelvanor::data::NewObsPoint(5, 5));
    p.Model.ActiveParameter = active;
    pelvanor::data::ProjectExtras extras;
    extras.Window.HasObservedData = true;
    extras.Window.MisfitPercent = {12.25, 7.5};
    std::string error;
    const auto path =
        pelvanor::data::SaveProjectFile(data.Path() / "misfit.pvn", {p.Data, p.Model, p.Mesh, extras}, false, false, error);
    ASSERT_FALSE(path.empty()) << error;
    form->SetPanelText(6, "");
    ASSERT_TRUE(files->OpenDataFile(QString::fromStdString(path.string())));
    EXPECT_EQ(form->PanelText(6).toStdString(), active == 1 ? "7.5" : "12.2");
  }
}

// A project saved as "Project with calculated" holds the calculated values as its observations:
// reopened, the status bar shows the misfit those data give (0 for a field with calculated values,
// "*" for one without), not the misfit of the project it was saved from.
TEST_F(ProjectFilesTest, AProjectWithCalculatedReopensWithTheMisfitItsDataGive) {
  Make();
  for (const int active : {1, 0}) {
    SCOPED_TRACE(active);
    ASSERT_TRUE(files->OpenDataFile(QString::fromStdString(WriteProject("start.pvn", 33))));
    project.Model.ActiveParameter = active;
    project.Data.ObsPoints[0] = {pelvanor::data::NewObsPoint(1, 1)};
    project.Data.ObsPoints[0][0][pelvanor::data::kSlotCalculated] = pelvanor::MissingValue;
    for (auto& p : project.Data.ObsPoints[1]) p[pelvanor::data::kSlotObserved] = 1, p[pelvanor::data::kSlotCalculated] = 7;
    form->HasObservedData = true;
    project.Exchange.MisfitPercent = {12.25, 7.5};
    const QString name = QString::fromStdString((data.Path() / "synthetic.pvn").string());
    ASSERT_EQ(files->SaveAs(name, 2, false), SaveOutcome::kExported);
    form->SetPanelText(6, "");
    ASSERT_TRUE(files->OpenDataFile(name));
    EXPECT_EQ(form->PanelText(6).toStdString(), active == 1 ? "0.0" : "*");
  }
}

// A file is opened by what it holds, whatever its name: a zipped project named ".pvn" (which enters
// the recent list and opens from it), ".bak" or nothing, and a binary project named ".pvnz", through
// "Open file"; the caption names the file as it is named.
TEST_F(ProjectFilesTest, AProjectOpensWhateverItsName) {
  Make();
  const struct {
    const char* name;
    bool zipped;
    int recent;
  } cases[] = {{"zipped.pvn", true, 1}, {"zipped.bak", true, 0}, {"zipped", true, 0}, {"plain.pvnz", false, 0}};
  int zone = 20;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteProjectAs(c.name, ++zone, c.zipped);
    const int recentBefore = static_cast<int>(form->Recent1->actions().size());
    messages.clear();
    files->ChooseOpenFile = [&] { return QString::fromStdString(path); };
    form->MenuItem("Openfile1")->trigger();
    EXPECT_EQ(messages, std::vector<std::string>{});
    EXPECT_EQ(files->Extras.UtmZone, zone);
    EXPECT_TRUE(files->OpenedAsProject);
    EXPECT_EQ(form->windowTitle().toStdString(), std::string("Pelvanor - [") + c.name + "]");
    EXPECT_EQ(form->Recent1->actions().size(), recentBefore + c.recent);
  }
  // The zipped ".pvn" on the recent list opens from it.
  ASSERT_EQ(form->Recent1->actions().size(), 1);
  form->Recent1->actions().front()->trigger();
  EXPECT_EQ(files->Extras.UtmZone, 21);
  EXPECT_EQ(form->windowTitle().toStdString(), "Pelvanor - [zipped.pvn]");
}

// A save and a reopen through the program keep the 3D view: its own values in the view state,
// the cut indices and "Synchronous cut" in the model state, and the colour ranges beside them.
TEST_F(ProjectFilesTest, SavingAndReopeningKeepsThe3DView) {
  Make();
  TpvMainRun run(*form, project);
  auto binding = std::make_unique<TpvModelViewBinding>(*form, project, run, *files);
  ASSERT_TRUE(files->OpenDataFile(QString::fromStdString(WriteProject("start.pvn", 0))));
  pelvanor::View3DState& view = binding->View3D;
  view.View3DMode = 4;
  view.DefaultOpacity = 70;
  view.OpacityTable[1] = {{0, 10}, {1, 90}};
  view.SmoothColors = true;
  view.VolumeRender = true;
  view.CellSizeFraction = 0.8;
  view.IsosurfaceEnabled = {false, true, true};
  view.IsosurfacePercent = {10, 20, 30};
  view.IsosurfaceValues = {-1, 0.5, 1.5};
  view.IsosurfaceRange = {-2, 2};
  view.IsosurfaceSmoothness = 3;
  view.ShowCuttingPlane = false;
  view.ShowSurveyPoints = true;
  view.Camera.Rotation = 30;
  view.Camera.Elevation = 20;
  view.Camera.Zoom = 80;
  project.Model.CutPlaneIndex = {1, 2, 3};
  project.Model.SynchronousCut = false;
  project.Model.ColorRange = {pelvanor::complexM{-3, 4}, pelvanor::complexM{-0.5, 0.25}};
  const pelvanor::View3DState saved = view;
  const auto savedModel = project.Model;
  const QString name = QString::fromStdString((data.Path() / "view.pvn").string());
  ASSERT_EQ(files->SaveAs(name, 1, false), SaveOutcome::kSaved);

  // Another view and model in between, as after other work.
  view = pelvanor::View3DState{};
  pelvanor::Init3DView(view);
  project.Model = {};
  ASSERT_TRUE(files->OpenDataFile(name));
  EXPECT_EQ(view.View3DMode, 4);
  EXPECT_EQ(view.DefaultOpacity, 70);
  EXPECT_EQ(view.OpacityTable, saved.OpacityTable);
  EXPECT_TRUE(view.SmoothColors && view.VolumeRender && view.ShowSurveyPoints && !view.ShowCuttingPlane);
  EXPECT_DOUBLE_EQ(view.CellSizeFraction, 0.8);
  EXPECT_EQ(view.IsosurfaceEnabled, saved.IsosurfaceEnabled);
  EXPECT_EQ(view.IsosurfacePercent, saved.IsosurfacePercent);
  EXPECT_EQ(view.IsosurfaceValues, saved.IsosurfaceValues);
  EXPECT_EQ(view.IsosurfaceRange, saved.IsosurfaceRange);
  EXPECT_EQ(view.IsosurfaceSmoothness, 3);
  EXPECT_EQ(view.Camera.Rotation, 30);
  EXPECT_EQ(view.Camera.Elevation, 20);
  EXPECT_EQ(view.Camera.Zoom, 80);
  EXPECT_EQ(project.Model.CutPlaneIndex, savedModel.CutPlaneIndex);
  EXPECT_FALSE(project.Model.SynchronousCut);
  EXPECT_EQ(project.Model.ColorRange, savedModel.ColorRange);
  binding.reset();
}

}  // namespace

// "Save changes to project?" is asked whenever the project holds work not saved as a project, and
// only then: a hand edit of the model, data or boreholes counts; looking at the project in another
// way does not; a project save clears it, a save of the data table does not.
TEST_F(ProjectFilesTest, TheCloseQuestionFollowsUnsavedWork) {
  Make();
  form->show();
  int asked = 0;
  files->AskSaveChanges = [&] { ++asked; return SaveAnswer::kCancel; };
  const auto askedOnClose = [&] {
    const int before = asked;
    const bool closed = form->close();
    EXPECT_NE(closed, asked > before);  // Cancel keeps the window open
    if (closed) form->show();
    return asked > before;
  };
  EXPECT_FALSE(askedOnClose()) << "nothing loaded";
  ASSERT_TRUE(files->OpenDataFile(PELVANOR_SAMPLE_PROJECT));
  EXPECT_FALSE(askedOnClose()) << "just opened";
  auto& cells = project.Model.CellValues[project.Model.ActiveParameter == 1 ? 1 : 0];
  ASSERT_FALSE(cells.empty());
  const double painted = cells[0][0][0];
  cells[0][0][0] = painted + 1;
  EXPECT_TRUE(askedOnClose()) << "one cell painted";
  const QString saved = QString::fromStdString((data.Path() / "saved.pvn").string());
  ASSERT_EQ(files->SaveAs(saved, 1, false), SaveOutcome::kSaved);
  EXPECT_FALSE(askedOnClose()) << "saved";
  files->Extras.View3D.Zoom += 10;
  files->Extras.Window.DataViewKind = 1;
  EXPECT_FALSE(askedOnClose()) << "only looked at otherwise";
  files->Extras.CarotageList.emplace_back();
  EXPECT_TRUE(askedOnClose()) << "a borehole added";
  files->AskReplace.Ask = [](const QString&) { return true; };  // the zipped file replaces saved.pvn
  ASSERT_EQ(files->SaveAs(saved, 1, true), SaveOutcome::kSaved);
  EXPECT_FALSE(askedOnClose()) << "saved zipped";
  auto& points = project.Data.ObsPoints[project.Data.ObsPoints[1].empty() ? 0 : 1];
  ASSERT_FALSE(points.empty());
  points.front()[pelvanor::data::kSlotObserved] += 1;
  const QString table = QString::fromStdString((data.Path() / "observed.pvn").string());
  ASSERT_EQ(files->SaveAs(table, 3, false), SaveOutcome::kExported);
  EXPECT_TRUE(askedOnClose()) << "a data value edited, saved only as a table";
  ASSERT_TRUE(files->OpenDataFile(table));
  EXPECT_TRUE(askedOnClose()) << "text data read: an import is unsaved";
}

// The file dialogs start in the folder of the open project, wherever it was opened or saved.
TEST_F(ProjectFilesTest, FileDialogsStartInTheProjectsFolder) {
  Make();
  const std::string plain = WriteProject("survey.pvn", 33);
  ASSERT_TRUE(files->OpenDataFile(QString::fromStdString(plain)));
  EXPECT_EQ(pelvanor::FileDialogStartFolder().toStdString(), data.Path().string());
  TempFolder elsewhere;
  ASSERT_EQ(files->SaveAs(QString::fromStdString((elsewhere.Path() / "moved.pvn").string()), 1, false),
            SaveOutcome::kSaved);
  EXPECT_EQ(pelvanor::FileDialogStartFolder().toStdString(), elsewhere.Path().string());
}
