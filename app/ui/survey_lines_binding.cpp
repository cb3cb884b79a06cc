/*
 * Connects the survey-line editor TFormsurv to two menu commands and to the text data open. Both
 * commands do nothing without an XY mesh, pick the field from the active parameter and run
 * AfterLinesApplied only when the editor reports lines applied. For text opens, the constructor
 * wraps files_.TextOpenMeshStep so line assignment runs first, and a cancel there stops the open
 * before any mesh step.
 */
#include "app/ui/survey_lines_binding.h"

#include "app/mesh_openers.h"
#include "app/project_opening.h"
#include "app/program_settings.h"
#include "app/survey_line_assignment.h"
#include "app/ui/main_form.h"
#include "app/ui/project_files.h"
#include "platform/ini_file.h"
#include "survey/ui/aerial_map_loader.h"
#include "survey/ui/survey_lines_form.h"

using namespace pelvanor;

TpvSurveyLinesBinding::TpvSurveyLinesBinding(TpvMainForm& form, ProjectState& project, TpvProjectFiles& files)
    : QObject(&form), form_(form), project_(project), files_(files) {
  Formsurv = new TFormsurv(&form);
  Formsurv->UtmZone = &files_.Extras.UtmZone;
  // The settings file is read on each call, so a changed file or key is seen the next time the map
  // service is asked for.
  Formsurv->MapServiceSource = [this] {
    const IniFile ini(SettingsFilePath(form_.ProgramPath().toStdString()));
    return ReadMapService(ini, form_.Settings.MapApiKey);
  };
  form_.SetHandler("Setsurveylines1Click", [this] { Setsurveylines1Click(); });
  form_.SetHandler("Linesfrommesh1Click", [this] { Linesfrommesh1Click(); });
  AfterLinesApplied = [this] {
    if (!files_.Views) return;
    const auto& hooks = files_.Views->hooks;
    model::CallHook(hooks.ShowLineProfile);
    model::CallHook(hooks.ShowDataMap);
    model::CallHook(hooks.Redraw3DView);
  };
  auto meshStep = files_.TextOpenMeshStep;
  // The previous step is captured by value; when it is empty, the model is built over the mesh
  // here instead.
  files_.TextOpenMeshStep = [this, meshStep](std::string& error) {
    if (!AssignTextDataLines()) {
      error.clear();  // the user cancelled: the open backs out without a message
      return false;
    }
    if (meshStep) return meshStep(error);
    // With no earlier step and no mesh, the open succeeds with only the lines assigned.
    if (project_.Mesh.MeshNodesXY.empty()) return true;
    CollectMeshStations(project_);  // the ground under the mesh is the new points' heights
    return BuildModelOverMesh(project_, error);
  };
}

void TpvSurveyLinesBinding::Setsurveylines1Click() {
  if (project_.Mesh.MeshNodesXY.empty()) return;
  // ActiveParameter 1 selects field 1; any other value selects field 0.
  const int field = project_.Model.ActiveParameter == 1 ? 1 : 0;
  if (EditSurveyLines(*Formsurv, field, false, {project_.Data, files_.Extras, project_.Mesh})) AfterLinesApplied();
}

void TpvSurveyLinesBinding::Linesfrommesh1Click() {
  if (project_.Mesh.MeshNodesXY.empty()) return;
  const int field = project_.Model.ActiveParameter == 1 ? 1 : 0;
  if (LinesFromMesh(*Formsurv, field, project_.Model, {project_.Data, files_.Extras, project_.Mesh})) AfterLinesApplied();
}

bool TpvSurveyLinesBinding::AssignTextDataLines() {
  // Cancel is allowed only during this loop and switched off afterwards, so the menu commands open
  // the editor without it.
  Formsurv->SetCancelAllowed(true);
  bool assigned = true;
  for (int field : {data::kGravityField, data::kMagneticField}) {
    // Disabled fields and fields without observed points are skipped; when both are skipped the
    // result is true.
    if (!project_.Model.ParameterEnabled[field] || project_.Data.ObsPoints[field].empty()) continue;
    if (!EditSurveyLines(*Formsurv, field, true, {project_.Data, files_.Extras, project_.Mesh})) {
      assigned = false;
      // The first cancel stops the loop, so the magnetic lines are not edited after a cancelled
      // gravity step.
      break;
    }
  }
  Formsurv->SetCancelAllowed(false);
  return assigned;
}
