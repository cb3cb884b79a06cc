// The program `Pelvanor`: start-up checks, single instance, the main window and its message loop.
#include "app/project_binding.h"
#include "app/ui/main_program.h"
#include "app/ui/termination_signals.h"
#include "app/startup_messages.h"
#include "chartext/ui/chart_mouse_extension.h"
#include "platform/file_association.h"
#include "platform/process_scan.h"
#include "platform/single_instance.h"
#include "platform/widgets/message_boxes.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <clocale>
#include <string>
#include <vector>

namespace {

void ShowMessage(const QString& text) {
  pelvanor::ShowPlainMessage(nullptr, QMessageBox::Information, "Pelvanor", text);
}

}  // namespace

int main(int argc, char** argv) {
  CatchTerminationSignals();
  QApplication application(argc, argv);
  // Qt takes the number formats of the user's locale; the program reads and writes numbers with ".".
  std::setlocale(LC_NUMERIC, "C");
  application.setApplicationName("Pelvanor");
  // Every chart gets the popup menus, editors, axis hint and measuring line.
  pelvanor::chartext::ui::InstallChartToolsForEveryChart();

  const QString programPath = QCoreApplication::applicationFilePath();
  if (!QFileInfo::exists(programPath)) {
    ShowMessage("Move software to another folder (c:\\pelvanor as example). Folders name should not contain unicode symbols.");
    return 1;
  }

  std::vector<std::string> arguments(argv + 1, argv + argc);
  const QString commandLineProject = QString::fromLocal8Bit(CommandLinePath(arguments).c_str());
  // GuardSingleInstance: a second start brings the first window to the front, hands it the file it
  // was given, and ends.
  SingleInstanceGuard guard("pelvanor");
  if (!guard.TryBecomeFirst(commandLineProject)) return 0;
  const QString programFolder = QFileInfo(programPath).canonicalPath();
  // Engines left over from an earlier run of this program folder (same user, same engine file).
  TerminateProcessesByExecutable(QDir(programFolder).filePath(EngineFileName).toStdString(), 3, 1000);

  MainFormEnvironment environment;
  environment.ProgramFolder = programFolder;
  environment.ProgramPath = programPath;
  environment.UserDataHome = QString::fromStdString(UserDataHome());
  environment.CommandLineProject = commandLineProject;
  environment.ShowMessage = ShowMessage;
  TpvMainProgram program(environment);
  TpvMainForm& form = program.form;
  program.web.CheckNewsAtStartup();  // the last step of the window's start-up
  QObject::connect(&guard, &SingleInstanceGuard::ActivateRequested, &form, &TpvMainForm::Activate);
  QObject::connect(&guard, &SingleInstanceGuard::OpenRequested, &program.files, &TpvProjectFiles::OpenHandedFile);
  guard.TakeRequests();
  CloseOnTerminationSignals(&form);
  form.show();
  return application.exec();
}
