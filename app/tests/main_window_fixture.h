#pragma once
// A shown main window with its run and file commands over a program folder holding the fake
// engine, for the tests of the views bound to it (under Xvfb). AddViews creates the bindings
// under test, RemoveViews frees them before the window goes.

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

#include "../../platform/tests/temp_folder.h"
#include "app/ui/main_form.h"
#include "app/ui/main_run.h"
#include "app/ui/model_section_binding.h"
#include "app/ui/model_view_binding.h"
#include "app/ui/project_files.h"
#include "platform/process_scan.h"

class MainWindowFixture : public ::testing::Test {
protected:
  void SetUp() override {
    std::filesystem::copy_file(FAKE_ENGINE, folder.Path() / "pelvanor64");
    ::setenv("FAKE_ENGINE_MODE", "normal", 1);
    MainFormEnvironment env;
    env.ProgramFolder = QString::fromStdString(folder.Path().string());
    env.ProgramPath = QString::fromStdString(folder.File("Pelvanor"));
    env.ShowMessage = [](const QString&) {};
    form = std::make_unique<TpvMainForm>(env);
    run = std::make_unique<TpvMainRun>(*form, project);
    files = std::make_unique<TpvProjectFiles>(*form, project);
    files->ShowMessage = [](const QString&) {};
    AddViews();
    form->resize(1200, 800);
    form->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    RemoveViews();
    files.reset();
    run.reset();
    form.reset();
    TerminateProcessesByExecutable(folder.File("pelvanor64"), 3, 500);
  }
  virtual void AddViews() = 0;
  virtual void RemoveViews() = 0;
  // Writes text as the file name in the test's folder and returns its path.
  QString WriteFile(const std::string& name, const std::string& text) {
    std::ofstream(folder.File(name)) << text;
    return QString::fromStdString(folder.File(name));
  }

  TempFolder folder;
  ProjectState project;
  std::unique_ptr<TpvMainForm> form;
  std::unique_ptr<TpvMainRun> run;
  std::unique_ptr<TpvProjectFiles> files;
};

// The main window with the 3D view and the 2D model section bound to it and the sample project
// open. AddBindings creates the bindings under test over them, RemoveBindings frees them first.
class SampleSectionFixture : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    ASSERT_TRUE(files->OpenDataFile(PELVANOR_SAMPLE_PROJECT));
    QApplication::processEvents();
  }
  void AddViews() final {
    view = std::make_unique<TpvModelViewBinding>(*form, project, *run, *files);
    section = std::make_unique<TpvModelSectionBinding>(*form, project, *run, *files, *view);
    AddBindings();
  }
  void RemoveViews() final {
    RemoveBindings();
    section.reset();
    view.reset();
  }
  virtual void AddBindings() {}
  virtual void RemoveBindings() {}

  std::unique_ptr<TpvModelViewBinding> view;
  std::unique_ptr<TpvModelSectionBinding> section;
};
