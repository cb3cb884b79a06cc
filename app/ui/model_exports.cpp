/*
 * Binds the main window's two model export menu items to handlers that ask for a file name, build
 * the export from the project state and report a failed write in a message box. The constructor
 * fills the replaceable dialog callbacks with Qt dialog wrappers before it registers the handlers,
 * so each handler reaches the user only through those callbacks. The VTK export hands over the
 * whole model. The line export takes the current line of the active field from the project's
 * window lists and points into the project's observation data.
 */
#include "app/ui/model_exports.h"

#include <QFileDialog>
#include <QMessageBox>

#include "app/ui/main_form.h"
#include "app/ui/project_files.h"
#include "platform/widgets/message_boxes.h"
#include "view3d/line_export.h"
#include "view3d/vtk_export.h"
#include "platform/widgets/file_dialogs.h"

TpvModelExports::TpvModelExports(TpvMainForm& form, ProjectState& project, TpvProjectFiles& files)
    : QObject(&form), form_(form), project_(project), files_(files) {
  ChooseVtkFile = [this] { return pelvanor::ChooseSaveFileName(&form_, "Export to Paraview", "VTK files (*.VTK)"); };
  ChooseLineFile = [this] { return pelvanor::ChooseSaveFileName(&form_, "Export line to pv", "Orlitan files (*.pv)"); };
  AskSaveObserved = [this] {
    return pelvanor::AskPlainQuestion(&form_, "Confirm", "Would you like to save observed data?",
                                      QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  };
  ShowMessage = [this](const QString& text) {
    pelvanor::ShowPlainMessage(&form_, QMessageBox::Information, "Pelvanor", text);
  };
  form_.SetHandler("ExporttoParaview1Click", [this] { ExporttoParaview1Click(); });
  form_.SetHandler("Exportlinetopv1Click", [this] { Exportlinetopv1Click(); });
}

void TpvModelExports::ExporttoParaview1Click() {
  const QString name = ChooseVtkFile();
  if (name.isEmpty()) return;
  std::string error;
  if (!pelvanor::ExportModelVtk(name.toStdString(), project_.Model, error)) ShowMessage(QString::fromStdString(error));
}

void TpvModelExports::Exportlinetopv1Click() {
  if (project_.Mesh.MeshNodesXY.empty()) return;
  ExportLineToOrlitan();
}

void TpvModelExports::ExportLineToOrlitan() {
  // Any ActiveParameter other than 1, negative values included, selects field 0.
  const int field = project_.Model.ActiveParameter == 1 ? 1 : 0;
  const auto& window = files_.Extras.Window;
  const auto line = static_cast<std::size_t>(form_.CurrentLine);
  // The check runs before the dialog, so no file name is asked for when CurrentLine is negative or
  // past the field's list. For example, CurrentLine 3 with three line numbers stored returns here.
  // The negative test comes first because the size_t cast of a negative value would wrap to a huge
  // index.
  if (form_.CurrentLine < 0 || line >= window.LineNumbers[field].size()) return;
  const QString name = ChooseLineFile();
  if (name.isEmpty()) return;
  pelvanor::LineExport exported;
  exported.Field = field;
  exported.Points = &project_.Data.ObsPoints[field];
  exported.ObsSettings = &project_.Data.ObsSettings;
  exported.LineNumber = window.LineNumbers[field][line];
  // A line without a display name is named by its number.
  exported.LineName = line < window.LineNames[field].size() ? window.LineNames[field][line]
                                                             : std::to_string(exported.LineNumber);
  // The && short-circuits, so the question is asked only when the form has observed data;
  // otherwise Observed stays false.
  exported.Observed = form_.HasObservedData && AskSaveObserved();
  std::string error;
  // Only a failed write shows a message; a successful export stays silent.
  if (!pelvanor::WriteOrlitanLine(name.toStdString(), exported, error)) ShowMessage(QString::fromStdString(error));
}
