#pragma once
// The main window over the real engine with the 3D view and the 2D section bound to it and the
// sample project open (10 lines of 21 stations, both fields, gravity active). AddBindings creates
// the bindings under test before the window is shown and the project opened; RemoveBindings frees
// them before the window goes.

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

#include "app/tests/engine_folder_environment.h"
#include "app/ui/main_form.h"
#include "app/ui/main_run.h"
#include "app/ui/model_section_binding.h"
#include "app/ui/model_view_binding.h"
#include "app/ui/project_files.h"
#include "platform/process_scan.h"

class SampleEngineWindowFixture : public ::testing::Test {
protected:
  void SetUp() override {
    form = std::make_unique<TpvMainForm>(EngineFolderEnvironment(folder, dataHome));
    run = std::make_unique<TpvMainRun>(*form, project);
    run->Confirm = [](const std::string&) { return false; };
    files = std::make_unique<TpvProjectFiles>(*form, project);
    files->ShowMessage = [](const QString&) {};
    view = std::make_unique<TpvModelViewBinding>(*form, project, *run, *files);
    section = std::make_unique<TpvModelSectionBinding>(*form, project, *run, *files, *view);
    AddBindings();
    form->resize(1200, 800);
    form->show();
    ASSERT_TRUE(files->OpenDataFile(PELVANOR_SAMPLE_PROJECT));
    QApplication::processEvents();
  }
  void TearDown() override {
    RemoveBindings();
    section.reset();
    view.reset();
    files.reset();
    run.reset();
    form.reset();
    TerminateProcessesByExecutable(folder.File("pelvanor64"), 3, 500);
  }
  virtual void AddBindings() = 0;
  virtual void RemoveBindings() = 0;

  TempFolder folder, dataHome;
  ProjectState project;
  std::unique_ptr<TpvMainForm> form;
  std::unique_ptr<TpvMainRun> run;
  std::unique_ptr<TpvProjectFiles> files;
  std::unique_ptr<TpvModelViewBinding> view;
  std::unique_ptr<TpvModelSectionBinding> section;
};
