#pragma once
// The "3D options" dialog and the 3D popup menus bound to the main window: Model > "3D Options",
// the right button on the 3D view, the toolbar's "3D" (the popup `pm1`) and "Paste" (left: the
// copied plane into the rows of the paste options; right: the options `PopupMenu1`); the model
// commands, the blanking polygon, smoothing, the axis editors and the print preview of the popup;
// the 3D view's wheel zoom and the focus that follows the pointer; the 3D axes' texts kept with
// the project. Every entry acts only while a model exists. GUI thread only.

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/project_state.h"
#include "data/project_records.h"
#include "model/model_fills.h"
#include "view3d/options3d_controller.h"
#include "view3d/ui/options3d_form.h"

class TpvMainForm;
class TpvModelSectionBinding;
class TpvModelViewBinding;
class TpvProjectFiles;
class TFormcont;

namespace pelvanor::model {
class Tsmoothfrm;
}

class TpvOptions3DBinding {
public:
  // Creates the dialog (owned by the form) and wires the entries. All arguments must outlive this
  // object; create it after the section and view bindings.
  TpvOptions3DBinding(TpvMainForm& form, ProjectState& project, TpvProjectFiles& files, TpvModelSectionBinding& section,
                      TpvModelViewBinding& modelView);
  ~TpvOptions3DBinding();
  TpvOptions3DBinding(const TpvOptions3DBinding&) = delete;
  TpvOptions3DBinding& operator=(const TpvOptions3DBinding&) = delete;

  pelvanor::Options3DController Controller;
  QPointer<pelvanor::Tfrm3dset> frm3dset;
  // The half-space question ("Set halfspace"); tests replace it.
  pelvanor::model::InputBox AskText;
  // Where the popups open (the mouse position by default); tests replace it to keep them shut.
  std::function<void(QMenu&)> PopupMenu;
  // Shows the dialog modally (tests replace it).
  std::function<void()> ShowDialog;

  // Model > "3D Options": the dialog filled and shown, then the 3D view redrawn.
  void N3DOptions1Click();
  // A press on the 3D view: the right button opens the dialog.
  void Chart3MouseDown(Qt::MouseButton button);
  // The toolbar's "3D": the popup with its check marks from the state.
  void SpeedButton9Click();
  // The toolbar's "Paste": right button the paste options, any other the paste.
  void abcToolbarButton3MouseDown(Qt::MouseButton button);
  // The wheel over the 3D view: the zoom by 2 per notch.
  void ChartWheel(int notches);

private:
  bool HasModel() const;
  void WireControllerHooks();
  void WireFormHooks();
  void WireEntries();
  void ShowModelPlane(int kind, int index);
  void EditAxis(int axis);
  void ShowPrintPreview();
  std::optional<pelvanor::arofcomplexM> EditBlankingPolygon(const pelvanor::arofcomplexM& polygon);
  void StoreAxisTexts(pelvanor::data::ProjectExtras& extras);
  void AfterOpen(bool project);

  TpvMainForm& form_;
  ProjectState& project_;
  TpvProjectFiles& files_;
  TpvModelSectionBinding& section_;
  TpvModelViewBinding& modelView_;
  QPointer<TFormcont> Formcont;
  QPointer<pelvanor::model::Tsmoothfrm> smoothfrm;
};
