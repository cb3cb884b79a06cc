#pragma once
// The main window's environment over a temporary program folder holding the real engine, for the
// tests that run tasks end to end; messages are dropped.

#include <QString>
#include <filesystem>
#include <string>

#include "../../platform/tests/temp_folder.h"
#include "app/ui/main_form.h"

inline MainFormEnvironment EngineFolderEnvironment(const TempFolder& folder, const TempFolder& dataHome) {
  std::filesystem::copy_file(std::string(PELVANOR_BIN_DIR) + "/pelvanor64", folder.Path() / "pelvanor64");
  MainFormEnvironment env;
  env.ProgramFolder = QString::fromStdString(folder.Path().string());
  env.ProgramPath = QString::fromStdString(folder.File("Pelvanor"));
  env.UserDataHome = QString::fromStdString(dataHome.Path().string());
  env.ShowMessage = [](const QString&) {};
  return env;
}
