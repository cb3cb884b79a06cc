/*
 * Exports the model to Surfer and Voxler scripts and launches each program's scripter. For Surfer,
 * the slice dialog collects the grid size, the depths and two options; they become a
 * SurferSliceRequest that WriteSurferSliceExport turns into a script. For Voxler, the 3D view's
 * mode, rendering and isosurface settings, along with the mesh stations, go to WriteVoxlerExport.
 * Both paths then find the scripter through the path stored in form_.Settings, asking for a file
 * when that path is not a file and storing the choice, and start it detached. The dialog, the file
 * chooser, the error display and the process start are std::function members that can be replaced.
 */
#include "app/ui/outside_programs.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QSpinBox>
#include <QStatusBar>
#include <algorithm>
#include <filesystem>

#include "app/ui/main_form.h"
#include "app/ui/model_section_binding.h"
#include "app/ui/model_view_binding.h"
#include "app/ui/slice_settings_form.h"
#include "numerics/missing_value.h"
#include "platform/widgets/message_boxes.h"
#include "view3d/surfer_slice_scripts.h"
#include "view3d/voxler_script.h"
#include "platform/widgets/file_dialogs.h"

namespace {

// An empty path is false without touching the filesystem, and the error_code overload makes an
// unreadable path return false instead of throwing.
bool IsFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

TpvOutsidePrograms::TpvOutsidePrograms(TpvMainForm& form, ProjectState& project, TpvModelSectionBinding& section,
                                       TpvModelViewBinding& view)
    : QObject(&form), srffrm(new Tsrffrm(&form)), form_(form), project_(project), section_(section), view_(view) {
  ShowSliceDialog = [](Tsrffrm& dialog) { return dialog.exec(); };
  ChooseRunner = [this](const QString& caption, const QString& filter) {
    // "All files" is appended so a scripter whose name does not match the filter can still be
    // chosen.
    return pelvanor::ChooseOpenFileName(&form_, caption, filter + ";;All files (*)");
  };
  ShowError = [this](const QString& text) { pelvanor::ShowPlainMessage(&form_, QMessageBox::Critical, "Error", text); };
  StartProgram = [](const QString& program, const QStringList& arguments) {
    // The program runs independently of this one, and false means it could not be started.
    return QProcess::startDetached(program, arguments);
  };
  form_.SetHandler("Drawtosurfer1Click", [this] { Drawtosurfer1Click(); });
  form_.SetHandler("Drawtovoxler1Click", [this] { Drawtovoxler1Click(); });
}

void TpvOutsidePrograms::Drawtosurfer1Click() {
  srffrm->setWindowTitle("Set depths ");
  srffrm->ModelNodes = &project_.Model.ModelNodes;
  // The depth list is filled from SpinEdit3's current value before the dialog is shown.
  srffrm->FillSliceDepths(srffrm->SpinEdit3->value());
  // A cancelled dialog, or one without depths, writes nothing.
  if (ShowSliceDialog(*srffrm) != QDialog::Accepted || srffrm->SliceDepths.empty()) return;
  pelvanor::SurferSliceRequest request;
  request.NX = srffrm->SpinEdit1->value();
  request.NY = srffrm->SpinEdit2->value();
  request.Depths = srffrm->SliceDepths;
  request.Fence = srffrm->CheckBox1->isChecked();
  const bool fromSurface = srffrm->CheckBox2->isChecked();
  // The fence stacks its slices from the last placed upwards.
  if (fromSurface == request.Fence) std::reverse(request.Depths.begin(), request.Depths.end());
  // 0 means depths from the surface and 1 means elevations.
  request.ElevationFlag = fromSurface ? 0 : 1;
  const pelvanor::views2d::TGradPalette palette =
      section_.ActiveSection ? section_.ActiveSection->Model.Palette : pelvanor::views2d::TGradPalette();
  std::string script, error;
  if (!pelvanor::WriteSurferSliceExport(form_.Engine.ProgramFolder(), project_.Model, palette, request, script,
                                        error)) {
    ShowError(QString::fromStdString(error));
    return;
  }
  RunSurferScript(script);
}

void TpvOutsidePrograms::RunSurferScript(const std::string& script) {
  std::string& runner = form_.Settings.SurferPath;
  // The message does not end the call: LocateRunner then offers a file chooser for the scripter.
  if (!IsFile(runner)) ShowError("Surfer not found !");
  if (LocateRunner(runner, "Surfer scripter (Scripter.exe)")) StartRunner(runner, script);
}

void TpvOutsidePrograms::Drawtovoxler1Click() {
  // Without mesh nodes, nothing is written and no message is shown.
  if (project_.Mesh.MeshNodesXY.empty()) return;
  const pelvanor::View3DState& state = view_.View3D;
  pelvanor::VoxlerScriptInput input;
  input.Mode = state.View3DMode;
  input.VolumeRender = state.VolumeRender;
  input.IsosurfaceEnabled = state.IsosurfaceEnabled;
  input.IsosurfaceValues = state.IsosurfaceValues;
  pelvanor::aroffloat3dM stations;
  for (const auto& s : project_.Mesh.MeshStations)
    if (!pelvanor::IsMissing(s.z)) stations.push_back(pelvanor::float3d{s.x, s.y, s.z, 0.0, 0});
  // Stations are passed only when the view shows survey points and at least one station was kept;
  // otherwise the export gets nullptr.
  const bool withStations = state.ShowSurveyPoints && !stations.empty();
  std::string script, error;
  if (!pelvanor::WriteVoxlerExport(form_.Engine.ProgramFolder(), project_.Model, input,
                                   withStations ? &stations : nullptr, script, error)) {
    ShowError(QString::fromStdString(error));
    return;
  }
  std::string& runner = form_.Settings.VoxlerPath;
  if (LocateRunner(runner, "Voxler scripter (Scripter.exe)")) StartRunner(runner, script);
}

bool TpvOutsidePrograms::LocateRunner(std::string& runnerPath, const QString& filter) {
  if (IsFile(runnerPath)) return true;
  const QString chosen = ChooseRunner("Open", filter);
  // A cancelled chooser leaves the stored path as it was. Any chosen path is saved into the
  // settings, even one that is not a file, and is checked again before returning.
  if (!chosen.isEmpty()) runnerPath = chosen.toStdString();
  return IsFile(runnerPath);
}

void TpvOutsidePrograms::StartRunner(const std::string& runner, const std::string& script) {
  const QString program = QString::fromStdString(runner);
  // The scripter receives "-x" followed by the script string, and a failed start is reported only
  // in the status bar.
  if (!StartProgram(program, {"-x", QString::fromStdString(script)}))
    form_.StatusBar1->showMessage("Cannot start " + program);
}
