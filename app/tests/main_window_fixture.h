#pragma once
// A shown main window with its run and file commands over a program folder holding the fake
// engine, for the tests of the views bound to it (under Xvfb). AddViews creates the bindings
// under test, RemoveViews frees them before the window goes.

#include <QApplication>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

#include "../../platform/tests/temp_folder.h"
#include "app/ui/main_form.h"
#include "app/ui/main_run.h"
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

  TempFolder folder;
  ProjectState project;
  std::unique_ptr<TpvMainForm> form;
  std::unique_ptr<TpvMainRun> run;
  std::unique_ptr<TpvProjectFiles> files;
};
