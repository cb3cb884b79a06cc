#pragma once
// Import/Export > "Draw to surfer" and "Draw to voxler": the slice export and the model export
// written into the program folder (view3d/surfer_slice_scripts.h, view3d/voxler_script.h), then
// the configured script runner (SurferPath, VoxlerPath) started on the script with the arguments
// "-x" and the script's path, as a separate process that is not waited for. There is no
// automation interface to the contouring program here: without its runner the user is told
// "Surfer not found !" and may pick one.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

#include "app/project_state.h"

class TpvMainForm;
class TpvModelSectionBinding;
class TpvModelViewBinding;
class Tsrffrm;

class TpvOutsidePrograms : public QObject {
  Q_OBJECT
public:
  // Wires the two menu items. All references must outlive this object. GUI thread only.
  TpvOutsidePrograms(TpvMainForm& form, ProjectState& project, TpvModelSectionBinding& section,
                     TpvModelViewBinding& view);

  // The slice dialog (owned by the form).
  Tsrffrm* srffrm;

  // Dialogs, messages and the process start; tests replace them. ChooseRunner shows the open
  // dialog of the filter text and returns the chosen file (empty: cancelled).
  std::function<int(Tsrffrm&)> ShowSliceDialog;
  std::function<QString(const QString& caption, const QString& filter)> ChooseRunner;
  std::function<void(const QString&)> ShowError;
  std::function<bool(const QString& program, const QStringList& arguments)> StartProgram;

  void Drawtosurfer1Click();
  void Drawtovoxler1Click();

  // The contouring program's runner on script: when SurferPath names no file, "Surfer not found !"
  // and the open dialog first; nothing is started when none is chosen.
  void RunSurferScript(const std::string& script);

  // Starts runner on script ("-x", script); a runner that does not start is reported in the
  // status bar.
  void StartRunner(const std::string& runner, const std::string& script);

private:
  // Whether runnerPath names a file, after asking for one with the open dialog (filter) when not;
  // a chosen file becomes runnerPath.
  bool LocateRunner(std::string& runnerPath, const QString& filter);

  TpvMainForm& form_;
  ProjectState& project_;
  TpvModelSectionBinding& section_;
  TpvModelViewBinding& view_;
};
