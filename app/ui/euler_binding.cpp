/*
 * Drives Euler deconvolution from a docked tool window that starts hidden. The constructor
 * connects the window's Calculate, threshold and visibility callbacks to the project and the 3D
 * view. It also adds steps to the open and reset hooks that empty the stored solutions. Calculate
 * reads the window's settings and works on a copy of the active field's points, computing a sensor
 * depth for each. It runs the deconvolution with the gauge showing progress and events pumped,
 * then stores the solutions and level in the project data. running_ stops a second run from
 * starting while events are processed.
 */
#include "app/ui/euler_binding.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QToolButton>

#include "app/ui/hook_chain.h"
#include "app/ui/main_form.h"
#include "app/ui/model_section_binding.h"
#include "app/ui/model_view_binding.h"
#include "app/ui/project_files.h"
#include "data/euler_deconvolution.h"
#include "data/obs_settings.h"
#include "data/smoothing_operator.h"
#include "data/ui/euler_form.h"
#include "platform/widgets/message_boxes.h"

namespace data = pelvanor::data;

TpvEulerBinding::TpvEulerBinding(TpvMainForm& form, ProjectState& project, TpvProjectFiles& files,
                                 TpvModelSectionBinding& section, TpvModelViewBinding& modelView)
    : form_(form), project_(project), modelView_(modelView) {
  // This is the default message box; tests replace it.
  ShowMessage = [this](const QString& text) {
    pelvanor::ShowPlainMessage(&form_, QMessageBox::Information, "Pelvanor", text);
  };
  abcToolWindow3 = new TEulerToolWindow(&form);
  form.addDockWidget(Qt::RightDockWidgetArea, abcToolWindow3);
  abcToolWindow3->hide();
  abcToolWindow3->Calculate = [this] { Calculate(); };
  // The threshold is passed on as text. The view is redrawn only when there are solutions to
  // filter.
  abcToolWindow3->ThresholdChanged = [this] {
    modelView_.EulerWindow.ErrorThresholdText = abcToolWindow3->Edit1->text().toStdString();
    if (!project_.Data.EulerSolutions.empty()) modelView_.Redraw();
  };
  abcToolWindow3->VisibilityChanged = [this](bool visible) {
    modelView_.EulerWindow.Visible = visible;
    modelView_.Redraw();
  };
  form.SetToolButtonHandler("abcToolbarButton8", abcToolWindow3, [this] { abcToolbarButton8Click(); });

  // Chain runs the AfterOpen steps already set first, then this one.
  files.AfterOpen = Chain<bool>(std::move(files.AfterOpen), std::function<void(bool)>([this](bool) { AfterOpen(); }));
  auto& hooks = section.Views.hooks;
  hooks.ResetViews = Chain<>(std::move(hooks.ResetViews), std::function<void()>([this] {
                               ClearSolutions();
                               // The QPointer is null once the window has been destroyed, so the
                               // hide is skipped then.
                               if (abcToolWindow3) abcToolWindow3->hide();
                             }));
}

// The form owns the window, which can outlive this object. The callbacks that capture this are
// cleared, and the toolbar button is disconnected from the window, so neither can reach a
// destroyed binding.
TpvEulerBinding::~TpvEulerBinding() {
  if (!abcToolWindow3) return;
  abcToolWindow3->Calculate = nullptr;
  abcToolWindow3->ThresholdChanged = nullptr;
  abcToolWindow3->VisibilityChanged = nullptr;
  QObject::disconnect(form_.ToolButton("abcToolbarButton8"), nullptr, abcToolWindow3, nullptr);
}

// Parameter 1 selects field 1; every other value selects field 0.
int TpvEulerBinding::ActiveField() const { return project_.Model.ActiveParameter == 1 ? 1 : 0; }

void TpvEulerBinding::ClearSolutions() {
  project_.Data.EulerSolutions.clear();
  project_.Data.EulerMaxLevel = 0;
}

void TpvEulerBinding::abcToolbarButton8Click() {
  if (form_.HasObservedData && abcToolWindow3) abcToolWindow3->show();
}

void TpvEulerBinding::AfterOpen() {
  ClearSolutions();
  // The default radius is twice the mean point spacing of the active field, for example 25 gives
  // 50.
  const double spacing = data::MeanPointSpacing(project_.Data.ObsPoints[static_cast<std::size_t>(ActiveField())]);
  if (abcToolWindow3) abcToolWindow3->SetRadius(2 * spacing);
}

void TpvEulerBinding::Calculate() {
  data::EulerSettings settings;
  std::string error;
  // If the window is missing or its settings are refused, the error text is shown and nothing
  // runs.
  if (!abcToolWindow3 || !abcToolWindow3->ReadSettings(settings, error)) {
    ShowMessage(QString::fromStdString(error));
    return;
  }
  // The progress callback calls processEvents, so "Calculate" can be clicked again during a run.
  // That nested call returns here.
  if (running_) return;
  const int field = ActiveField();
  // A copy: the window processes messages between the windows of the run.
  const data::tdata points = project_.Data.ObsPoints[static_cast<std::size_t>(field)];
  pelvanor::arofdoubleM obsSettings = project_.Data.ObsSettings;
  data::NormaliseObsSettings(obsSettings);
  pelvanor::arofdoubleM sensorDepths;
  sensorDepths.reserve(points.size());
  for (const data::obspoint& p : points) sensorDepths.push_back(data::SensorDepth(p, field, obsSettings));
  const auto& extent = modelView_.View3D.ModelExtent;
  // The difference between ModelExtent entries 5 and 4 is passed to the run as the depth extent.
  const double depthExtent = extent[5] - extent[4];

  data::EulerResult result;
  running_ = true;
  // The Calculate button stays disabled for the whole run.
  abcToolWindow3->SpeedButton22->setEnabled(false);
  form_.ProgressGauge->setValue(0);
  const bool done = data::RunEulerDeconvolution(
      points, sensorDepths, depthExtent, settings,
      [this](int percent) {
        form_.ProgressGauge->setValue(percent);
        QApplication::processEvents();
      },
      result, error);
  running_ = false;
  // The window may have been closed while events were processed, so the QPointer is checked again.
  if (abcToolWindow3) abcToolWindow3->SpeedButton22->setEnabled(true);
  form_.ProgressGauge->setValue(0);
  // The solutions and level are stored even when the run fails, before the error is shown.
  project_.Data.EulerSolutions = std::move(result.Solutions);
  project_.Data.EulerMaxLevel = result.MaxLevel;
  if (!done) {
    ShowMessage(QString::fromStdString(error));
    return;
  }
  if (!project_.Data.EulerSolutions.empty()) modelView_.Redraw();
}
