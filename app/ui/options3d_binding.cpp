/*
 * Binds the "3D options" dialog Tfrm3dset and its Options3DController to the main window, the 3D
 * model view and the active 2D section. The constructor creates the dialog and then fills the
 * controller's hooks (redraw, texture drop, isosurfaces, model plane, colour ranges, observation
 * points) and the dialog's hooks (section colours, axis editor, print preview, half-space,
 * blanking polygon, smoothing) with lambdas that call back into the bindings. After that it
 * registers the menu, toolbar and chart handlers and chains axis-text saving and AfterOpen onto
 * the project-file hooks. Every user entry point returns early while the model has no nodes.
 */
#include "app/ui/options3d_binding.h"

#include <QCursor>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

#include "app/ui/hook_chain.h"
#include "app/ui/input_dialog.h"
#include "app/ui/main_form.h"
#include "app/ui/model_section_binding.h"
#include "app/ui/model_view_binding.h"
#include "app/ui/project_files.h"
#include "chartext/axis_settings_text.h"
#include "chartext/ui/print_preview_form.h"
#include "chartext/ui/reduced_editors.h"
#include "model/section_handoff.h"
#include "model/ui/blanking_polygon_form.h"
#include "model/ui/smooth_form.h"
#include "view3d/isosurface_builder.h"

namespace {

using namespace pelvanor;

// The 3D axes in the order the project keeps their texts: left, bottom, depth.
std::array<chart::TChartAxis*, 3> StoredAxes(View3DChartAxes& axes) { return {&axes.Left, &axes.Bottom, &axes.Depth}; }

}  // namespace

// Controller is declared before frm3dset, so it is already constructed when the dialog receives it
// below.
TpvOptions3DBinding::TpvOptions3DBinding(TpvMainForm& form, ProjectState& project, TpvProjectFiles& files,
                                         TpvModelSectionBinding& section, TpvModelViewBinding& modelView)
    : Controller(modelView.View3D, project.Model),
      form_(form),
      project_(project),
      files_(files),
      section_(section),
      modelView_(modelView) {
  frm3dset = new Tfrm3dset(Controller, modelView.View3D, project.Model, &form);
  AskText = ModalInputBox(&form_);
  // Opens the menu at the pointer without blocking, unlike exec.
  PopupMenu = [](QMenu& menu) { menu.popup(QCursor::pos()); };
  ShowDialog = [this] { frm3dset->exec(); };
  // The wiring must follow the dialog's creation, because WireFormHooks and WireEntries
  // dereference frm3dset.
  WireControllerHooks();
  WireFormHooks();
  WireEntries();
  // Chain keeps any hook already set and runs it first. Since this binding is created after the
  // view binding, this AfterOpen runs after the view's own.
  files.GatherViewValues = Chain<data::ProjectExtras&>(
      std::move(files.GatherViewValues),
      std::function<void(data::ProjectExtras&)>([this](data::ProjectExtras& extras) { StoreAxisTexts(extras); }));
  files.AfterOpen = Chain<bool>(std::move(files.AfterOpen), std::function<void(bool)>([this](bool p) { AfterOpen(p); }));
}

// Deletes the dialog only while it still exists; if the form has already destroyed it, the
// QPointer is null and the delete does nothing.
TpvOptions3DBinding::~TpvOptions3DBinding() { delete frm3dset.data(); }

// "A model exists" means the node grid is non-empty; every entry point below tests this.
bool TpvOptions3DBinding::HasModel() const { return !project_.Model.ModelNodes.empty(); }

void TpvOptions3DBinding::WireControllerHooks() {
  Options3DHooks& h = Controller.Hooks;
  h.Redraw3DView = [this] { modelView_.Redraw(); };
  // Only flags the canvas caches for reset; no redraw is triggered here.
  h.DropTextures = [this] { modelView_.View3D.ResetCanvasCaches = true; };
  h.RebuildIsosurfaces = [this] { BuildIsosurfaces(modelView_.View3D, modelView_.CurrentModel()); };
  h.ShowModelPlane = [this](int kind, int index) { ShowModelPlane(kind, index); };
  h.UpdateAutoColorRanges = [this] { model::CallHook(section_.Views.hooks.UpdateAutoColorRanges); };
  h.ObservationPoints = [this] {
    arofcomplexM points;
    // Parameter 1 selects the second point set and any other value the first; only X and Y are
    // kept, as the real and imaginary parts.
    for (const data::obspoint& p : project_.Data.ObsPoints[project_.Model.ActiveParameter == 1 ? 1 : 0])
      points.push_back({p[data::kSlotX], p[data::kSlotY]});
    return points;
  };
}

void TpvOptions3DBinding::WireFormHooks() {
  Tfrm3dset& f = *frm3dset;
  f.SectionColourRange = [this] {
    // Without an active section a default-constructed range is returned, and the log-scale and
    // colour hooks below fall back in the same way.
    const complexM r = section_.ActiveSection ? section_.ActiveSection->ColorRange() : complexM{};
    return ColourRange{r.re, r.im};
  };
  f.SectionLogScale = [this] { return section_.ActiveSection && section_.ActiveSection->LogScale(); };
  f.SectionValueToColor = [this](double v) {
    return section_.ActiveSection ? section_.ActiveSection->Model.ValueToColor(v) : TColor{0};
  };
  f.ShowAxisEditor = [this](int axis) { EditAxis(axis); };
  f.ShowPrintPreview = [this] { ShowPrintPreview(); };
  f.AskHalfspaceValue = [this] { model::SetHalfspaceValue(project_.Model, section_.Views, AskText); };
  f.EditBlankingPolygon = [this](const arofcomplexM& polygon) { return EditBlankingPolygon(polygon); };
  f.RunSmoothing = [this](arararofdoubleM& values) {
    // Created on first use and reused afterwards; the QPointer becomes null if the form deletes
    // the dialog, so it would be created again.
    if (!smoothfrm) smoothfrm = new model::Tsmoothfrm(&form_);
    return model::ShowSmoothing(*smoothfrm, values, [this] { Controller.ReShowWithoutStoreBack(); });
  };
}

void TpvOptions3DBinding::WireEntries() {
  form_.SetHandler("N3DOptions1Click", [this] { N3DOptions1Click(); });
  form_.SetToolButtonHandler("SpeedButton9", frm3dset.data(), [this] { SpeedButton9Click(); });
  form_.SetToolButtonHandler("abcToolbarButton3", frm3dset.data(),
                             [this] { abcToolbarButton3MouseDown(Qt::LeftButton); });
  QToolButton* paste = form_.ToolButtons.at("abcToolbarButton3");
  // A right click on Paste arrives as a context-menu request; it runs through RunCommand under the
  // button's tooltip and reaches the right-button branch.
  paste->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(paste, &QToolButton::customContextMenuRequested, frm3dset.data(), [this, paste] {
    form_.RunCommand(paste->toolTip(), [this] { abcToolbarButton3MouseDown(Qt::RightButton); });
  });
  View3DWidget* chart = modelView_.View3DChart;
  // Without OpenGL there is no chart, so the wheel, mouse and axis setup are skipped, while the
  // menu and toolbar entries stay wired.
  if (!chart) return;
  chart->ShowAxes = true;
  chart->OnMouseDown = [this](Qt::MouseButton button, QPoint) { Chart3MouseDown(button); };
  chart->OnMouseWheel = [this](int notches, bool& handled) {
    ChartWheel(notches);
    // Marks the wheel event as consumed by this zoom.
    handled = true;
  };
  chart->OnMouseMove = [chart] {
    // Focus follows the pointer, so keys go to the 3D view without a click.
    if (!chart->hasFocus()) chart->setFocus();
  };
}

void TpvOptions3DBinding::N3DOptions1Click() {
  if (!HasModel()) return;
  frm3dset->LoadViewSettings();
  ShowDialog();
  // The view is redrawn after the dialog closes, whether it was accepted or cancelled.
  modelView_.Redraw();
}

void TpvOptions3DBinding::Chart3MouseDown(Qt::MouseButton button) {
  if (button != Qt::RightButton || !HasModel()) return;
  frm3dset->LoadViewSettings();
  // Unlike the menu entry, this path does not redraw after the dialog.
  ShowDialog();
}

void TpvOptions3DBinding::SpeedButton9Click() {
  if (!HasModel()) return;
  // The check marks are refreshed from the state before the popup opens.
  frm3dset->SyncShowMenu();
  PopupMenu(*frm3dset->pm1);
}

void TpvOptions3DBinding::abcToolbarButton3MouseDown(Qt::MouseButton button) {
  if (!HasModel()) return;
  if (button == Qt::RightButton) PopupMenu(*frm3dset->PopupMenu1);
  else frm3dset->PasteSectionToRows();
}

void TpvOptions3DBinding::ChartWheel(int notches) {
  // Two zoom units per notch, never below 1: for example, zoom 3 with -2 notches gives max(1, -1)
  // = 1. Only the widget is repainted; Redraw is not called.
  modelView_.View3D.Camera.Zoom = std::max(1.0, modelView_.View3D.Camera.Zoom + 2.0 * notches);
  if (modelView_.View3DChart) modelView_.View3DChart->update();
}

void TpvOptions3DBinding::ShowModelPlane(int kind, int index) {
  model::ShowModelPlane(project_.Model, section_.Views, kind, index);
  if (section_.ActiveSection) section_.ActiveSection->Redraw();
}

void TpvOptions3DBinding::EditAxis(int axis) {
  View3DWidget* chart = modelView_.View3DChart;
  if (!chart) return;
  // The index order here is bottom, depth, left, which differs from the left, bottom, depth order
  // of StoredAxes; index 1 opens the depth editor.
  const std::array<chart::TChartAxis*, 3> axes{&chart->ChartAxes.Bottom, &chart->ChartAxes.Depth, &chart->ChartAxes.Left};
  const char* captions[] = {"Bottom axis edit", "Depth axis edit", "Left axis edit"};
  // An index outside 0..2, or an editor that returns false, leaves the view without a redraw.
  if (axis < 0 || axis > 2 || !chartext::ui::ShowAxisEditor(&form_, captions[axis], *axes[axis])) return;
  modelView_.Redraw();
}

void TpvOptions3DBinding::ShowPrintPreview() {
  View3DWidget* view = modelView_.View3DChart;
  if (!view) return;
  // The preview pages a chart: one that shows the captured 3D picture, in the view's proportions.
  const QImage frame = view->CaptureFrame();
  // The helper chart takes the widget's size, and its legend, title and axes are hidden, so only
  // the captured frame fills its drawing area.
  chart::TChart picture;
  picture.resize(view->size());
  picture.Legend.Visible = false;
  picture.Title.Visible = false;
  for (chart::TChartAxis* axis : picture.Axes()) axis->Visible = false;
  picture.OnAfterDraw = [&picture, &frame](QPainter& painter) {
    painter.drawImage(QRect(0, 0, picture.ChartWidth, picture.ChartHeight), frame);
  };
  chartext::ui::ShowChartPreview(&form_, picture);
}

std::optional<arofcomplexM> TpvOptions3DBinding::EditBlankingPolygon(const arofcomplexM& polygon) {
  // The dialog is created once and refilled on each call with the node grid, the observation
  // points from the same hook the controller uses, and the current polygon.
  if (!Formcont) Formcont = new TFormcont(&form_);
  Formcont->BlankingNodes = &project_.Model.ModelNodes;
  Formcont->BlankingPoints = Controller.Hooks.ObservationPoints();
  Formcont->CuttingContour = polygon;
  Formcont->ShowGridExtent();
  Formcont->ShowDataPoints();
  Formcont->ShowPolygon();
  // A cancelled dialog yields nullopt; otherwise the polygon as edited in the dialog is returned.
  if (Formcont->exec() != QDialog::Accepted) return std::nullopt;
  return Formcont->CuttingContour;
}

void TpvOptions3DBinding::StoreAxisTexts(data::ProjectExtras& extras) {
  // Without a chart, the extras keep whatever axis texts they held before.
  if (!modelView_.View3DChart) return;
  const auto axes = StoredAxes(modelView_.View3DChart->ChartAxes);
  for (int i = 0; i < 3; ++i) extras.Window.AxisTexts[i] = chartext::AxisSettingsToText(*axes[i]);
}

void TpvOptions3DBinding::AfterOpen(bool project) {
  auto& view = modelView_.View3D;
  // The blanking flags are copied from the model on every open, but the axis texts are restored
  // only for a project file and only when a chart exists.
  view.HideBlankCells = project_.Model.BlankCells;
  view.UseBlankingPolygon = project_.Model.BlankingPolygonChecked;
  if (project && modelView_.View3DChart) {
    View3DChartAxes& chartAxes = modelView_.View3DChart->ChartAxes;
    const auto axes = StoredAxes(chartAxes);
    for (int i = 0; i < 3; ++i) chartext::AxisSettingsFromText(*axes[i], files_.Extras.Window.AxisTexts[i], false);
    chartAxes.Left.DisplayFactor = -1.0;  // depths always read as elevations
  }
  modelView_.Redraw();
}
