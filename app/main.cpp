// The program `Pelvanor`: start-up checks, single instance, the main window and its message loop.
#include "app/project_binding.h"
#include "app/ui/background_binding.h"
#include "app/ui/borehole_binding.h"
#include "app/ui/data_views_binding.h"
#include "app/ui/data_commands.h"
#include "app/ui/euler_binding.h"
#include "app/ui/layer_commands.h"
#include "app/ui/imported_model_windows.h"
#include "app/ui/main_form.h"
#include "app/ui/main_run.h"
#include "app/ui/main_wiring.h"
#include "app/ui/mesh_windows.h"
#include "app/ui/main_web.h"
#include "app/ui/model_dialogs_binding.h"
#include "app/ui/model_exports.h"
#include "app/ui/model_file_commands.h"
#include "app/ui/outside_programs.h"
#include "app/ui/model_section_binding.h"
#include "app/ui/model_buffer_binding.h"
#include "app/ui/model_view_binding.h"
#include "app/ui/options3d_binding.h"
#include "app/ui/picture_commands.h"
#include "app/ui/project_files.h"
#include "app/ui/small_windows.h"
#include "app/ui/survey_lines_binding.h"
#include "app/ui/termination_signals.h"
#include "app/startup_messages.h"
#include "chartext/ui/chart_mouse_extension.h"
#include "platform/file_association.h"
#include "platform/process_scan.h"
#include "platform/single_instance.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <clocale>
#include <string>
#include <vector>

namespace {

void ShowMessage(const QString& text) { QMessageBox::information(nullptr, "Pelvanor", text); }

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

  // GuardSingleInstance: a second start brings the first window to the front and ends.
  SingleInstanceGuard guard("pelvanor");
  if (!guard.TryBecomeFirst()) return 0;
  const QString programFolder = QFileInfo(programPath).canonicalPath();
  // Engines left over from an earlier run of this program folder (same user, same engine file).
  TerminateProcessesByExecutable(QDir(programFolder).filePath(EngineFileName).toStdString(), 3, 1000);

  MainFormEnvironment environment;
  environment.ProgramFolder = programFolder;
  environment.ProgramPath = programPath;
  environment.UserDataHome = QString::fromStdString(UserDataHome());
  std::vector<std::string> arguments(argv + 1, argv + argc);
  environment.CommandLineProject = QString::fromLocal8Bit(CommandLinePath(arguments).c_str());
  environment.ShowMessage = ShowMessage;
  TpvMainForm form(environment);
  ProjectState project;
  TpvMainRun run(form, project);
  TpvProjectFiles files(form, project);
  TpvModelViewBinding modelView(form, project, run, files);
  TpvModelSectionBinding modelSection(form, project, run, files, modelView);
  TpvModelDialogsBinding modelDialogs(form, project, modelSection, modelView);
  TpvSmallWindows smallWindows(form, project, run, files, modelSection);
  TpvModelBufferBinding modelBuffer(form, project, modelSection);
  TpvBoreholeBinding boreholes(form, project, files, modelSection, modelView);
  // After the boreholes, so that an open has placed the logs before the data map marks them.
  TpvDataViewsBinding dataViews(form, project, run, files, modelSection, modelView);
  TpvBackgroundBinding backgrounds(form, project, files, modelSection, modelView);
  TpvModelExports exports(form, project, files);
  TpvMeshWindows meshWindows(form, project, run, files);
  meshWindows.AfterNewModel = [&modelView] { modelView.AfterOpen(false); };
  meshWindows.FitViews.Boreholes = &boreholes.CarotageList;
  meshWindows.FitViews.ClearIsosurfaces = [&modelView] {
    for (auto& polygons : modelView.View3D.IsosurfacePolygons) polygons.clear();
  };
  TpvSurveyLinesBinding surveyLines(form, project, files);
  TpvOutsidePrograms outsidePrograms(form, project, modelSection, modelView);
  TpvOptions3DBinding options3d(form, project, files, modelSection, modelView);
  TpvDataCommands dataCommands(form, project, run, files);
  TpvEulerBinding euler(form, project, files, modelSection, modelView);
  TpvLayerCommands layers(form, project, run, files, dataCommands, modelView);
  TpvPictureCommands pictures(form, project, modelView);
  TpvModelFileCommands modelFiles(form, project, modelSection);
  TpvImportedModels importedModels(form, modelSection);
  TpvMainWiring wiring({form, project, files, modelView, smallWindows, boreholes, dataViews, backgrounds, surveyLines,
                        outsidePrograms, dataCommands});
  TpvMainWeb web(form);
  web.CheckNewsAtStartup();  // the last step of the window's start-up
  QObject::connect(&guard, &SingleInstanceGuard::ActivateRequested, &form, &TpvMainForm::Activate);
  CloseOnTerminationSignals(&form);
  form.show();
  return application.exec();
}
