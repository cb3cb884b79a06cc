/*
 * Runs the equivalent layer, reduce-to-pole and XY-derivative commands on the project's observed
 * data. The constructor connects two menu handlers and the run's derivative callback, and adds
 * steps to the open and "Return to original data" hooks. The equivalent layer puts the progress
 * and question callbacks on the shared iterative solver for one solve, then clears them. "Reduce
 * to pole" saves the field direction before the first reduction since the last open. Returning the
 * magnetic field to its original restores that direction. Both paths clear the magnetic
 * sensitivity cache.
 */
#include "app/ui/layer_commands.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>

#include "app/ui/data_commands.h"
#include "app/ui/hook_chain.h"
#include "app/ui/main_form.h"
#include "app/ui/main_run.h"
#include "app/ui/model_view_binding.h"
#include "app/ui/project_files.h"
#include "data/obs_settings.h"
#include "data/ui/equivalent_layer_form.h"
#include "data/xy_derivatives.h"
#include "platform/widgets/message_boxes.h"

namespace data = pelvanor::data;

namespace {

QString Text(const std::string& s) { return QString::fromStdString(s); }

// These are the ObsSettings slots of the field direction, saved and restored in the order
// inclination, declination, azimuth.
constexpr int kDirectionSlots[3] = {data::kObsInclination, data::kObsDeclination, data::kObsAzimuthY};

}  // namespace

TpvLayerCommands::TpvLayerCommands(TpvMainForm& form, ProjectState& project, TpvMainRun& run, TpvProjectFiles& files,
                                   TpvDataCommands& commands, TpvModelViewBinding& modelView)
    : form_(form), project_(project), run_(run), modelView_(modelView) {
  eqldia = new Teqldia(&form);
  // The typed text is written back however the dialog closes. Accepted maps to Ok, Teqldia::Auto
  // to Auto, and any other result to Cancel.
  AskDepth = [this](std::string& text) {
    eqldia->Edit1->setText(Text(text));
    const int result = eqldia->exec();
    text = eqldia->Edit1->text().toStdString();
    if (result == QDialog::Accepted) return data::DepthAnswer::Ok;
    return result == Teqldia::Auto ? data::DepthAnswer::Auto : data::DepthAnswer::Cancel;
  };
  // Yes and No map directly; any other answer, such as Escape, is Cancel.
  AskRetry = [this](const std::string& question) {
    QApplication::beep();
    const auto answer = pelvanor::AskPlainQuestion(&form_, "Pelvanor", Text(question),
                                                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes) return data::RetryAnswer::Yes;
    return answer == QMessageBox::No ? data::RetryAnswer::No : data::RetryAnswer::Cancel;
  };
  AskContinue = [this](const std::string& question) {
    return pelvanor::AskPlainQuestion(&form_, "Pelvanor", Text(question), QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
  };
  ShowMessage = [this](const QString& text) {
    pelvanor::ShowPlainMessage(&form_, QMessageBox::Information, "Pelvanor", text);
  };

  form.SetHandler("Reducetopole1Click", [this] { Reducetopole1Click(); });
  form.SetHandler("Reducetopole2Click", [this] { Reducetopole2Click(); });
  run.ComputeXYDerivatives = [this] { ComputeXYDerivatives(); };
  // An open forgets the saved direction, so a later return to the original cannot restore a
  // direction from the previous project.
  files.AfterOpen =
      Chain<bool>(std::move(files.AfterOpen), std::function<void(bool)>([this](bool) { directionBeforePole_.reset(); }));
  commands.AfterReturnToOriginal = Chain<int>(std::move(commands.AfterReturnToOriginal),
                                              std::function<void(int)>([this](int field) { AfterReturnToOriginal(field); }));
}

// The run keeps this callback, which captures this, so it is cleared here.
TpvLayerCommands::~TpvLayerCommands() { run_.ComputeXYDerivatives = nullptr; }

int TpvLayerCommands::ActiveField() const { return project_.Model.ActiveParameter == 1 ? 1 : 0; }

void TpvLayerCommands::ComputeXYDerivatives() {
  // The status text is set and events are processed so that it paints before the blocking
  // computation.
  form_.SetPanelText(7, "Derivation XY calculation ");
  QApplication::processEvents();
  std::string error;
  if (!data::ComputeXYDerivatives(project_.Data, ActiveField(), run_.Numerics.LDL, error)) {
    form_.SetPanelText(7, "");
    ShowMessage(Text(error));
    return;
  }
  form_.SetPanelText(7, "Derivation XY calculation complete");
}

void TpvLayerCommands::Reducetopole1Click() {
  // Without observed data or a mesh the command does nothing.
  if (!form_.HasObservedData || !run_.HasMesh()) return;
  if (ComputeEquivalentLayer()) QApplication::beep();
}

bool TpvLayerCommands::ComputeEquivalentLayer() {
  form_.SetPanelText(7, "Layer calculation, wait till calculation complete ");
  QApplication::processEvents();
  const int field = ActiveField();
  auto& solver = run_.Numerics.IterSolver;
  // The solver is shared, so these hooks are set only for this solve and cleared after it.
  solver.OnProgress = [this](int percent) {
    form_.ProgressGauge->setValue(percent);
    QApplication::processEvents();
  };
  solver.AskContinue = AskContinue;
  data::LayerDialogs dialogs;
  dialogs.AskDepth = AskDepth;
  dialogs.AskRetry = AskRetry;
  dialogs.ShowStatus = [this](const std::string& text) { form_.SetPanelText(6, Text(text)); };
  // The main window is disabled during the constrained solve, and the gauge is reset when it ends.
  dialogs.ConstrainedSolve = [this](bool running) {
    form_.setEnabled(!running);
    if (!running) form_.ProgressGauge->setValue(0);
  };
  data::LayerOutput output;
  std::string error;
  const bool made = data::SolveEquivalentLayer(data::EquivalentLayerInput(project_.Data, field), run_.Numerics, dialogs,
                                               output, error);
  solver.OnProgress = nullptr;
  solver.AskContinue = nullptr;
  form_.ProgressGauge->setValue(0);
  if (!made) {
    // An empty error means the user cancelled, so no message is shown.
    if (!error.empty()) ShowMessage(Text(error));
    return false;
  }
  data::StoreEquivalentLayer(project_.Data, field, output);
  form_.SetPanelText(7, "Layer calculation complete");
  return true;
}

void TpvLayerCommands::Reducetopole2Click() {
  std::array<double, 3> direction{};
  // The settings are normalised before the direction slots are read.
  data::NormaliseObsSettings(project_.Data.ObsSettings);
  for (int k = 0; k < 3; ++k) direction[k] = project_.Data.ObsSettings[kDirectionSlots[k]];
  std::string error;
  if (!data::ReduceToPole(project_.Data, error)) {
    ShowMessage(Text(error));
    return;
  }
  // Only the first reduction since the last open saves the direction, so repeated reductions keep
  // the one from before reduction.
  if (!directionBeforePole_) directionBeforePole_ = direction;
  // The reduction changes the magnetic data, so its cached sensitivities are cleared.
  project_.Exchange.SensitivityCache[data::kMagneticField].clear();
  if (run_.ShowData) run_.ShowData();
  modelView_.Redraw();
}

void TpvLayerCommands::AfterReturnToOriginal(int field) {
  // Only the magnetic field with a saved direction is restored; other fields are left as they are.
  if (field != data::kMagneticField || !directionBeforePole_) return;
  data::NormaliseObsSettings(project_.Data.ObsSettings);
  for (int k = 0; k < 3; ++k) project_.Data.ObsSettings[kDirectionSlots[k]] = (*directionBeforePole_)[k];
  directionBeforePole_.reset();
  project_.Exchange.SensitivityCache[data::kMagneticField].clear();
}
