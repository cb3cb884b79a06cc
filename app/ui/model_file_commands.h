#pragma once
// The main window's model import and export commands (Import/Export menu): "Build-in mod3d" (a
// ".mod3d" file into the mesh, as a new mesh and model, or an XYZV point table), "Export mod3d",
// "Build-in mod2d's" (".mod2d" sections interpolated into the active parameter) and "Export
// mod2d". The file layouts are model/mod3d_file.h, model/mod2d_file.h and
// view3d/imported_model_files.h. GUI thread only.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

#include "app/project_state.h"
#include "model/mod2d_file.h"
#include "model/mod3d_file.h"

class TpvMainForm;
class TpvModelSectionBinding;
class TpvProjectFiles;

class TpvModelFileCommands : public QObject {
  Q_OBJECT
public:
  // The kinds of "Build-in mod3d", by the filter chosen in its dialog.
  enum class Mod3dKind { IntoMesh = 1, MeshAndModel = 2, XyzvPoints = 3 };

  // Wires the four menu items. form, project, files and section must outlive this object.
  TpvModelFileCommands(TpvMainForm& form, ProjectState& project, TpvProjectFiles& files,
                       TpvModelSectionBinding& section);

  // Dialogs and messages; tests replace them. Empty names: cancelled.
  std::function<std::pair<QString, Mod3dKind>()> ChooseMod3dImport;
  std::function<QStringList()> ChooseMod2dImports;
  std::function<QString(const QString& caption, const QString& filter)> ChooseSaveFile;
  pelvanor::model::AskYesNo AskYesNo;
  // Where a ".mod2d" section lies: the "Set line " + file name window; empty: as the file places it.
  pelvanor::model::PlaceLine PlaceLine;
  std::function<void(const QString&)> ShowMessage;
  // Fills the active parameter from scattered points (the model's interpolation by default).
  std::function<bool(pelvanor::model::ModelState&, const pelvanor::aroffloat3dM&, int)> InterpolatePoints;

  void Importmod3d1Click();
  void Exportmod3d1Click();
  void Importmod2d1Click();
  void Exportmod2d1Click();

private:
  // After new values: the colour ranges recomputed and the plane shown again without writing the
  // section back over them.
  void ShowNewValues();
  bool Failed(bool ok, const std::string& error);
  std::string ProgramFileName() const;

  TpvMainForm& form_;
  ProjectState& project_;
  TpvProjectFiles& files_;
  TpvModelSectionBinding& section_;
};
