/*
 * Binds the 2D model section widget to the project's model and to the 3D view binding. The
 * constructor creates the section inside the form's pane and fills the ModelViews hooks through
 * which the model code reaches the 3D view. It also connects the section's callbacks, registers
 * the menu and toolbar handlers, installs a key filter on the form, and chains ShowModel and
 * AfterOpen behind the handlers already set. Values flow from the model into the section through
 * ShowModelPlane and back through StoreSectionEdits. A SectionPlaneKind of -1 marks a plane that
 * must not be written back. HandColoursTo3D copies the section's colour scale to the 3D view
 * whenever a plane is shown or the scale changes.
 */
#include "app/ui/model_section_binding.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/inversion_settings.h"
#include "app/mesh_openers.h"
#include "app/ui/hook_chain.h"
#include "app/ui/main_form.h"
#include "app/ui/main_run.h"
#include "app/ui/project_files.h"
#include "model/model_fills.h"
#include "model/model_planes.h"
#include "model/section_handoff.h"
#include "view3d/node_values.h"
#include "view3d/overlays.h"

#include <utility>

namespace {

// Counts the cell planes along the normal of a plane kind. Kind 0 (XZ) steps through Y, kind 1
// (YZ) steps through X, and any other kind steps through Z.
int PlaneCount(const pelvanor::model::ModelState& m, int kind) {
  if (kind == 0) return pelvanor::model::CellCountY(m);
  if (kind == 1) return pelvanor::model::CellCountX(m);
  return pelvanor::model::CellCountZ(m);
}

// Hands the key presses that reach the watched window to a handler (the window's FormKeyDown).
class KeyFilter : public QObject {
public:
  KeyFilter(QObject* parent, std::function<bool(QKeyEvent*)> handler) : QObject(parent), handler_(std::move(handler)) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only key presses sent to the form itself are handled, and the handler's result decides
    // whether the event is consumed; every other event passes on.
    if (watched == parent() && event->type() == QEvent::KeyPress) return handler_(static_cast<QKeyEvent*>(event));
    return false;
  }

private:
  std::function<bool(QKeyEvent*)> handler_;
};

}  // namespace

TpvModelSectionBinding::TpvModelSectionBinding(TpvMainForm& form, ProjectState& project, TpvMainRun& run,
                                               TpvProjectFiles& files, TpvModelViewBinding& modelView)
    : form_(form), project_(project), files_(files), modelView_(modelView) {
  // Created without a parent, the section is reparented into the pane by the layout. Because
  // ActiveSection is a QPointer, it becomes null if the pane destroys the widget first.
  ActiveSection = new pelvanor::views2d::TTModelSection2d;
  ActiveSection->setObjectName("ActiveSection");
  auto* layout = new QVBoxLayout(form.TModelSection2d1);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ActiveSection);
  // The model code reaches the section through this raw pointer, which the destructor leaves
  // behind when it deletes the section.
  Views.section = ActiveSection.data();
  // The 3D view draws in the section's colour scale: a redraw after a switch of parameter, which
  // gives the section the new parameter's scale, takes that scale along.
  Views.hooks.Redraw3DView = [this] { HandColoursTo3D(); };
  Views.hooks.Refresh3DView = [this] { modelView_.Redraw(); };
  Views.hooks.UpdateAutoColorRanges = [this] {
    pelvanor::UpdateAutoColorRanges(project_.Model.ColorRange, modelView_.CurrentModel());
  };
  Views.hooks.OnPlaneShown = [this] {
    GroupBorders.clear();  // they belong to the plane shown before
    HandColoursTo3D();
  };
  // The run object draws cell-group outlines through this binding, because the borders belong to
  // the section's plane.
  run.DrawCellGroupOutlines = [this] { DrawCellGroupOutlines(); };
  // A model over a new mesh (a model file read into the project): the data onto the mesh, the 3D
  // view's axes and caches anew.
  Views.hooks.FitDataToMesh = [this] {
    FitDataToMesh(project_, files_.Extras, {nullptr, [this] { modelView_.ResetModelCaches(); }});
  };
  // Every view fits a new mesh: the section leaves any zoom or fixed range of the former one.
  Views.hooks.FitAxesToMesh = [this] {
    if (ActiveSection) ActiveSection->FollowCellsOnAxes();
    modelView_.FitAxesToMesh();
  };
  Views.hooks.ResetCanvas = [this] { modelView_.View3D.ResetCanvasCaches = true; };
  Views.hooks.ResetViews = [this] { modelView_.ResetModelCaches(); };
  // files reaches the model views through this pointer; the destructor clears it again before the
  // section is deleted.
  files.Views = &Views;

  auto* section = ActiveSection.data();
  // After the section changes parameter, its plane is stored into the model, so the edits are not
  // lost.
  section->OnAfterChangingParameter = [this] { StoreSectionEdits(); };
  section->OnAfterChangeCB = [this] { SectionColorScaleChanged(); };
  // Lets the section ask the model for an automatic colour range.
  section->AutomaticRange = [this](pelvanor::complexM& range) { return AutomaticRange(range); };
  // Only parameters 0 and 1 can use a log scale. Any other index answers false before
  // LogScaleAllowed is indexed.
  section->LogScaleAllowed = [this] {
    const int p = project_.Model.ActiveParameter;
    return p >= 0 && p <= 1 && project_.Model.LogScaleAllowed[p];
  };
  section->OnDrawOverlays = [this](QPainter& painter) { PaintGroupBorders(painter); };
  section->OnCursorInfo = [this] {
    auto* s = ActiveSection.data();
    // Status panel 1 shows the coordinate and value under the pointer, and panel 4 shows the tool
    // text.
    form_.SetPanelText(1, QString::fromStdString(s->Model.CoordText + "  " + s->Model.ValueText));
    form_.SetPanelText(4, QString::fromStdString(s->Model.ToolText));
    // The chart under the pointer takes the keys, so that the wheel and the keys act on it.
    if (form_.isActiveWindow() && !s->hasFocus()) s->setFocus();
  };
  section->OnMouseWheel = [this](int delta, pelvanor::chart::TShiftState, bool& handled) {
    // Only the wheel's direction counts: a delta of 120 or 15 steps +1, and any other delta, zero
    // included, steps -1.
    StepPlane(delta > 0 ? 1 : -1);
    handled = true;
  };
  // "Block-section" and "Smooth section" of the "Model" menu; opening the menu checks them by the
  // section's mode and captions "Infinite borders" by its setting.
  form.SetHandler("Block1Click", [this] { SetSmooth(false); });
  form.SetHandler("Smoothsection1Click", [this] { SetSmooth(true); });
  form.SetHandler("Model1Click", [this] { Model1Click(); });
  form.SetHandler("N2Dmode1Click",
                  [this] { files_.Extras.Window.TwoDMode = form_.RequiredMenuItem("N2Dmode1")->isChecked(); });
  form.SetHandler("Plane1Click", [this] { Plane1Click(); });
  form.SetHandler("XZ1Click", [this] { ShowPlaneKind(0); });
  form.SetHandler("YZ1Click", [this] { ShowPlaneKind(1); });
  form.SetHandler("XY1Click", [this] { ShowPlaneKind(2); });
  form.SetHandler("Autosize1Click", [this] { Autosize1Click(); });
  form.SetToolButtonHandler("abcToolbarButton2", ActiveSection.data(), [this] { abcToolbarButton2Click(); });
  // The filter is parented to the form; the destructor also deletes it before the section.
  keyFilter_ = new KeyFilter(&form, [this](QKeyEvent* e) { return FormKeyDown(e->key(), e->modifiers()); });
  form.installEventFilter(keyFilter_);
  // The toolbar's previous / next plane along the cut direction.
  for (const auto& [name, delta] : {std::pair{"SpeedButton23", -1}, std::pair{"SpeedButton24", 1}})
    form.SetToolButtonHandler(name, ActiveSection.data(), [this, delta = delta] {
      // Stepping needs a mesh; without nodes the buttons do nothing.
      if (!project_.Mesh.MeshNodesXY.empty()) StepPlane(delta);
    });
  // Chained after the 3D view binding's ShowModel, so the plane is shown again after the view has
  // updated its ranges.
  run.ShowModel = Chain<>(std::move(run.ShowModel), std::function<void()>([this] { ShowModel(); }));
  files.AfterOpen = Chain<bool>(std::move(files.AfterOpen), std::function<void(bool)>([this](bool) { AfterOpen(); }));
}

void TpvModelSectionBinding::Model1Click() {
  const bool smooth = ActiveSection->Model.Smooth;
  form_.RequiredMenuItem("Block1")->setChecked(!smooth);
  form_.RequiredMenuItem("Smoothsection1")->setChecked(smooth);
  QAction* borders = form_.RequiredMenuItem("Infiniteborders1");
  // The caption depends on both the item's checked state and the observation settings, so it is
  // rebuilt each time the menu opens.
  borders->setText(QString::fromStdString(InfiniteBordersCaption(borders->isChecked(), project_.Data.ObsSettings)));
}

TpvModelSectionBinding::~TpvModelSectionBinding() {
  // The filter is deleted first, so no key reaches FormKeyDown during teardown. files loses its
  // views pointer before the section it holds goes away.
  delete keyFilter_.data();
  files_.Views = nullptr;
  delete ActiveSection.data();
}

void TpvModelSectionBinding::StoreSectionEdits() {
  auto& m = project_.Model;
  const int k = m.SectionPlaneKind, p = m.ActiveParameter;
  // Nothing is stored while SectionPlaneKind is -1 or outside 0..2, while no parameter 0 or 1 is
  // active, or when the section is gone.
  if (k < 0 || k > 2 || p < 0 || p > 1 || !ActiveSection) return;
  const auto& values = ActiveSection->Values();
  const auto& limits = ActiveSection->Limits();
  // In 2D mode the same section values go into every plane along the normal. For example, kind 2
  // with 10 Z cells writes planes 0 to 9; otherwise only SectionPlaneIndex is written.
  const bool everyPlane = files_.Extras.Window.TwoDMode;
  const int first = everyPlane ? 0 : m.SectionPlaneIndex;
  const int last = everyPlane ? PlaneCount(m, k) - 1 : m.SectionPlaneIndex;
  for (int q = first; q <= last; ++q) {
    pelvanor::model::InsertPlaneValues(k, q, m.CellValues[p], values);
    pelvanor::model::InsertPlaneLimits(k, q, m.CellLimits[p], limits);
  }
  // The 3D view is redrawn so it shows the stored edits.
  modelView_.Redraw();
}

void TpvModelSectionBinding::HandColoursTo3D() {
  if (!ActiveSection) return;
  const auto& s = ActiveSection->Model;
  pelvanor::SectionColourScale colours;
  colours.ColorMin = s.ColorMin;
  colours.ColorMax = s.ColorMax;
  colours.ColorMode = s.ColorMode;
  colours.LogThreshold = s.LogThreshold;
  colours.Palette = s.PaletteTable;
  colours.DisplayModelMesh = s.ShowMesh;
  colours.MeshColor = s.MeshColor;
  // SetSectionColours redraws the 3D view, so every caller of this method also triggers a redraw.
  modelView_.SetSectionColours(colours);
}

void TpvModelSectionBinding::SectionColorScaleChanged() {
  auto& m = project_.Model;
  const int p = m.ActiveParameter;
  if (p < 0 || p > 1 || !ActiveSection) return;
  // New colours invalidate the canvas caches of the 3D view.
  modelView_.View3D.ResetCanvasCaches = true;
  m.ColorRange[p] = ActiveSection->ColorRange();
  m.CursorValue[p] = ActiveSection->CursorValue();
  m.ColorScaleLog[p] = ActiveSection->LogScale();
  HandColoursTo3D();
}

bool TpvModelSectionBinding::AutomaticRange(pelvanor::complexM& range) {
  auto& m = project_.Model;
  const int p = m.ActiveParameter;
  if (p < 0 || p > 1 || !ActiveSection) return false;
  // The section's current values are written into the model first, so the range taken from the
  // model includes edits on the plane not yet stored.
  pelvanor::model::InsertPlaneValues(m.SectionPlaneKind, m.SectionPlaneIndex, m.CellValues[p], ActiveSection->Values());
  pelvanor::UpdateAutoColorRange(m.ColorRange, modelView_.CurrentModel(), p);
  range = m.ColorRange[p];
  return true;
}

void TpvModelSectionBinding::SetSmooth(bool on) {
  ActiveSection->Model.Smooth = on;
  // Also stored in the project's window values, so ApplyWindowValues restores the mode after an
  // open.
  files_.Extras.Window.SmoothSectionImage = on;
  ActiveSection->Redraw();
}

void TpvModelSectionBinding::ApplyWindowValues() {
  const auto& w = files_.Extras.Window;
  form_.RequiredMenuItem("N2Dmode1")->setChecked(w.TwoDMode);
  if (ActiveSection) ActiveSection->Model.Smooth = w.SmoothSectionImage;
}

void TpvModelSectionBinding::AfterOpen() {
  ApplyWindowValues();
  auto& m = project_.Model;
  const int p = m.ActiveParameter;
  // With ActiveParameter at -1, StoreSectionEdits returns at once during the selection, so nothing
  // from the old plane is written into the opened model. A negative saved parameter falls back to
  // 0.
  m.ActiveParameter = -1;
  pelvanor::model::SelectModelParameter(m, Views, p < 0 ? 0 : p);
  HandColoursTo3D();
}

void TpvModelSectionBinding::ShowModel() {
  auto& m = project_.Model;
  const int kind = m.SectionPlaneKind;
  m.SectionPlaneKind = -1;  // the section's plane is older than the new model: no write-back
  pelvanor::model::ShowModelPlane(m, Views, kind, m.SectionPlaneIndex);
  // The saved kind is restored only if ShowModelPlane left the marker at -1, so a kind that the
  // call set itself is kept.
  if (m.SectionPlaneKind == -1) m.SectionPlaneKind = kind;
  if (ActiveSection) ActiveSection->Redraw();
}

void TpvModelSectionBinding::StepPlane(int delta) {
  auto& m = project_.Model;
  const int index = m.SectionPlaneIndex + delta;
  // The node grid has one plane more than the cells; a step stays on the cell planes.
  if (!ActiveSection || index < 0 || index >= PlaneCount(m, m.SectionPlaneKind)) return;
  // The flag is off only for this one ShowModelPlane, so the selection survives the step, and it
  // is turned back on so other plane changes still clear the selection.
  ActiveSection->Model.ClearSelectionOnNewMesh = false;
  pelvanor::model::ShowModelPlane(m, Views, m.SectionPlaneKind, index);
  ActiveSection->Model.ClearSelectionOnNewMesh = true;
  ActiveSection->Redraw();
}

void TpvModelSectionBinding::ShowPlaneKind(int kind) {
  auto& m = project_.Model;
  // Each kind reopens at its 3D cut index; Plane1Click then moves the menu's checks to the new
  // kind.
  pelvanor::model::ShowModelPlane(m, Views, kind, m.CutPlaneIndex[kind]);
  if (ActiveSection) ActiveSection->Redraw();
  Plane1Click();
}

void TpvModelSectionBinding::Plane1Click() {
  const int kind = project_.Model.SectionPlaneKind;
  form_.RequiredMenuItem("XZ1")->setChecked(kind == 0);
  form_.RequiredMenuItem("YZ1")->setChecked(kind == 1);
  form_.RequiredMenuItem("XY1")->setChecked(kind == 2);
  form_.RequiredMenuItem("Autosize1")->setChecked(project_.Model.SectionAutosize);
}

void TpvModelSectionBinding::Autosize1Click() {
  auto& m = project_.Model;
  m.SectionAutosize = !m.SectionAutosize;
  // Shows the same plane again so the new autosize option takes effect.
  pelvanor::model::ShowModelPlane(m, Views, m.SectionPlaneKind, m.SectionPlaneIndex);
  if (ActiveSection) ActiveSection->Redraw();
  form_.RequiredMenuItem("Autosize1")->setChecked(m.SectionAutosize);
}

void TpvModelSectionBinding::abcToolbarButton2Click() {
  // Copying needs a mesh; without nodes the button does nothing.
  if (!project_.Mesh.MeshNodesXY.empty()) pelvanor::model::CopyPlane(project_.Model);
}

void TpvModelSectionBinding::DrawCellGroupOutlines() {
  const auto& m = project_.Model;
  pelvanor::ararofintM groups;
  pelvanor::ararofcomplexM nodes;
  // The group ids and node coordinates of the shown plane are extracted, and PlaneGroupBorders
  // turns them into segments. They stay in GroupBorders until OnPlaneShown clears them.
  pelvanor::model::ExtractPlaneInts(m.SectionPlaneKind, m.SectionPlaneIndex, m.CellGroups, groups);
  pelvanor::model::ExtractPlaneCoords(m.SectionPlaneKind, m.SectionPlaneIndex, m.ModelNodes, nodes);
  GroupBorders = pelvanor::PlaneGroupBorders(groups, nodes);
  if (ActiveSection) ActiveSection->Redraw();
  // The 3D view also draws the group outlines once, through a forced repaint.
  modelView_.RedrawWithCellGroups();
}

void TpvModelSectionBinding::PaintGroupBorders(QPainter& painter) {
  if (GroupBorders.empty()) return;
  painter.save();
  painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
  for (const auto& [a, b] : GroupBorders)
    painter.drawLine(ActiveSection->DataToPixel(a.re, a.im), ActiveSection->DataToPixel(b.re, b.im));
  painter.restore();
}

bool TpvModelSectionBinding::FormKeyDown(int qtKey, Qt::KeyboardModifiers modifiers) {
  // The modifiers must be exactly Ctrl, so Ctrl+Shift+R falls through to the section.
  if (qtKey == Qt::Key_R && modifiers == Qt::ControlModifier) {
    modelView_.ToggleRotation();
    return true;
  }
  // Keys the section did not take itself (it has no focus) are handed to it once.
  if (forwardingKey_ || !ActiveSection || ActiveSection->hasFocus()) return false;
  forwardingKey_ = true;  // a key the section ignores travels back up to the window
  QKeyEvent key(QEvent::KeyPress, qtKey, modifiers);
  QCoreApplication::sendEvent(ActiveSection.data(), &key);
  forwardingKey_ = false;
  // The form's filter consumes the key only when the forwarded copy ended up accepted.
  return key.isAccepted();
}
