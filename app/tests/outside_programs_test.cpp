// Import/Export > "Draw to surfer" and "Draw to voxler" on the sample project, under Xvfb: the
// files in the program folder, the runner started with "-x" and the script, and the way through
// "Surfer not found !" and the open dialog when no runner is configured.
#include "app/ui/outside_programs.h"

#include <QApplication>
#include <QCheckBox>
#include <QSpinBox>
#include <QTableWidget>
#include <QProcess>
#include <QStatusBar>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

#include "app/ui/main_form.h"
#include "app/ui/model_section_binding.h"
#include "app/ui/model_view_binding.h"
#include "app/ui/slice_settings_form.h"
#include "main_window_fixture.h"

namespace {

namespace fs = std::filesystem;

// AddBindings builds TpvOutsidePrograms on the fixture's form, project, section and view, and
// RemoveBindings drops it. Every hook that would show a dialog or start a process is replaced, so
// the tests can read what was asked and started.
class OutsideProgramsTest : public SampleSectionFixture {
protected:
  void AddBindings() override {
    outside = std::make_unique<TpvOutsidePrograms>(*form, project, *section, *view);
  }
  void RemoveBindings() override { outside.reset(); }
  // Runs the base SetUp before the hooks below are set on outside, which must exist by then.
  void SetUp() override {
    SampleSectionFixture::SetUp();
    // Errors are collected rather than shown, so the exact texts can be compared.
    outside->ShowError = [this](const QString& text) { errors << text; };
    // Records the filter the runner dialog was given and answers with chosen. While chosen is
    // empty no runner is started, as the second test shows.
    outside->ChooseRunner = [this](const QString&, const QString& filter) {
      filters << filter;
      return chosen;
    };
    // Only records "program arguments" and reports success, so no process runs.
    outside->StartProgram = [this](const QString& program, const QStringList& arguments) {
      started << program + " " + arguments.join(" ");
      return true;
    };
    // Answers the slice dialog without a user by setting SpinEdit3 to 2 and pressing Button1.
    // Afterwards the grid holds two rows, which the first test expects.
    outside->ShowSliceDialog = [](Tsrffrm& dialog) {
      dialog.SpinEdit3->setValue(2);
      dialog.Button1Click();
      return dialog.result();
    };
  }
  // A shell script standing in for the runner: it writes its arguments, one a line, to args.txt
  // beside itself.
  std::string FakeRunner() {
    // Named after the file the runner dialog's filter asks for, although it is a shell script.
    const std::string path = folder.File("Scripter.exe");
    // Writes a .tmp file first and then renames it, so anyone polling for args.txt never reads a
    // half-written file.
    std::ofstream(path) << "#!/bin/sh\nout=\"$(dirname \"$0\")/args.txt\"\n"
                           "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n";
    // owner_all gives the owner read, write and execute, which is needed to start the script as a
    // program.
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }

  std::unique_ptr<TpvOutsidePrograms> outside;
  QStringList errors, filters, started;
  QString chosen;
};

TEST_F(OutsideProgramsTest, DrawToSurferWritesTheFenceAndStartsTheRunner) {
  ASSERT_TRUE(form->MenuItem("Drawtosurfer1")->isEnabled());
  form->Settings.SurferPath = FakeRunner();
  // Keeps the fixture's answer, so the wrapper can first show and capture the dialog and then
  // answer it the same way.
  const auto answer = outside->ShowSliceDialog;
  outside->ShowSliceDialog = [answer](Tsrffrm& dialog) {
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.AdvStringGrid1->rowCount(), 3);  // three slices inside the model's depth range
    dialog.grab().save(PELVANOR_GL_OUTPUT "/slice_dialog.png");
    dialog.hide();
    return answer(dialog);
  };
  form->MenuItem("Drawtosurfer1")->trigger();
  EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
  for (const char* name : {"cont.lvl", "box.dat", "data0.dat1", "data1.dat2", "tmp.bas"})
    EXPECT_TRUE(fs::exists(folder.Path() / name)) << name;
  // Exactly one start: the runner path, "-x", and the full path of tmp.bas.
  EXPECT_EQ(started, QStringList{QString::fromStdString(form->Settings.SurferPath + " -x " + folder.File("tmp.bas"))});
  EXPECT_EQ(outside->srffrm->AdvStringGrid1->rowCount(), 2);
}

TEST_F(OutsideProgramsTest, NoRunnerTellsAndAsksThenStartsTheChosenOne) {
  form->Settings.SurferPath = "";
  form->MenuItem("Drawtosurfer1")->trigger();
  EXPECT_EQ(errors, QStringList{"Surfer not found !"});
  EXPECT_EQ(filters, QStringList{"Surfer scripter (Scripter.exe)"});
  EXPECT_TRUE(started.isEmpty());
  EXPECT_TRUE(fs::exists(folder.Path() / "tmp.bas"));  // the files stay written

  chosen = QString::fromStdString(FakeRunner());
  form->MenuItem("Drawtosurfer1")->trigger();
  // The chosen runner is stored in the settings, which is why the next trigger asks nothing.
  EXPECT_EQ(form->Settings.SurferPath, chosen.toStdString());
  ASSERT_EQ(started.size(), 1);
  form->MenuItem("Drawtosurfer1")->trigger();  // now taken from the settings: no more questions
  // The second trigger still found the settings empty and reported it before asking; only the
  // third stayed silent.
  EXPECT_EQ(errors.size(), 2);
  EXPECT_EQ(started.size(), 2);
}

TEST_F(OutsideProgramsTest, DrawToVoxlerWritesTablesAndScript) {
  ASSERT_TRUE(form->MenuItem("Drawtovoxler1")->isEnabled());
  // With no Voxler runner set, the files are still written and the dialog is asked with the Voxler
  // filter. Unlike Surfer, nothing is reported, and since chosen is empty nothing starts.
  form->Settings.VoxlerPath = "";
  form->MenuItem("Drawtovoxler1")->trigger();
  EXPECT_TRUE(errors.isEmpty());
  EXPECT_EQ(filters, QStringList{"Voxler scripter (Scripter.exe)"});
  EXPECT_TRUE(started.isEmpty());
  for (const char* name : {"voxout.dat", "bla.dat", "voxout.bas"}) EXPECT_TRUE(fs::exists(folder.Path() / name)) << name;
  // survey.dat appears only once survey points are shown and a station exists, both of which are
  // set below.
  EXPECT_FALSE(fs::exists(folder.Path() / "survey.dat"));
  form->Settings.VoxlerPath = FakeRunner();
  view->View3D.ShowSurveyPoints = true;
  pelvanor::mesh::MeshStation station;
  station.x = 10;
  station.y = 20;
  station.z = 3;
  project.Mesh.MeshStations.push_back(station);
  form->MenuItem("Drawtovoxler1")->trigger();
  EXPECT_TRUE(fs::exists(folder.Path() / "survey.dat"));
  EXPECT_EQ(started, QStringList{QString::fromStdString(form->Settings.VoxlerPath + " -x " + folder.File("voxout.bas"))});
}

TEST_F(OutsideProgramsTest, RunnerGetsAPathWithBlankAndQuoteWhole) {
  // Starts a real detached process, so the way the arguments reach the runner is checked end to
  // end.
  outside->StartProgram = [](const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
  };
  // The folder name holds a blank and double quotes. The script need not exist, because only its
  // path is passed.
  const std::string script = (folder.Path() / "my \"model\" dir" / "tmp.bas").string();
  outside->StartRunner(FakeRunner(), script);
  const std::string args = folder.File("args.txt");
  // Waits up to 200 × 50 ms = 10 s for the detached runner. Because of the rename, the file is
  // complete once it exists.
  for (int i = 0; i < 200 && !fs::exists(args); ++i) QThread::msleep(50);
  std::ifstream in(args);
  std::string a, b, c;
  std::getline(in, a);
  std::getline(in, b);
  // The path arrives as one argument, unchanged, and no third argument follows.
  EXPECT_EQ(a, "-x");
  EXPECT_EQ(b, script);
  EXPECT_FALSE(std::getline(in, c));

  // A runner that doesn't exist is reported in the status bar with a message starting "Cannot
  // start ".
  outside->StartRunner(folder.File("missing runner"), script);
  EXPECT_TRUE(form->StatusBar1->currentMessage().startsWith("Cannot start "));
}

}  // namespace
