#include "app/ui/project_files.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>

#include "app/project_opening.h"
#include "app/ui/main_form.h"
#include "app/ui/rms_window.h"
#include "data/project_open.h"
#include "data/text_data_file.h"
#include "platform/desktop_open.h"
#include "platform/widgets/message_boxes.h"
#include "survey/utm.h"
#include "view3d/model_tables.h"
#include "numerics/file_replace.h"
#include "numerics/number_text.h"
#include "platform/widgets/file_dialogs.h"
#include "platform/widgets/save_target.h"

namespace {

const QStringList kSaveFilters = {"Project file [*.pvn] (*.pvn)", "Project with calculated [*.pvn] (*.pvn)",
                                  "Observed[*.pvn] (*.pvn)",      "Calculated data [*.pvn] (*.pvn)",
                                  "XYZV [*.dat] (*.dat)",         "XYZ [*.dat] (*.dat)"};

std::filesystem::path PathOf(const QString& name) { return std::filesystem::path(name.toStdString()); }

SaveAnswer AnswerOf(int button) {
  switch (button) {
    case QMessageBox::Yes: return SaveAnswer::kYes;
    case QMessageBox::No: return SaveAnswer::kNo;
    default: return SaveAnswer::kCancel;  // Cancel, Escape, the title bar's close
  }
}

constexpr auto kSaveChangesButtons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;

constexpr const char* kExportedNotSaved =
    "The project was exported, not saved. Choose \"Project file [*.pvn]\" to save the project.";

QString Text(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// How often a file handed over by a later start looks again whether the window is free for it.
constexpr int kHandedFileRetryMs = 250;

}  // namespace

TpvProjectFiles::TpvProjectFiles(TpvMainForm& form, ProjectState& project)
    : QObject(&form), form_(form), project_(project) {
  ChooseOpenFile = [this] {
    return pelvanor::ChooseOpenFileName(&form_, "Open file", "Pelvanor files (*.pvn *.pvnz)");
  };
  ChooseSaveFile = [this](int& filter, bool& zipped, const QString& typed) {
    return RunSaveDialog(filter, zipped, typed);
  };
  AskSaveChanges = [this] {
    return AnswerOf(pelvanor::AskPlainQuestion(&form_, "Pelvanor", kSaveChangesQuestion, kSaveChangesButtons));
  };
  ShowSaveChangesQuestion = [this](std::function<void(SaveAnswer)> answered) {
    auto* box = new QMessageBox(QMessageBox::Question, "Pelvanor", kSaveChangesQuestion, kSaveChangesButtons, &form_);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [answered = std::move(answered)](int button) { answered(AnswerOf(button)); });
    box->open();
  };
  ShowMessage = [this](const QString& text) {
    pelvanor::ShowPlainMessage(&form_, QMessageBox::Information, "Pelvanor", text);
  };
  AskReplace = pelvanor::AskToReplace(&form_);

  // The user's opens (the open dialog, the recent list, the command line) replace the project.
  form_.OpenDataFile = [this](const QString& name) {
    if (form_.MayReplaceProject()) OpenDataFile(name);
  };
  form_.AskSaveProject = [this] { return AskSaveProject(); };
  form_.AskSaveProjectDuringTask = [this](std::function<void(SaveAnswer)> answered) {
    AskSaveProjectDuringTask(std::move(answered));
  };
  // The save of a Yes: the one question's rule with the answer given.
  form_.SaveProject = [this] {
    return ::AskSaveProject(true, [] { return SaveAnswer::kYes; }, [this] { return SaveAsAnswered(); });
  };
  if (auto readResult = form_.ReadResultFile) {
    form_.ReadResultFile = [this, readResult] {
      readResult();
      resultsSinceSave_ = true;
    };
  }
  form_.SetHandler("Openfile1Click", [this] { Openfile1Click(); });
  form_.SetHandler("Savefile1Click", [this] { Savefile1Click(); });
  form_.SetHandler("Editfile1Click", [this] { Editfile1Click(); });
  form_.SetToolButtonHandler("SpeedButton2", this, [this] { Openfile1Click(); });
  form_.SetToolButtonHandler("SpeedButton3", this, [this] { Savefile1Click(); });
  form_.RebuildRecentMenu();  // its items are enabled now that OpenDataFile is set
}

pelvanor::data::ProjectRefs TpvProjectFiles::Refs() { return {project_.Data, project_.Model, project_.Mesh, Extras}; }

void TpvProjectFiles::GatherWindowValues() {
  auto& w = Extras.Window;
  w.HasObservedData = form_.HasObservedData;
  w.HasCalculatedData = form_.HasCalculatedData || project_.Exchange.HasCalculatedData;
  w.MisfitPercent = project_.Exchange.MisfitPercent;
  w.ProjectInfoTexts.assign(form_.ProjectInfoTexts.begin(), form_.ProjectInfoTexts.end());
  Extras.Inversion = StoredInversion(project_.Inversion);
  if (GatherViewValues) GatherViewValues(Extras);
}

void TpvProjectFiles::ApplyWindowValues() {
  const auto& w = Extras.Window;
  form_.HasObservedData = w.HasObservedData;
  form_.HasCalculatedData = project_.Exchange.HasCalculatedData = w.HasCalculatedData;
  project_.Exchange.MisfitPercent = w.MisfitPercent;
  form_.ProjectInfoTexts.assign(w.ProjectInfoTexts.begin(), w.ProjectInfoTexts.end());
  form_.ProjectInfoTexts.resize(std::max<std::size_t>(form_.ProjectInfoTexts.size(), 100));
  ApplyStoredInversion(Extras.Inversion, project_.Inversion);
}

namespace {

// Keeps the main window's views showing what they show while a text open runs its dialogs (the
// line editor, the mesh constructor), so that a cancelled open never shows a half-loaded project.
class HeldViews {
public:
  explicit HeldViews(QWidget* views) : views_(views) {
    if (views_) views_->setUpdatesEnabled(false);
  }
  ~HeldViews() {
    if (views_) views_->setUpdatesEnabled(true);
  }
  HeldViews(const HeldViews&) = delete;
  HeldViews& operator=(const HeldViews&) = delete;

private:
  QPointer<QWidget> views_;
};

}  // namespace

TpvProjectFiles::ProjectSnapshot TpvProjectFiles::TakeSnapshot() {
  GatherWindowValues();
  return {project_, Extras, form_.CurrentLine, OpenedAsProject, CurrentDataFile, form_.windowTitle(),
          resultsSinceSave_, savedWork_};
}

void TpvProjectFiles::Restore(ProjectSnapshot before) {
  project_ = std::move(before.Project);
  Extras = std::move(before.Extras);
  form_.CurrentLine = before.CurrentLine;
  OpenedAsProject = before.OpenedAsProject;
  CurrentDataFile = std::move(before.DataFile);
  form_.setWindowTitle(before.Caption);
  resultsSinceSave_ = before.ResultsSinceSave;
  savedWork_ = before.SavedWork;
  ShowFieldModeButtons();
  ApplyWindowValues();
  // The views take the project back as from its file.
  if (AfterOpen) AfterOpen(true);
}

bool TpvProjectFiles::ReplaceProject(const std::function<bool(const ProjectSnapshot& before)>& work) {
  ProjectSnapshot before = TakeSnapshot();
  // A command stopped by an exception (out of memory on a huge file) leaves the project before it,
  // moved back: no second copy of a project is made right after memory ran out.
  try {
    return work(before);
  } catch (...) {
    Restore(std::move(before));
    throw;
  }
}

bool TpvProjectFiles::OpenDataFile(const QString& fileName) {
  return ReplaceProject([&](const ProjectSnapshot& before) { return OpenOver(fileName, before); });
}

bool TpvProjectFiles::OpenOver(const QString& fileName, const ProjectSnapshot& before) {
  std::string error, damage;
  const auto opened =
      pelvanor::data::ReadDataFile(PathOf(fileName), Refs(), error, pelvanor::data::kMaxInflatedProjectBytes, &damage);
  if (opened == pelvanor::data::OpenedAs::kNothing) {
    ShowMessage(QString::fromStdString(RefusedOpenMessage(PathOf(fileName), damage)));
    return false;
  }
  OpenedAsProject = opened == pelvanor::data::OpenedAs::kProject;
  // A new survey does not inherit the zone of the project open before it.
  if (!OpenedAsProject) Extras.UtmZone = ZoneOfNextOpen.value_or(pelvanor::kZoneNotFixed);
  ZoneOfNextOpen.reset();
  pelvanor::model::ModelViews noViews;
  pelvanor::model::ModelViews& views = Views ? *Views : noViews;
  if (OpenedAsProject) FinishProjectRead(project_, views);
  else if (!BuildNewSurvey(before)) return false;
  FinishOpen(project_, Extras.Window, views);
  ShowFieldModeButtons();
  ApplyWindowValues();
  const double misfit = project_.Exchange.MisfitPercent[project_.Model.ActiveParameter == 1 ? 1 : 0];
  form_.SetPanelText(6, QString::fromStdString(pelvanor::FormatNumber(misfit, 0, 1)));
  // The misfit curve belongs to the project that was open before.
  if (auto* rms = form_.findChild<Trmsiter*>()) rms->ClearSeries();
  CurrentDataFile = fileName;
  if (AddsToRecentList(PathOf(fileName))) form_.AddRecentFile(fileName);
  form_.setWindowTitle(QString::fromStdString(ProjectCaption(PathOf(fileName))));
  for (const char* name : {"Buffer1", "Options1", "Operations1"})
    form_.RequiredMenuItem(name)->setEnabled(true);
  if (AfterOpen) AfterOpen(OpenedAsProject);
  // A project is as saved once its views have taken it (what they place on drawing is no work);
  // text data are unsaved work, and the file dialogs start in the folder used last until the data
  // are saved as a project.
  if (OpenedAsProject) RememberSavedWork();
  else resultsSinceSave_ = false, savedWork_.reset();
  pelvanor::SetProjectFolder(OpenedAsProject ? QFileInfo(fileName).absolutePath() : QString());
  return true;
}

bool TpvProjectFiles::BuildNewSurvey(const ProjectSnapshot& before, const std::function<void()>& beforeMeshStep) {
  pelvanor::model::ModelViews noViews;
  pelvanor::model::ModelViews& views = Views ? *Views : noViews;
  HeldViews held(form_.centralWidget());
  if (PrepareLoadedData) PrepareLoadedData();
  std::string buildError;
  bool built = FinishTextRead(project_, Extras, views, buildError, !TextOpenMeshStep);
  if (built && beforeMeshStep) beforeMeshStep();
  if (built && TextOpenMeshStep) built = TextOpenMeshStep(buildError);
  if (built) return true;
  Restore(before);
  if (!buildError.empty()) ShowMessage(QString::fromStdString("The model was not built over the mesh: " + buildError));
  return false;
}

bool TpvProjectFiles::OpenNewSurvey(const std::function<void()>& layOut, const std::function<void()>& beforeMeshStep,
                                    const std::function<void()>& show) {
  return ReplaceProject([&](const ProjectSnapshot& before) {
    layOut();
    if (!BuildNewSurvey(before, beforeMeshStep)) return false;
    show();
    return true;
  });
}

void TpvProjectFiles::RememberSavedWork() {
  GatherWindowValues();
  savedWork_ = ProjectWorkFingerprint(project_, Extras);
  resultsSinceSave_ = false;
}

bool TpvProjectFiles::HasUnsavedWork() {
  GatherWindowValues();
  return HoldsUnsavedWork(project_, Extras, resultsSinceSave_, savedWork_);
}

void TpvProjectFiles::ShowFieldModeButtons() {
  const auto& m = project_.Model;
  QToolButton* magnetic = form_.ToolButton("SpeedButton5");
  QToolButton* gravity = form_.ToolButton("SpeedButton7");
  magnetic->setChecked(m.ActiveParameter != 1);
  gravity->setChecked(m.ActiveParameter == 1);
  // The field switch is offered only when the project holds both fields.
  const bool both = m.ParameterEnabled[0] && m.ParameterEnabled[1];
  for (QAction* item : form_.ToolBar1->actions()) {
    QWidget* widget = form_.ToolBar1->widgetForAction(item);
    if (widget == magnetic || widget == gravity) item->setVisible(both);
  }
}

void TpvProjectFiles::Openfile1Click() {
  const QString name = ChooseOpenFile();
  if (name.isEmpty()) return;
  if (!QFileInfo::exists(name)) {
    ShowMessage(QString::fromStdString(RefusedOpenMessage(PathOf(name))));
    return;
  }
  form_.OpenDataFile(name);
}

void TpvProjectFiles::OpenHandedFile(const QString& path) {
  std::error_code ec;
  if (!CurrentDataFile.isEmpty() && std::filesystem::equivalent(PathOf(path), PathOf(CurrentDataFile), ec)) return;
  if (form_.Busy()) {
    QTimer::singleShot(kHandedFileRetryMs, this, [this, path] { OpenHandedFile(path); });
    return;
  }
  form_.OpenFromCommandLine(path);
}

QString TpvProjectFiles::RunSaveDialog(int& filter, bool& zipped, const QString& typed) {
  QFileDialog dialog(&form_, "Save file");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDirectory(pelvanor::FileDialogStartFolder());
  dialog.setNameFilters(kSaveFilters);
  dialog.selectNameFilter(kSaveFilters.value(filter - 1, kSaveFilters.front()));
  // After the type: choosing a type gives the name in the field the type's extension.
  if (!typed.isEmpty()) dialog.selectFile(typed);
  auto* chb = new QCheckBox("zipped", &dialog);
  chb->setChecked(zipped);
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) grid->addWidget(chb, grid->rowCount(), 0, 1, -1);
  // The box is offered for the two project types only.
  auto showBox = [&] { chb->setVisible(kSaveFilters.indexOf(dialog.selectedNameFilter()) < 2); };
  connect(&dialog, &QFileDialog::filterSelected, &dialog, showBox);
  showBox();
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  filter = static_cast<int>(kSaveFilters.indexOf(dialog.selectedNameFilter())) + 1;
  zipped = chb->isChecked();
  pelvanor::RememberChosenFile(dialog.selectedFiles().front());
  return dialog.selectedFiles().front();
}

SaveOutcome TpvProjectFiles::Savefile1Click() {
  if (project_.Mesh.MeshNodesXY.empty()) return SaveOutcome::kNothingToSave;
  int filter = 1;  // the dialog that saves the work starts on "Project file" every time
  bool zipped = Zipped;
  QString typed;
  for (;;) {
    typed = ChooseSaveFile(filter, zipped, typed);
    if (typed.isEmpty()) return SaveOutcome::kCancelled;
    Zipped = zipped;
    const SavePlan plan = PlanSave(typed, filter, zipped);
    // "No" to the replace question, or a name refused, returns to the dialog with the name typed.
    if (MayWrite(typed, plan)) return Write(plan);
  }
}

SaveOutcome TpvProjectFiles::SaveAs(const QString& fileName, int filter, bool zipped) {
  const SavePlan plan = PlanSave(fileName, filter, zipped);
  return MayWrite(fileName, plan) ? Write(plan) : SaveOutcome::kCancelled;
}

TpvProjectFiles::SavePlan TpvProjectFiles::PlanSave(const QString& typed, int filter, bool zipped) {
  SavePlan plan{filter, false, {}, {}};
  if (filter == 1 || filter == 2) {
    plan.Zipped = pelvanor::data::SavesZipped(PathOf(typed), zipped);
    plan.Target = pelvanor::data::ProjectSaveName(PathOf(typed), plan.Zipped);
    // A zipped project replaces the plain project of its name: one file per project. A project with
    // the calculated values as its data is an export, which replaces no project.
    if (plan.Zipped && filter == 1) plan.Replaced = pelvanor::data::ProjectsReplacedByZipped(plan.Target);
  } else {
    // The exports are never zipped, whatever the hidden box holds.
    plan.Target = pelvanor::NameWithExtension(typed.toStdString(), filter <= 4 ? ".pvn" : ".dat");
  }
  return plan;
}

bool TpvProjectFiles::MayWrite(const QString& typed, const SavePlan& plan) {
  QStringList replaced;
  for (const auto& plain : plan.Replaced) replaced << Text(plain);
  return pelvanor::MayReplace(typed, {Text(plan.Target)}, replaced, AskReplace);
}

SaveOutcome TpvProjectFiles::Write(const SavePlan& plan) {
  GatherWindowValues();
  std::string error;
  bool saved = false;
  const std::filesystem::path& target = plan.Target;
  switch (plan.Filter) {
    case 1:
    case 2:
      saved = !pelvanor::data::SaveProjectFile(target, Refs(), plan.Filter == 2, plan.Zipped, error).empty();
      if (saved) RemoveReplacedProjects(plan);
      // Only the project as it is saves the work; one with the calculated values as its data is an
      // export, after which the work is still to be saved.
      if (saved && plan.Filter == 1) {
        RememberSavedWork();
        pelvanor::SetProjectFolder(QFileInfo(Text(target)).absolutePath());
        form_.setWindowTitle(QString::fromStdString(ProjectCaption(pelvanor::data::SavedProjectName(target))));
      }
      break;
    case 3:
    case 4:
      saved = pelvanor::data::WriteTextDataFile(target, project_.Data, project_.Model.ParameterEnabled,
                                                form_.HasObservedData, plan.Filter == 3, error);
      break;
    case 5: saved = pelvanor::ExportNodeTable(target.string(), project_.Model, error); break;
    case 6:
      saved = pelvanor::ExportSectionTable(target.string(), project_.Model, project_.Model.SectionPlaneKind,
                                           project_.Model.SectionPlaneIndex, error);
      break;
    default: error = "unknown file type";
  }
  if (!saved) {
    ShowMessage(QString::fromStdString(error));
    return SaveOutcome::kFailed;
  }
  return plan.Filter == 1 ? SaveOutcome::kSaved : SaveOutcome::kExported;
}

void TpvProjectFiles::RemoveReplacedProjects(const SavePlan& plan) {
  if (plan.Replaced.empty()) return;
  for (const auto& plain : plan.Replaced) {
    std::error_code ec;
    // Never the file just written, whatever name now leads to it.
    if (std::filesystem::equivalent(plain, plan.Target, ec)) continue;
    if (!std::filesystem::remove(plain, ec) && ec)
      ShowMessage(QString::fromStdString("The project is saved zipped, but \"" + plain.string() +
                                         "\" could not be removed: " + ec.message()));
  }
  form_.RebuildRecentMenu();  // the list offers no file that is gone
}

void TpvProjectFiles::Editfile1Click() {
  if (CurrentDataFile.isEmpty() || !QFileInfo::exists(CurrentDataFile)) return;
  OpenWithDesktop(CurrentDataFile, this, [this] { ShowMessage("File not found - text editor"); });
}

SaveOutcome TpvProjectFiles::SaveAsAnswered() {
  // The work is saved or the user gives up: an export is said to be one and the dialog comes again.
  for (;;) {
    const SaveOutcome outcome = Savefile1Click();
    if (outcome != SaveOutcome::kExported) return outcome;
    ShowMessage(kExportedNotSaved);
  }
}

bool TpvProjectFiles::AskSaveProject() {
  return ::AskSaveProject(HasUnsavedWork(), AskSaveChanges, [this] { return SaveAsAnswered(); });
}

void TpvProjectFiles::AskSaveProjectDuringTask(std::function<void(SaveAnswer)> answered) {
  if (HasUnsavedWork()) ShowSaveChangesQuestion(std::move(answered));
  else answered(SaveAnswer::kNo);
}
