#pragma once
// Runs forward and inversion tasks from the main window: wires the task commands, the inversion
// menus, "Observation settings", "Program setup", "Extra layered term " and "Infinite nodes" into
// `TpvMainForm`, and takes the engine's results into the project state.

#include <QObject>
#include <functional>

#include "app/project_state.h"
#include "app/task_commands.h"
#include "numerics/numerics_state.h"

class QAction;
class QMenu;
class TFMsetup;
class TSetupForm;
class Thrzsm;
class Tinffrm;
class Trmsiter;
class TpvMainForm;

class TpvMainRun : public QObject {
  Q_OBJECT
public:
  // Wires form to project; both must outlive this object. GUI thread only.
  TpvMainRun(TpvMainForm& form, ProjectState& project);

  // Hooks of subsystems built later; each may stay empty.
  std::function<void()> ShowData;         // redraw the data views after new calculated values
  std::function<void()> ShowModel;        // redraw the model views after a new model
  // Outlines the cell groups in the section and the 3D view; called after the program setup
  // dialog rebuilt the groups while it is shown with its cell-grouping box checked.
  std::function<void()> DrawCellGroupOutlines;
  std::function<void()> ComputeXYDerivatives;
  // Rebuilds the node mesh after "Infinite nodes" was applied. Set to RebuildNodeMesh3D of this
  // object; the mesh constructor replaces it with one that also collects the mesh stations again.
  std::function<void()> RebuildNodeMesh;
  // Questions to the user ("Would you like to calculate XY derivatives", "Operation will remove all
  // heights,continue?"); Yes/No boxes when empty.
  std::function<bool(const std::string&)> Confirm;
  // Input boxes (caption, prompt, text in and out); true on OK. A QInputDialog when empty.
  std::function<bool(const QString& caption, const QString& prompt, QString& text)> InputQuery;
  // Error messages to the user (a conversion error of a typed text); a warning box when empty.
  std::function<void(const std::string&)> ShowError;

  // The main window's commands.
  void SpeedButton6Click();         // "Forward problem"
  void abcToolbarButton1Click();    // "Start inversion" / stop request
  void SpeedButton8MouseDown(Qt::MouseButton button);  // "Fast transform"
  void Observationsetup1Click();
  void Programsetup1Click();
  void Layeredterm1Click();
  void Infiniteborders1Click();
  // "Find from background density" of "Observation settings" (gravity field active only).
  void FindDcShift();
  // Reads "resp64.bin" of the program folder (the engine's update lines and "Forward problem").
  void ReadResultFile();
  // Recomputes the active field's misfit and shows it in status panel 6.
  void UpdateMisfit();
  // For a project that replaces the one open: an empty progress bar and no former task's status.
  void ClearTaskStatus();
  // Rebuilds the padded node mesh from the current XY mesh and the mesh settings with the
  // current infinity settings (RebuildNodeMesh3D of app/node_mesh_rebuild.h). On failure the
  // error goes to status panel 7 and the mesh stays as it was; returns whether it was rebuilt.
  bool RebuildNodeMesh3D();

  bool HasObservedData() const;
  bool HasMesh() const;
  TaskCommands& Commands() { return commands_; }
  // The numerics library's state of the program (LDL factor and solver pools).
  pelvanor::NumericsState Numerics;
  // The error of the last result read or task write (empty when none).
  const std::string& LastError() const { return lastError_; }

  TFMsetup* FMsetup;
  TSetupForm* SetupForm;
  Thrzsm* hrzsm;
  Tinffrm* inffrm;
  Trmsiter* rmsiter;  // "RMS vs iteration"
  QMenu* PopupMenu1;
  QAction* Probabilityinversion1;
  QAction* Compactprobabilityinversion1;

private:
  TaskCommandHooks CommandHooks();
  void WireMenus();
  void WireButtons();
  bool WriteTask(int mode, int method);
  bool Ask(const std::string& question);
  bool Input(const QString& caption, const QString& prompt, QString& text);
  void Warn(const std::string& message);
  void Check(const char* item, bool checked);
  void SyncChecks();

  TpvMainForm& form_;
  ProjectState& project_;
  TaskCommands commands_;
  std::string lastError_;
};
