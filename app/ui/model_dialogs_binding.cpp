/*
 * Creates the start-model dialog at construction and the cell-setup window on first use. It wires
 * "Set 1D model" and the active section's cell-setup callback into them.
 */
#include "app/ui/model_dialogs_binding.h"

#include "app/start_model_apply.h"
#include "app/ui/main_form.h"

TpvModelDialogsBinding::TpvModelDialogsBinding(TpvMainForm& form, ProjectState& project,
                                               TpvModelSectionBinding& section, TpvModelViewBinding& modelView)
    : form_(form), project_(project), section_(section), modelView_(modelView) {
  constrfrm = new pelvanor::model::Tconstrfrm(&form);
  form.SetHandler("Set1Dmodel1Click", [this] { Set1Dmodel1Click(); });
  // The callback is hooked only if a section is active at construction; a section made active
  // later does not get it.
  if (section.ActiveSection) section.ActiveSection->OnCellSetup = [this] { ShowCellSetup(); };
}

void TpvModelDialogsBinding::Set1Dmodel1Click() {
  auto& m = project_.Model;
  // Stops when the dialog has been deleted or PrepareStartModel refuses.
  if (!constrfrm || !PrepareStartModel(project_, constrfrm->Model)) return;
  // The layer statistics are computed from the cell values of the active parameter.
  constrfrm->ComputeLayerStatistics(m.CellValues[m.ActiveParameter]);
  if (constrfrm->exec() != QDialog::Accepted) return;
  // If applying the layers fails, nothing is redrawn.
  if (!ApplyStartLayers(project_, constrfrm->Result)) return;
  section_.ShowModel();
  modelView_.Redraw();
}

void TpvModelDialogsBinding::ShowCellSetup() {
  if (!section_.ActiveSection) return;
  // Created once and reused; it is created again only if the form has deleted it.
  if (!CellSetup) CellSetup = new pelvanor::model::TCellSetup(&form_);
  pelvanor::model::ShowCellSetup(*CellSetup, *section_.ActiveSection);
}
