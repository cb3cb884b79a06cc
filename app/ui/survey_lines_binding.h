#pragma once
// The survey-line editor in the main window: Options > Data > "Set survey lines" and "Lines from
// mesh", and the line assignment of a text data open (each field present, gravity first, before
// the mesh step). After lines are applied the views are refreshed (AfterLinesApplied). GUI thread
// only.

#include <QObject>
#include <functional>

#include "app/project_state.h"

class TFormsurv;
class TpvMainForm;
class TpvProjectFiles;

class TpvSurveyLinesBinding : public QObject {
  Q_OBJECT
public:
  // Creates the editor and wires the two menu items and the text open's line step into form and
  // files (create it after the mesh windows, whose mesh step the line step runs before). form,
  // project and files must outlive this object.
  TpvSurveyLinesBinding(TpvMainForm& form, ProjectState& project, TpvProjectFiles& files);

  TFormsurv* Formsurv;
  // Refreshes the views after lines were applied; by default the model views' hooks
  // (ShowLineProfile, ShowDataMap, Redraw3DView).
  std::function<void()> AfterLinesApplied;

  // "Set survey lines" and "Lines from mesh": only while an XY mesh exists.
  void Setsurveylines1Click();
  void Linesfrommesh1Click();
  // The text data open's step: EditSurveyLines with takeCoordinates for gravity, then magnetic
  // data, each when that field is enabled and has points (the line lists were set up by the
  // preparation of the loaded data). The editor may be cancelled there: false when it was, and the
  // open then backs out.
  bool AssignTextDataLines();

private:
  TpvMainForm& form_;
  ProjectState& project_;
  TpvProjectFiles& files_;
};
