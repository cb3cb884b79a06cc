#pragma once
// The model dialogs reached from the main window: Model > "Set 1D model" with the start-model
// dialog, and the section popup's "Display cell setup". GUI thread only.

#include <QPointer>

#include "app/project_state.h"
#include "app/ui/model_section_binding.h"
#include "app/ui/model_view_binding.h"
#include "model/ui/cell_setup_form.h"
#include "model/ui/start_model_form.h"

class TpvMainForm;

class TpvModelDialogsBinding {
public:
  // Wires the menu item and the section's popup item. All arguments must outlive this object.
  TpvModelDialogsBinding(TpvMainForm& form, ProjectState& project, TpvModelSectionBinding& section,
                         TpvModelViewBinding& modelView);
  TpvModelDialogsBinding(const TpvModelDialogsBinding&) = delete;
  TpvModelDialogsBinding& operator=(const TpvModelDialogsBinding&) = delete;

  // "Set 1D model": the statistics of the active parameter's model in the start-model dialog;
  // after "Apply" every cell takes its layer's value and limits, the inversion bounds widen, the
  // plane is shown again without writing the section's old values back and the 3D view redrawn.
  void Set1Dmodel1Click();

  // The dialogs (owned by the main window); the cell setup is created on first use.
  QPointer<pelvanor::model::Tconstrfrm> constrfrm;
  QPointer<pelvanor::model::TCellSetup> CellSetup;

private:
  void ShowCellSetup();

  TpvMainForm& form_;
  ProjectState& project_;
  TpvModelSectionBinding& section_;
  TpvModelViewBinding& modelView_;
};
