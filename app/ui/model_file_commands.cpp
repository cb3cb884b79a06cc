/*
 * Implements the model import and export menu commands. Each command opens a dialog through a
 * replaceable callback, then reads or writes model files through the model library. Imports that
 * yield scattered points instead of whole cell values go through InterpolatePoints into the active
 * parameter. ShowNewValues then recomputes the colour ranges and shows the plane again without
 * writing the section's older contents back. Failed shows an error only when a call returned false
 * with a non-empty text, so callers can tell a reported error from a quiet false result.
 */
#include "app/ui/model_file_commands.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "app/ui/line_placement_dialog.h"
#include "app/ui/main_form.h"
#include "app/ui/model_section_binding.h"
#include "app/ui/project_files.h"
#include "model/model_fills.h"
#include "model/section_handoff.h"
#include "platform/widgets/message_boxes.h"
#include "view3d/imported_model_files.h"
#include "platform/widgets/file_dialogs.h"

namespace model = pelvanor::model;

namespace {
// XYZV tables with no more points than this leave the model as it is.
constexpr std::size_t kFewestXyzvPoints = 5;
}  // namespace

TpvModelFileCommands::TpvModelFileCommands(TpvMainForm& form, ProjectState& project, TpvProjectFiles& files,
                                           TpvModelSectionBinding& section)
    : QObject(&form), form_(form), project_(project), files_(files), section_(section) {
  ChooseMod3dImport = [this] {
    const QStringList filters{"MOD3D model files (*.mod3d)", "MOD3D mesh&mod files (*.mod3d)", "XYZV model files (*)"};
    QString selected = filters[0];
    const QString name =
        pelvanor::ChooseOpenFileName(&form_, "Build-in mod3d", filters.join(";;"), &selected);
    // The kind is the chosen filter's index plus one, which matches the enum values: the first
    // filter gives IntoMesh (1) and the third gives XyzvPoints (3). The first two filters share a
    // pattern, so only their full texts tell them apart.
    return std::pair{name, static_cast<Mod3dKind>(filters.indexOf(selected) + 1)};
  };
  ChooseMod2dImports = [this] {
    return pelvanor::ChooseOpenFileNames(&form_, "Build-in mod2d's", "MOD2D files (*.mod2d)");
  };
  ChooseSaveFile = [this](const QString& caption, const QString& filter) {
    return pelvanor::ChooseSaveFileName(&form_, caption, filter);
  };
  AskYesNo = [this](const std::string& question) {
    return pelvanor::AskPlainQuestion(&form_, "Confirm", QString::fromStdString(question),
                                      QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  };
  ShowMessage = [this](const QString& text) {
    pelvanor::ShowPlainMessage(&form_, QMessageBox::Information, "Pelvanor", text);
  };
  PlaceLine = [this](const std::string& caption, const model::LinePlacement& offered) {
    return AskLinePlacement(&form_, caption, offered);
  };
  InterpolatePoints = model::InterpolatePointsToModel;
  form_.SetHandler("Importmod3d1Click", [this] { Importmod3d1Click(); });
  form_.SetHandler("Exportmod3d1Click", [this] { Exportmod3d1Click(); });
  form_.SetHandler("Importmod2d1Click", [this] { Importmod2d1Click(); });
  form_.SetHandler("Exportmod2d1Click", [this] { Exportmod2d1Click(); });
}

// Returns true only for a failure that carries an error text. A false result with an empty error
// is left to the caller, which treats it as a non-error outcome, such as falling back to
// interpolation or a cancelled placement.
bool TpvModelFileCommands::Failed(bool ok, const std::string& error) {
  if (!ok && !error.empty()) ShowMessage(QString::fromStdString(error));
  return !ok && !error.empty();
}

std::string TpvModelFileCommands::ProgramFileName() const {
  // Only the file name of the running program, without its directory, is handed to the exporters.
  return QFileInfo(form_.ProgramPath()).fileName().toStdString();
}

void TpvModelFileCommands::ShowNewValues() {
  auto& m = project_.Model;
  const int kind = m.SectionPlaneKind;
  // With the kind at -1, the plane now in the section is not written back over the freshly
  // imported values. The saved kind is still passed, so the same kind of plane is shown.
  m.SectionPlaneKind = -1;
  // The ranges are recomputed from the new values before the plane is drawn, so the redraw uses
  // them.
  model::CallHook(section_.Views.hooks.UpdateAutoColorRanges);
  model::ShowModelPlane(m, section_.Views, kind, m.SectionPlaneIndex);
  if (section_.ActiveSection) section_.ActiveSection->Redraw();
}

void TpvModelFileCommands::Importmod3d1Click() {
  const auto [name, kind] = ChooseMod3dImport();
  if (name.isEmpty()) return;
  const std::string file = name.toStdString();
  auto& m = project_.Model;
  std::string error;
  if (kind == Mod3dKind::MeshAndModel) {
    // ReplaceProject is given a callback, and the callback's return reports whether the import
    // succeeded.
    if (!form_.MayReplaceProject()) return;  // a new mesh and model replace the project's
    files_.ReplaceProject([&](const TpvProjectFiles::ProjectSnapshot&) {
      const bool imported = model::ImportMod3d(m, project_.Mesh, project_.MeshOptions, project_.Data.ObsSettings,
                                               section_.Views, file, error);
      Failed(imported, error);
      return imported;
    });
    return;
  }
  const int p = m.ActiveParameter;
  // The remaining two kinds fill the active parameter, so nothing happens when no parameter is
  // active.
  if (p < 0) return;
  pelvanor::aroffloat3dM points;
  if (kind == Mod3dKind::IntoMesh) {
    // A true result means the file's values went straight into the mesh. False with no error
    // leaves scattered points in points, which the next line interpolates.
    const bool taken = model::ImportMod3dIntoMesh(m, file, points, p, AskYesNo, error);
    if (Failed(taken, error)) return;
    if (!taken) InterpolatePoints(m, points, p);
  } else {
    if (Failed(pelvanor::ReadXyzvPoints(file, points, error), error)) return;
    // A table of five points or fewer is read but leaves the model unchanged, while ShowNewValues
    // still runs; six points or more are interpolated.
    if (points.size() > kFewestXyzvPoints) InterpolatePoints(m, points, p);
  }
  ShowNewValues();
}

void TpvModelFileCommands::Exportmod3d1Click() {
  const QString name = ChooseSaveFile("Export mod3d", "MOD3D files (*.mod3d)");
  if (name.isEmpty()) return;
  std::string error;
  Failed(model::ExportMod3d(project_.Model, project_.Mesh, name.toStdString(), ProgramFileName(), error), error);
}

void TpvModelFileCommands::Importmod2d1Click() {
  const QStringList names = ChooseMod2dImports();
  const int p = project_.Model.ActiveParameter;
  // The file dialog is shown before the parameter check, so with no active parameter the chosen
  // files are ignored.
  if (names.isEmpty() || p < 0) return;
  // Points from every chosen file collect in one table and are interpolated once after the loop. A
  // failure or cancel in any file stops the whole import, so files read before it are not
  // interpolated either.
  pelvanor::aroffloat3dM points;
  for (const QString& name : names) {
    std::string error;
    const bool read =
        model::ImportMod2d(project_.Model, project_.Mesh.NodeMesh3D, name.toStdString(), points, p, PlaceLine, error);
    if (Failed(read, error)) return;
    if (!read) return;  // the placement was cancelled
  }
  InterpolatePoints(project_.Model, points, p);
  ShowNewValues();
}

void TpvModelFileCommands::Exportmod2d1Click() {
  // Without a section widget there is no plane to write, so the command does nothing.
  if (!section_.Views.section) return;
  const QString name = ChooseSaveFile("Export mod2d", "MOD2D files (*.mod2d)");
  if (name.isEmpty()) return;
  std::string error;
  Failed(model::ExportMod2d(project_.Model, project_.Mesh, *section_.Views.section, name.toStdString(),
                            ProgramFileName(), error),
         error);
}
