/*
 * Connects the main window's task buttons, inversion menus and setup dialogs to a TaskCommands
 * object that writes task files, runs the engine and reads its results back into the project
 * state. The constructor creates the dialogs, gives the setup form a context of lambdas over the
 * project, routes form hooks to this object, and then wires buttons and menus. TaskCommands
 * reaches the window only through the hooks built in CommandHooks. When set, the optional function
 * members (Confirm, InputQuery, ShowError, ShowData, ShowModel) replace a default dialog or
 * redraw, and every menu handler ends with SyncChecks so the check marks follow the settings.
 */
#include "app/ui/main_run.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QThread>
#include <QToolButton>

#include "app/node_mesh_rebuild.h"
#include "app/program_setup.h"
#include "app/result_reader.h"
#include "app/ui/infinite_nodes_form.h"
#include "app/ui/layered_term_form.h"
#include "app/ui/main_form.h"
#include "app/ui/observation_settings_form.h"
#include "app/ui/rms_window.h"
#include "app/ui/setup_form.h"
#include "exchange/task_file.h"
#include "numerics/number_field.h"
#include "numerics/number_text.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/refused_apply.h"

namespace {

// Converts through QString::fromStdString, which reads the bytes as UTF-8.
QString Text(const std::string& s) { return QString::fromStdString(s); }

// Forwards mouse presses of the "Fast transform" button with their button.
class MousePressFilter : public QObject {
public:
  MousePressFilter(QObject* parent, std::function<void(Qt::MouseButton)> onPress)
      : QObject(parent), onPress_(std::move(onPress)) {}
  // Consumes every mouse press on the watched object, so the button's own click handling never
  // sees it, and lets all other events through. The pressed button goes to the callback, which
  // lets left and right presses do different things.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonPress) return false;
    onPress_(static_cast<QMouseEvent*>(event)->button());
    return true;
  }

private:
  std::function<void(Qt::MouseButton)> onPress_;
};

}  // namespace

TpvMainRun::TpvMainRun(TpvMainForm& form, ProjectState& project)
    : QObject(&form),
      form_(form),
      project_(project),
      commands_(form.Engine.ProgramFolder(), project.Exchange, CommandHooks()) {
  FMsetup = new TFMsetup(&form);
  FMsetup->Confirm = [this](const std::string& q) { return Ask(q); };
  FMsetup->FindDcShift = [this] { FindDcShift(); };
  hrzsm = new Thrzsm(&form);
  inffrm = new Tinffrm(&form);
  rmsiter = new Trmsiter(&form);
  TSetupForm::Context setup;
  setup.Settings = &project_.Inversion;
  setup.LayerGrouping = &project_.Model.LayerGrouping;
  // ActiveParameter 1 selects field 1, and any other value maps to field 0; the same mapping
  // recurs wherever f is computed below.
  setup.ActiveField = [this] { return project_.Model.ActiveParameter == 1 ? 1 : 0; };
  setup.BothParametersEnabled = [this] {
    return project_.Model.ParameterEnabled[0] && project_.Model.ParameterEnabled[1];
  };
  setup.HasObservedData = [this] { return HasObservedData(); };
  setup.LayerCount = [this] { return ModelLayerCount(project_); };
  // When the start model comes from the other field and both fields are enabled, groups are built
  // on the other field. For example, ActiveParameter 1 with StartModelFrom 1 gives f 1 and groups
  // on field 0. Outlines are redrawn only while the setup form is shown with CheckBox15 checked.
  setup.PreviewGroups = [this](int method) {
    const int f = project_.Model.ActiveParameter == 1 ? 1 : 0;
    const bool other = project_.Inversion.StartModelFrom == 1 && project_.Model.ParameterEnabled[0] &&
                       project_.Model.ParameterEnabled[1];
    const int count = RebuildCellGroups(project_, method, other ? 1 - f : f);
    if (DrawCellGroupOutlines && SetupForm->isVisible() && SetupForm->CheckBox15->isChecked()) DrawCellGroupOutlines();
    return count;
  };
  setup.SetStatusText = [this](const std::string& s) { form_.SetPanelText(7, Text(s)); };
  // Sums both fields' point counts; 120 and 80 give "200 points,  ".
  setup.StatusSummary = [this] {
    return std::to_string(project_.Data.ObsPoints[0].size() + project_.Data.ObsPoints[1].size()) + " points,  ";
  };
  // Takes inner sizes from the first element and uses 0 when an outer level is empty, so an empty
  // mesh gives 0, 0, 0 instead of indexing out of range.
  setup.MemoryEstimate = [this] {
    const auto& mesh = project_.Mesh.NodeMesh3D;
    const std::size_t nx = mesh.size(), ny = nx ? mesh[0].size() : 0, nz = ny ? mesh[0][0].size() : 0;
    return MemoryEstimateText(project_.Data.ObsPoints[0].size(), project_.Data.ObsPoints[1].size(), nx, ny, nz,
                              AvailableMemoryBytes());
  };
  setup.ShowError = [this](const std::string& message) { Warn(message); };
  SetupForm = new TSetupForm(std::move(setup), &form);
  // The default hook drops the bool result, since the hook returns nothing.
  RebuildNodeMesh = [this] { RebuildNodeMesh3D(); };

  form_.ReadResultFile = [this] { ReadResultFile(); };
  form_.ClearSensitivityCaches = [this] { ClearSensitivityCaches(project_.Exchange); };
  // A stop request from the form goes straight to commands_.
  form_.RequestTaskStop = [this] { commands_.RequestStop(); };
  WireButtons();
  WireMenus();
}

// Collects every callback TaskCommands uses to query state, write the task file, run the engine,
// read results, and update the three task buttons, the gauge and status panel 7.
TaskCommandHooks TpvMainRun::CommandHooks() {
  TaskCommandHooks hooks;
  hooks.HasMesh = [this] { return HasMesh(); };
  hooks.HasObservedData = [this] { return HasObservedData(); };
  hooks.IsProcessRunning = [this] { return form_.Engine.IsEngineRunning(); };
  hooks.WriteTask = [this](int mode, int method) { return WriteTask(mode, method); };
  hooks.RunEngineTask = [this] { return form_.RunEngineTask(); };
  hooks.TaskFailure = [this] { return form_.Engine.TaskFailure(); };
  hooks.ReadResultFile = [this] { ReadResultFile(); };
  hooks.UpdateMisfit = [this] { UpdateMisfit(); };
  hooks.ProcessEvents = [] { QCoreApplication::processEvents(); };
  hooks.EnableButtons = [this](bool forward, bool transform, bool inversion) {
    form_.ToolButton("SpeedButton6")->setEnabled(forward);
    form_.ToolButton("SpeedButton8")->setEnabled(transform);
    form_.ToolButton("abcToolbarButton1")->setEnabled(inversion);
  };
  hooks.ShowInversionRunning = [this](bool running) {
    form_.ToolButton("abcToolbarButton1")->setText(running ? "Stop" : "Inversion");
  };
  hooks.SetGauge = [this](int value) {
    form_.ProgressGauge->setValue(value);
    form_.Engine.SetGaugePosition(value);
  };
  hooks.SetStatusText = [this](const std::string& s) { form_.SetPanelText(7, Text(s)); };
  hooks.StatusText = [this] { return form_.PanelText(7).toStdString(); };
  hooks.ClearRmsChart = [this] { rmsiter->ClearSeries(); };
  hooks.PlaySound = [] { QApplication::beep(); };
  // The timer is shared into the Now hook so it outlives this function. Now returns seconds since
  // the hooks were built; 2500 ms elapsed gives 2.5.
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  hooks.Now = [clock] { return clock->elapsed() / 1000.0; };
  return hooks;
}

bool TpvMainRun::HasObservedData() const { return form_.HasObservedData; }

// A mesh counts only when both the XY node list and the 3D node mesh are non-empty.
bool TpvMainRun::HasMesh() const { return !project_.Mesh.MeshNodesXY.empty() && !project_.Mesh.NodeMesh3D.empty(); }

bool TpvMainRun::Ask(const std::string& question) {
  // Without a Confirm hook a Yes/No box asks, and anything but Yes counts as No.
  if (Confirm) return Confirm(question);
  return pelvanor::AskPlainQuestion(&form_, "", Text(question), QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool TpvMainRun::Input(const QString& caption, const QString& prompt, QString& text) {
  if (InputQuery) return InputQuery(caption, prompt, text);
  bool ok = false;
  // text supplies the shown default and is overwritten only on OK, so a cancel leaves the caller's
  // text as it was.
  const QString answer = QInputDialog::getText(&form_, caption, prompt, QLineEdit::Normal, text, &ok);
  if (ok) text = answer;
  return ok;
}

void TpvMainRun::Warn(const std::string& message) {
  if (ShowError)
    ShowError(message);
  else
    pelvanor::ShowPlainMessage(&form_, QMessageBox::Warning, "", Text(message));
}

// A non-negative method replaces the inversion method only for this write. The previous method is
// restored whether or not the write succeeded, so the stored settings never keep the one-off
// value. lastError_ is passed along for the writer's error text.
bool TpvMainRun::WriteTask(int mode, int method) {
  InversionSettings& s = project_.Inversion;
  const int previous = s.InversionMethod;
  if (method >= 0) s.InversionMethod = method;
  TaskBuildHooks hooks;
  hooks.Confirm = [this](const std::string& q) { return Ask(q); };
  hooks.ComputeXYDerivatives = ComputeXYDerivatives;
  hooks.RebuildCellGroups = [this](int m, int field) { RebuildCellGroups(project_, m, field); };
  const bool written = ::WriteTask(form_.Engine.FolderFile(exchange::kTaskTempFileName), mode, project_.Data,
                                   ModelInputs(project_), s, project_.Exchange, hooks, lastError_);
  s.InversionMethod = previous;
  return written;
}

// Reads the engine's result file into the observed data and the active field's cell values. Each
// step the reader reports calls InversionStep, which recomputes the misfit, adds an RMS chart
// point only for an iteration result of a running inversion, and redraws the model. A failed read
// with empty error text leaves lastError_ as it was.
void TpvMainRun::ReadResultFile() {
  ResultReadHooks hooks;
  hooks.ShowData = ShowData;
  hooks.InversionStep = [this](double misfit) {
    UpdateMisfit();
    // One point per iteration of an inversion: its final model (a repeat of the last iteration's
    // or a stopped one's) and a fast transform's show their misfit in panel 6 only.
    if (commands_.InversionRunning() && form_.Engine.ResultIteration())
      rmsiter->AddMisfit(misfit, form_.Settings.ShowProgress, *form_.Chart3);
    if (ShowModel) ShowModel();
  };
  // The reader's waits block the GUI thread for the given milliseconds.
  hooks.Sleep = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
  std::string error;
  const int f = project_.Model.ActiveParameter == 1 ? 1 : 0;
  if (!::ReadResultFile(form_.Engine.ProgramFolder(), project_.Data, project_.Model.CellValues, f, HasObservedData(),
                        project_.Exchange, hooks, error) &&
      !error.empty())
    lastError_ = error;
}

// Resets both the form's gauge and the engine's gauge position, so the two agree at zero.
void TpvMainRun::ClearTaskStatus() {
  form_.ProgressGauge->setValue(0);
  form_.Engine.SetGaugePosition(0);
  form_.SetPanelText(7, "");
}

// Without observed data, the active field's stored misfit becomes MissingValue and nothing is
// formatted.
void TpvMainRun::UpdateMisfit() {
  const int f = project_.Model.ActiveParameter == 1 ? 1 : 0;
  if (!HasObservedData()) {
    project_.Exchange.MisfitPercent[f] = pelvanor::MissingValue;
    return;  // panel 6 keeps its text
  }
  const double misfit = ::UpdateMisfit(project_.Data, f, true, project_.Exchange);
  form_.SetPanelText(6, Text(pelvanor::FormatNumber(misfit, 0, 1)));
}

void TpvMainRun::SpeedButton6Click() { commands_.ForwardProblem(); }

void TpvMainRun::abcToolbarButton1Click() { commands_.StartInversion(); }

// Does nothing unless commands_ reports ready for these arguments. A right or middle press opens
// the popup at the cursor to choose the probability mode. A left press runs the fast transform
// with the compact flag taken from the popup's check mark, and other buttons are ignored.
void TpvMainRun::SpeedButton8MouseDown(Qt::MouseButton button) {
  if (!commands_.Ready(true, false)) return;
  if (button == Qt::RightButton || button == Qt::MiddleButton) {
    PopupMenu1->popup(QCursor::pos());
    return;
  }
  if (button == Qt::LeftButton) {
    commands_.CompactProbability = Compactprobabilityinversion1->isChecked();
    commands_.FastTransform();
  }
}

void TpvMainRun::WireButtons() {
  form_.SetToolButtonHandler("SpeedButton6", this, [this] { SpeedButton6Click(); });
  form_.SetToolButtonHandler("abcToolbarButton1", this, [this] { abcToolbarButton1Click(); });
  QToolButton* transform = form_.ToolButton("SpeedButton8");
  // Each press runs through form_.RunCommand, named by the button's tooltip. The filter is
  // parented to the button, so it is freed with it.
  transform->installEventFilter(new MousePressFilter(transform, [this, transform](Qt::MouseButton b) {
    form_.RunCommand(transform->toolTip(), [this, b] { SpeedButton8MouseDown(b); });
  }));
  transform->setEnabled(true);

  PopupMenu1 = new QMenu(&form_);
  PopupMenu1->setObjectName("PopupMenu1");
  Probabilityinversion1 = PopupMenu1->addAction("Probability inversion");
  Probabilityinversion1->setObjectName("Probabilityinversion1");
  Compactprobabilityinversion1 = PopupMenu1->addAction("Compact probability inversion");
  Compactprobabilityinversion1->setObjectName("Compactprobabilityinversion1");
  // The two actions act as a radio pair: a trigger checks its own action and unchecks the other,
  // which undoes the toggle-off of clicking an already checked item. Probability starts checked.
  for (QAction* a : {Probabilityinversion1, Compactprobabilityinversion1}) a->setCheckable(true);
  Probabilityinversion1->setChecked(true);
  connect(Probabilityinversion1, &QAction::triggered, this, [this] {
    Probabilityinversion1->setChecked(true);
    Compactprobabilityinversion1->setChecked(false);
  });
  connect(Compactprobabilityinversion1, &QAction::triggered, this, [this] {
    Compactprobabilityinversion1->setChecked(true);
    Probabilityinversion1->setChecked(false);
  });
}

// Sets one named menu item's check mark.
void TpvMainRun::Check(const char* item, bool checked) { form_.RequiredMenuItem(item)->setChecked(checked); }

// Resolution items map index 0..4 to ResolutionLevel, and reference items map 0..3 to
// SmoothnessReference. NormKind 0, 1 and 2 check L1, L2 and L0 in turn.
void TpvMainRun::SyncChecks() {
  const InversionSettings& s = project_.Inversion;
  Check("Dampingoptimization1", s.LineSearch);
  Check("Limbasedinv1", s.Limbasedinv1);
  Check("withderivatives1", s.withderivatives1);
  Check("Layeredterm1", s.LayeredTermEnabled);
  const char* resolution[] = {"none1", "x11", "x21", "x41", "x81"};
  for (int i = 0; i < 5; ++i) Check(resolution[i], s.ResolutionLevel == i);
  Check("Lognorm1", s.LogNorm);
  const char* reference[] = {"N01", "Median1", "Startmodel1", "Previous1"};
  for (int i = 0; i < 4; ++i) Check(reference[i], s.SmoothnessReference == i);
  Check("Diagonalfilter1", s.DiagonalFilter);
  Check("Robust1", s.RobustNorm);
  Check("L01", s.NormKind == 2);
  Check("L11", s.NormKind == 0);
  Check("L21", s.NormKind == 1);
  Check("Jointinv1", s.JointInversion);
  Check("CCcriteria1", s.CCcriteria1);
  Check("Groupsblankcells1", s.Groupsblankcells1);
  Check("Infiniteborders1", s.Infiniteborders1);
}

void TpvMainRun::WireMenus() {
  InversionSettings& s = project_.Inversion;
  // Every handler runs its action and then SyncChecks. s is captured by reference into the
  // project, which outlives this object.
  const auto on = [this](const char* handler, std::function<void()> action) {
    form_.SetHandler(handler, [this, action] {
      action();
      SyncChecks();
    });
  };
  // Opening a submenu shows the settings as check marks.
  for (const char* opening : {"Inversion1Click", "Optimization1Click", "Resolution1Click", "Smoothness1Click",
                              "Norm1Click"})
    on(opening, [] {});
  // Checks joint inversion against both fields' point counts, then enables the Jointinv1 item.
  on("Crossgradient1Click", [this, &s] {
    CheckJointInversion(s, project_.Data.ObsPoints[0].size(), project_.Data.ObsPoints[1].size());
    form_.RequiredMenuItem("Jointinv1")->setEnabled(true);
  });
  on("Dampingoptimization1Click", [&s] { s.LineSearch = !s.LineSearch; });
  on("Limbasedinv1Click", [&s] { s.Limbasedinv1 = !s.Limbasedinv1; });
  on("CCcriteria1Click", [&s] { s.CCcriteria1 = !s.CCcriteria1; });
  on("Groupsblankcells1Click", [&s] { s.Groupsblankcells1 = !s.Groupsblankcells1; });
  // Turning derivatives on clears the sensitivity caches; turning them off keeps them.
  on("withderivatives1Click", [this, &s] {
    s.withderivatives1 = !s.withderivatives1;
    if (s.withderivatives1) ClearSensitivityCaches(project_.Exchange);
  });
  on("Layeredterm1Click", [this] { Layeredterm1Click(); });
  const char* resolution[] = {"none1Click", "x11Click", "x21Click", "x41Click", "x81Click"};
  // i is captured by value, so each item sets its own level.
  for (int i = 0; i < 5; ++i) on(resolution[i], [&s, i] { s.ResolutionLevel = i; });
  on("Lognorm1Click", [&s] { s.LogNorm = !s.LogNorm; });
  const char* reference[] = {"N01Click", "Median1Click", "Startmodel1Click", "Previous1Click"};
  for (int i = 0; i < 4; ++i) on(reference[i], [&s, i] { s.SmoothnessReference = i; });
  on("Diagonalfilter1Click", [&s] { s.DiagonalFilter = !s.DiagonalFilter; });
  on("Robust1Click", [&s] { s.RobustNorm = !s.RobustNorm; });
  on("L11Click", [&s] { s.NormKind = 0; });
  on("L21Click", [&s] { s.NormKind = 1; });
  on("L01Click", [&s] { s.NormKind = 2; });
  on("Jointinv1Click", [&s] { s.JointInversion = !s.JointInversion; });
  // Input's result is ignored: on Cancel, answer still holds the shown text, so the factor is
  // parsed back from its own formatted value.
  on("Pucsingfactor1Click", [this, &s] {
    const QString shown = Text(pelvanor::FormatNumber(s.CrossGradientPushing, 0, 1));
    QString answer = shown;  // Cancel returns the text shown
    Input(Text(PushingFactorCaption(s)), "", answer);
    s.CrossGradientPushing = PushingFactorFromText(answer.toStdString());
  });
  // Cancel keeps the count. A text that is not an integer shows a warning, and OffLayersFromText
  // decides what stays in CrossGradientOffLayers.
  on("Numupperlaysoff1Click", [this, &s] {
    QString answer = QString::number(s.CrossGradientOffLayers);
    if (!Input("Num of independent upper layers 0..10", "", answer)) return;
    if (!OffLayersFromText(answer.toStdString(), s.CrossGradientOffLayers))
      Warn(NotAnIntegerMessage(answer.toStdString()));
  });
  on("Infiniteborders1Click", [this] { Infiniteborders1Click(); });
  on("Observationsetup1Click", [this] { Observationsetup1Click(); });
  on("Programsetup1Click", [this] { Programsetup1Click(); });
  // Sets the check marks once from the settings loaded so far.
  SyncChecks();
}

void TpvMainRun::Layeredterm1Click() { ::Layeredterm1Click(*hrzsm, project_.Inversion); }

// Only on OK are the dialog's values applied, caches cleared, checks synced and the node mesh
// rebuilt through the hook, which another binding may have replaced.
void TpvMainRun::Infiniteborders1Click() {
  inffrm->Show(ShowInfiniteNodes(project_.Inversion, project_.Data.ObsSettings));
  if (inffrm->exec() != QDialog::Accepted) return;
  ApplyInfiniteNodes(inffrm->View(), project_.Inversion, project_.Data.ObsSettings);
  ClearSensitivityCaches(project_.Exchange);
  SyncChecks();
  if (RebuildNodeMesh) RebuildNodeMesh();
}

// The rebuild uses the LDL state of Numerics.
bool TpvMainRun::RebuildNodeMesh3D() {
  std::string error;
  if (::RebuildNodeMesh3D(project_.Mesh, project_.Data.ObsSettings, Numerics.LDL, error)) return true;
  form_.SetPanelText(7, Text(error));
  return false;
}

// The dialog is loaded with field 0's points only. A rejected apply returns before the caches are
// cleared or the data redrawn.
void TpvMainRun::Observationsetup1Click() {
  FMsetup->LoadSettings(project_.Data.ObsSettings, project_.Data.ObsPoints[0], project_.Model.ParameterEnabled);
  if (FMsetup->exec() != QDialog::Accepted) return;
  if (!FMsetup->ApplySettings(project_.Data.ObsSettings, project_.Data.ObsPoints)) return;
  ClearSensitivityCaches(project_.Exchange);
  if (ShowData) ShowData();
}

// Without a mesh nothing opens; after the dialog closes the model is redrawn whatever its result.
void TpvMainRun::Programsetup1Click() {
  if (!HasMesh()) return;
  SetupForm->LoadSettings();
  SetupForm->exec();
  if (ShowModel) ShowModel();
}

// Acts only for field 1. Asks a density, defaulting to 2.5, and takes field 1's mean observed
// value. It runs a forward problem in background-response mode and derives the shift from that
// mean and the response the run leaves in BackgroundResponse. Every field 1 cell is then set to
// the density, and a second forward run recomputes.
void TpvMainRun::FindDcShift() {
  namespace data = pelvanor::data;
  if (project_.Model.ActiveParameter != 1) return;
  // A density outside 0.001 .. 10 is named and asked again, until cancelled.
  const auto ask = [this](const QString& prompt, QString& answer) {
    return Input("Set background density", prompt, answer);
  };
  double density = 0, meanObserved = 0;
  if (!AskNumberUntilNotRefused("g/cm^3", "2.5", ask, {"Background density, g/cm^3", {}, 0.001, 10, "0.001", "10"},
                                density))
    return;
  if (!data::MeanObservedValue(project_.Data.ObsPoints[1], meanObserved)) return;
  data::NormaliseObsSettings(project_.Data.ObsSettings);
  // The reference is taken after NormaliseObsSettings and written in place; the old shift is also
  // an input to DcShiftFromBackground.
  double& shift = project_.Data.ObsSettings[data::kObsDcShift];
  project_.Exchange.BackgroundResponse = density;
  project_.Exchange.BackgroundResponseMode = true;
  // The mode is on only around this run and is turned off before its result is checked, so a
  // failed run does not leave it set.
  const bool ran = commands_.ForwardProblem();
  project_.Exchange.BackgroundResponseMode = false;
  if (!ran) return;
  shift = data::DcShiftFromBackground(meanObserved, project_.Exchange.BackgroundResponse, shift);
  // Shows the new shift in the observation settings dialog's Edit9.
  FMsetup->Edit9->setText(Text(pelvanor::FormatNumber(shift, 1, 1)));
  for (auto& plane : project_.Model.CellValues[1])
    for (auto& column : plane)
      for (double& v : column) v = density;
  commands_.ForwardProblem();
  if (ShowModel) ShowModel();
}
