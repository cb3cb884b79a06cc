#pragma once
// The main window's model exports of the Import/Export menu: "Export to Paraview" (the VTK grid of
// the active parameter) and "Export line to pv" (the current survey line for the 2D program). The
// files themselves are view3d/vtk_export.h and view3d/line_export.h.

#include <QObject>
#include <QString>
#include <functional>

#include "app/project_state.h"

class TpvMainForm;
class TpvProjectFiles;

class TpvModelExports : public QObject {
  Q_OBJECT
public:
  // Wires the two menu items of form. form, project and files (its line lists) must outlive this
  // object. GUI thread only.
  TpvModelExports(TpvMainForm& form, ProjectState& project, TpvProjectFiles& files);

  // Dialogs and messages; tests replace them. The choosers return the chosen file name (empty:
  // cancelled); AskSaveObserved answers "Would you like to save observed data?" (true = Yes).
  std::function<QString()> ChooseVtkFile;
  std::function<QString()> ChooseLineFile;
  std::function<bool()> AskSaveObserved;
  std::function<void(const QString&)> ShowMessage;

  // "Export to Paraview": the save dialog, then the VTK file (extension ".vtk").
  void ExporttoParaview1Click();
  // "Export line to pv": nothing without a mesh; otherwise ExportLineToOrlitan.
  void Exportlinetopv1Click();
  // The current line (CurrentLine) of the active field: the save dialog, then observed or
  // calculated values (asked only when observed data exist), written with extension ".pv".
  // Nothing when the field has no line.
  void ExportLineToOrlitan();

private:
  TpvMainForm& form_;
  ProjectState& project_;
  TpvProjectFiles& files_;
};
