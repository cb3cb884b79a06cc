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

void TpvMeshWindows::Newmodel2Click() {
  if (project_.Data.ObsPoints[0].empty() && project_.Data.ObsPoints[1].empty() && project_.Data.ExternalPoints.empty())
    return;
  mshfrm->SetRotationControlsVisible(false);
  // "Apply and close" refills the model: values it holds beyond the half-space are offered for
  // saving first, and a cancel puts back what the constructor changed.
  const bool holdsValues = model::HoldsValuesBeyondHalfspace(project_.Model);
  const mesh::MeshState meshBefore = project_.Mesh;
  const mesh::MeshOptions optionsBefore = project_.MeshOptions;
  const data::DataState dataBefore = project_.Data;
  bool saveCancelled = false;
  const auto applied = [&] {
    if (!ShowConstructor()) return false;
    saveCancelled = holdsValues && !form_.MayReplaceProject();
    return !saveCancelled;
  };
  pelvanor::model::ModelViews noViews;
  std::string error;
  const bool built = RunMeshConstructor(project_, files_.Extras, files_.Views ? *files_.Views : noViews, applied,
                                        run_.Numerics.LDL, error, FitViews);
  mshfrm->SetRotationControlsVisible(true);
  if (saveCancelled) {
    project_.Mesh = meshBefore;
    project_.MeshOptions = optionsBefore;
    project_.Data = dataBefore;
  }
  if (!error.empty()) form_.SetPanelText(7, QString::fromStdString(error));
  if (!built) return;
  // The misfit and its curve belonged to the former model.
  const int field = project_.Model.ActiveParameter == 1 ? 1 : 0;
  form_.SetPanelText(6, QString::fromStdString(FormatNumber(project_.Exchange.MisfitPercent[field], 0, 1)));
  if (auto* rms = form_.findChild<Trmsiter*>()) rms->ClearSeries();
  if (AfterNewModel) AfterNewModel();
}

void TpvMeshWindows::Setaprioriboundaries1Click() {
  if (project_.Model.ModelNodes.empty()) return;
  Formcont1->Nodes = &project_.Model.ModelNodes;
  RunAprioriBoundaries(project_, Apriori, [this] { return ShowAprioriDialog(*Formcont1); });
}
