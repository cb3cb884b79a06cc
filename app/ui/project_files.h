#pragma once
// Opening and saving from the main window: the "Open file" and "Save file" commands and buttons,
// "Edit file", the one open routine OpenDataFile (also used by the recent list and Timer1) and the
// closing question "Save changes to project?". The files themselves are data/project_open.h.

#include <QObject>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <optional>
#include <vector>

#include "app/project_binding.h"
#include "app/project_state.h"
#include "data/project_file.h"
#include "model/model_views.h"
#include "platform/widgets/save_target.h"

class TpvMainForm;

class TpvProjectFiles : public QObject {
  Q_OBJECT
public:
  // Wires form to project: the form's OpenDataFile and AskSaveProject hooks, the file menu items
  // and the open and save buttons. Create it after the window's other wiring (it watches the
  // form's ReadResultFile hook: results of an inversion count as a change to save). form and
  // project must outlive this object. GUI thread only.
  TpvProjectFiles(TpvMainForm& form, ProjectState& project);

  // What a project keeps beyond the project state (views, lines, boreholes, pictures).
  pelvanor::data::ProjectExtras Extras;
  // The names of the lines of the text data opened next, by line number (an import's lines named in
  // its table); the line lists show them instead of the numbers. Set and emptied by the import.
  std::map<std::int32_t, std::string> ImportedLineNames;
  // Name of the file last opened ("Edit file" opens it) and whether it was read as a project.
  QString CurrentDataFile;
  bool OpenedAsProject = false;

  // Dialogs and messages; tests replace them. ChooseSaveFile gets the filter index (1 project,
  // 2 project with calculated, 3 observed, 4 calculated data, 5 the model's node table
  // "XYZV [*.dat]", 6 the table of the section's plane "XYZ [*.dat]"), the "zipped" box and the
  // name to start from (the name typed before, when the dialog comes back after "No" to the replace
  // question; else empty) and returns the chosen name (empty: cancelled) with filter and box updated.
  std::function<QString()> ChooseOpenFile;
  std::function<QString(int& filter, bool& zipped, const QString& typed)> ChooseSaveFile;
  std::function<SaveAnswer()> AskSaveChanges;
  // The same question shown without waiting for it: answered gets the answer when the user gives it.
  std::function<void(std::function<void(SaveAnswer)> answered)> ShowSaveChangesQuestion;
  std::function<void(const QString&)> ShowMessage;
  // Asked before a save replaces a file its dialog did not confirm, and told why a name that leads
  // to a folder is refused (pelvanor::MayReplace).
  pelvanor::ReplaceQuestion AskReplace;
  // The model views whose hooks an open calls (reset, axes); null: none yet.
  pelvanor::model::ModelViews* Views = nullptr;
  // Redraws the views after an open (project true for a project file); may stay empty. The views
  // take their values back from Extras there.
  std::function<void(bool project)> AfterOpen;
  // Fills the views' records in Extras from the live views, before every save and open (a text
  // file keeps them); may stay empty.
  std::function<void(pelvanor::data::ProjectExtras&)> GatherViewValues;
  // The mesh step of a text data open (collect stations, rebuild, the mesh constructor, the model
  // over the mesh); false with error set when it failed. Empty: the model is built over the mesh
  // the project already has.
  std::function<bool(std::string& error)> TextOpenMeshStep;
  // The data views' set-up of freshly read text data (line lists, restore copies, the data
  // filter), run before the model is built over them; may stay empty.
  std::function<void()> PrepareLoadedData;

  // The open routine: reads a zipped, binary or text file into the project; on refusal shows why
  // (RefusedOpenMessage) and changes nothing. A text file is taken whole or not at all: when its
  // line editor or mesh constructor is cancelled, or its model cannot be built (said in a
  // message), the project before it comes back with its views and the result is false. After a read the "RMS vs iteration" window of the
  // form (when there is one) is emptied. Returns true when something was read.
  bool OpenDataFile(const QString& fileName);
  // The open of a survey made in the program ("Create survey"): layOut puts its points and lines
  // into the project, then it goes the road of a text data file, taken whole or not at all as
  // there; beforeMeshStep runs just before the line editor and the mesh constructor, show once the
  // survey is taken (both under ReplaceProject). Returns whether the survey was taken.
  bool OpenNewSurvey(const std::function<void()>& layOut, const std::function<void()>& beforeMeshStep,
                     const std::function<void()>& show);

  // What a command that replaces the project may change, taken before it.
  struct ProjectSnapshot {
    ProjectState Project;
    pelvanor::data::ProjectExtras Extras;
    int CurrentLine;
    bool OpenedAsProject;
    QString DataFile, Caption;
    bool ResultsSinceSave;
    std::optional<std::size_t> SavedWork;
  };
  // Every command that replaces the project (an open, an import, a new survey, a new mesh and
  // model) runs its work through this: work gets the project as it was before it, which Restore
  // puts back when the command backs out, and whatever escapes work puts it back too before it
  // goes on to the command's runner (which tells the user). Returns what work returned.
  bool ReplaceProject(const std::function<bool(const ProjectSnapshot& before)>& work);
  // Puts the project of before back, with its views, caption and unsaved-work state (a snapshot
  // handed over by std::move is moved in, not copied).
  void Restore(ProjectSnapshot before);
  // The UTM zone of an import: in force as soon as the imported file is read, so that the windows
  // the open goes on to show (survey lines, mesh constructor) see it. A text file carries no zone:
  // opened without one, its survey has none fixed (kZoneNotFixed). Cleared by every open.
  std::optional<int> ZoneOfNextOpen;
  // "Open file" / "Open data": the open dialog, then OpenDataFile; a name that does not exist is
  // reported as such.
  void Openfile1Click();
  // A file a later start of the program was given (a file manager's double-click while the
  // program runs): opened as the command line's file is (TpvMainForm::OpenFromCommandLine, its
  // save question first) once no command, task or dialog holds the window. The file open now is
  // not opened again: "Edit file" hands it to the desktop, whose program for projects is this one.
  void OpenHandedFile(const QString& path);
  // "Save file" / "Save data": only with a mesh; the save dialog, starting on "Project file" every
  // time, then the chosen form (SaveAs). "No" to the replace question, or a name refused, brings the
  // dialog back with the name typed, the type and the box as chosen; Cancel in the dialog leaves.
  SaveOutcome Savefile1Click();
  // Saves in the form filter (1-6) for the name chosen in the save dialog (see ChooseSaveFile):
  // the name given the type's extension when it lacks it (a project: data::ProjectSaveName, zipped
  // with the box ticked or for a name typed with ".pvnz"; ".pvn" for the data types, ".dat" for
  // the tables; the exports are never zipped). A file that exists and is not the name chosen, and
  // for a zipped "Project file" the plain projects of its name (data::ProjectsReplacedByZipped),
  // are replaced only after AskReplace says Yes (else kCancelled, nothing written; so too for a name
  // that leads to a folder, refused by name before any question); those projects
  // are removed once the zipped file is written. A name that is a link writes the file it leads to,
  // which the question names and the caption then shows (data::SavedProjectName). Only a project
  // file (1) saves the work; the other types are exports (kExported) and leave it unsaved.
  SaveOutcome SaveAs(const QString& fileName, int filter, bool zipped);
  // "Edit file": the current data file in the desktop's program for it (OpenWithDesktop); when
  // none could open it, "File not found - text editor".
  void Editfile1Click();
  // The save question, asked whenever the project holds work not saved (HoldsUnsavedWork) before
  // the window closes or a command replaces the project; false when cancelled (also when Yes
  // led to no save), which keeps the window open or the project as it is.
  bool AskSaveProject();
  // The question of a close during a task, without waiting for the answer (ShowSaveChangesQuestion);
  // kNo at once when nothing is unsaved.
  void AskSaveProjectDuringTask(std::function<void(SaveAnswer)> answered);
  // Whether the project holds work not yet saved as a project: results, edits of the model, data,
  // lines or boreholes since the last project open or save, or an import or a synthetic survey.
  bool HasUnsavedWork();

  // "Magnetic mode" and "Gravity mode": down by the active parameter, shown with both fields only.
  void ShowFieldModeButtons();

  // The "zipped" box: clear at start, kept from one save to the next.
  bool Zipped = false;

private:
  ProjectSnapshot TakeSnapshot();
  // OpenDataFile's work over the project taken in before.
  bool OpenOver(const QString& fileName, const ProjectSnapshot& before);
  // The road of new survey data put into the project, with the main window's views held: the data
  // views' preparation, the reset for a new model, the line editor, the mesh constructor and the
  // model over the mesh. When one is cancelled or the model cannot be built (said with the reason),
  // before comes back with its views and the result is false.
  bool BuildNewSurvey(const ProjectSnapshot& before, const std::function<void()>& beforeMeshStep = {});
  pelvanor::data::ProjectRefs Refs();
  void GatherWindowValues();
  void ApplyWindowValues();
  QString RunSaveDialog(int& filter, bool& zipped, const QString& typed);
  // What a save in form Filter writes for a name typed: the file, whether it is zipped and the
  // plain projects it replaces.
  struct SavePlan {
    int Filter;
    bool Zipped;
    std::filesystem::path Target;
    std::vector<std::filesystem::path> Replaced;
  };
  static SavePlan PlanSave(const QString& typed, int filter, bool zipped);
  // Whether the plan may replace what it replaces (the one replace question, asked when needed).
  bool MayWrite(const QString& typed, const SavePlan& plan);
  // Writes the plan; a failure is told.
  SaveOutcome Write(const SavePlan& plan);
  // The save of a Yes to the save question: the save command, again after each export (which is
  // said not to save the project) until the project is saved or the dialog cancelled.
  SaveOutcome SaveAsAnswered();
  // Removes the plain projects a zipped save replaced (never the file it wrote) and drops them from
  // the recent menu; a failure is told, the zipped file stays.
  void RemoveReplacedProjects(const SavePlan& plan);

  TpvMainForm& form_;
  ProjectState& project_;
  void RememberSavedWork();

  bool resultsSinceSave_ = false;
  // The work as last opened or saved as a project; empty after a text open (an import).
  std::optional<std::size_t> savedWork_;
};
