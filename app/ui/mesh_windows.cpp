#include "app/ui/mesh_windows.h"

#include <QApplication>

#include "app/mesh_openers.h"
#include "app/ui/main_form.h"
#include "app/ui/main_run.h"
#include "app/ui/project_files.h"
#include "app/ui/rms_window.h"
#include "mesh/ui/mesh_form.h"
#include "model/model_fills.h"
#include "model/ui/apriori_form.h"
#include "numerics/number_text.h"

using namespace pelvanor;

TpvMeshWindows::TpvMeshWindows(TpvMainForm& form, ProjectState& project, TpvMainRun& run, TpvProjectFiles& files)
    : QObject(&form), form_(form), project_(project), run_(run), files_(files) {
  Tmshfrm::Context c;
  c.State = &project_.Mesh;
  c.Options = &project_.MeshOptions;
  c.Solver = &run_.Numerics.LDL;
  c.ObsSettings = &project_.Data.ObsSettings;
  c.SurveyRotationUndo = &files_.Extras.SurveyRotationUndo;
  c.MeshCloseAllowed = &MeshCloseAllowed;
  c.AutoBuild3DMesh = project_.AutoBuild3DMesh;
  c.OnMeshApplied = [this] { ClearCachesOnMeshApplied(project_); };
  c.RemoveObservationHeights = [this] {
    for (auto& field : project_.Data.ObsPoints)
      for (auto& p : field) p[data::kSlotZ] = 0;
  };
  mshfrm = new Tmshfrm(std::move(c), &form);
  Formcont1 = new TFormcont1(Apriori, &form);
  ShowMeshConstructor = [](Tmshfrm& w) { return w.exec() == QDialog::Accepted; };
  ShowAprioriDialog = [](TFormcont1& w) { return w.exec() == QDialog::Accepted; };

  files_.TextOpenMeshStep = [this](std::string& error) { return TextOpenMeshStep(error); };
  auto afterOpen = files_.AfterOpen;
  files_.AfterOpen = [this, afterOpen](bool projectFile) {
    if (projectFile) MeshCloseAllowed = true;
    if (afterOpen) afterOpen(projectFile);
  };
  form_.SetHandler("Newmodel2Click", [this] { Newmodel2Click(); });
  form_.SetHandler("Setaprioriboundaries1Click", [this] { Setaprioriboundaries1Click(); });
}

bool TpvMeshWindows::ShowConstructor() {
  mshfrm->ShowOptions();
  mshfrm->UpdateDivisionControls();
  mshfrm->DrawMeshCells();
  mshfrm->DrawStations();
  return ShowMeshConstructor(*mshfrm);
}

bool TpvMeshWindows::TextOpenMeshStep(std::string& error) {
  // The constructor may be closed: that cancels the open, which then backs out.
  MeshCloseAllowed = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool ok = ::TextOpenMeshStep(project_, files_.Extras,
                                     [this] {
                                       QApplication::restoreOverrideCursor();
                                       const bool applied = ShowConstructor();
                                       QApplication::setOverrideCursor(Qt::WaitCursor);
                                       return applied;
                                     },
                                     run_.Numerics.LDL, error, FitViews);
  QApplication::restoreOverrideCursor();
  return ok;
}

namespace {

// The constructor's rotation is offered only while a new survey is meshed: hidden for as long as
// this lives, on every way out.
class RotationHidden {
public:
  explicit RotationHidden(Tmshfrm& window) : window_(window) { window_.SetRotationControlsVisible(false); }
  ~RotationHidden() { window_.SetRotationControlsVisible(true); }
  RotationHidden(const RotationHidden&) = delete;
  RotationHidden& operator=(const RotationHidden&) = delete;

private:
  Tmshfrm& window_;
};

// What the constructor edits in place while it is shown: the mesh, its options and the data (the
// stations' heights that "Remove topography" clears).
void PutBackConstructorEdits(const ProjectState& before, ProjectState& project) {
  project.Mesh = before.Mesh;
  project.MeshOptions = before.MeshOptions;
  project.Data = before.Data;
}

}  // namespace

void TpvMeshWindows::Newmodel2Click() {
  if (project_.Data.ObsPoints[0].empty() && project_.Data.ObsPoints[1].empty() && project_.Data.ExternalPoints.empty())
    return;
  // "Apply and close" refills the model: values it holds beyond the half-space are offered for
  // saving before the constructor changes anything, so that a save keeps the mesh with its model.
  if (model::HoldsValuesBeyondHalfspace(project_.Model) && !form_.MayReplaceProject()) return;
  std::string error;
  files_.ReplaceProject([&](const TpvProjectFiles::ProjectSnapshot& before) {
    bool applied = false;
    const auto show = [this, &applied] {
      const RotationHidden hidden(*mshfrm);
      return applied = ShowConstructor();
    };
    pelvanor::model::ModelViews noViews;
    if (!RunMeshConstructor(project_, files_.Extras, files_.Views ? *files_.Views : noViews, show,
                            run_.Numerics.LDL, error, FitViews)) {
      // Applied but not built: the new model may be half made, so the whole project goes back.
      // Closed without "Apply and close": only what the constructor edits in place goes back; the
      // views, their pictures (an aerial one has no file to come back from) and the status stay.
      if (applied) files_.Restore(before);
      else PutBackConstructorEdits(before.Project, project_);
      return false;
    }
    // The misfit and its curve belonged to the former model.
    const int field = project_.Model.ActiveParameter == 1 ? 1 : 0;
    form_.SetPanelText(6, QString::fromStdString(FormatNumber(project_.Exchange.MisfitPercent[field], 0, 1)));
    if (auto* rms = form_.findChild<Trmsiter*>()) rms->ClearSeries();
    if (AfterNewModel) AfterNewModel();
    return true;
  });
  if (!error.empty()) form_.SetPanelText(7, QString::fromStdString(error));
}

void TpvMeshWindows::Setaprioriboundaries1Click() {
  if (project_.Model.ModelNodes.empty()) return;
  Formcont1->Nodes = &project_.Model.ModelNodes;
  RunAprioriBoundaries(project_, Apriori, [this] { return ShowAprioriDialog(*Formcont1); });
}
