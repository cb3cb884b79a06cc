#include "app/ui/model_view_binding.h"

#include "app/ui/main_form.h"
#include "app/ui/main_run.h"
#include "app/ui/project_files.h"
#include "numerics/palettes.h"
#include "view3d/canvas_bitmap.h"
#include "view3d/node_values.h"

#include <QFrame>
#include <QOpenGLContext>
#include <QVBoxLayout>
#include <utility>

namespace {

// The hook calls previous (when set) and then next.
template <class... Args>
std::function<void(Args...)> Chain(std::function<void(Args...)> previous, std::function<void(Args...)> next) {
  if (!previous) return next;
  return [previous = std::move(previous), next = std::move(next)](Args... args) {
    previous(args...);
    next(args...);
  };
}

// The cell colours until the 2D model section supplies its own colour scale: the "Rainbow" ticks
// with the maximum red and the minimum blue, over the parameter's colour range.
pelvanor::SectionColourScale DefaultColourScale(const pelvanor::View3DState& view, int parameter) {
  pelvanor::SectionColourScale scale;
  pelvanor::MakePalette(100,
                        {pelvanor::MakeTColor(255, 0, 0), pelvanor::MakeTColor(255, 255, 0),
                         pelvanor::MakeTColor(0, 128, 0), pelvanor::MakeTColor(0, 0, 255)},
                        scale.Palette);
  scale.ColorMin = view.ColorRange[parameter].min;
  scale.ColorMax = view.ColorRange[parameter].max;
  scale.LogScale = view.ColorScaleLog[parameter];
  return scale;
}

bool SameCounts(const pelvanor::CellCounts& a, const pelvanor::CellCounts& b) {
  return a.nx == b.nx && a.ny == b.ny && a.nz == b.nz;
}

}  // namespace

TpvModelViewBinding::TpvModelViewBinding(TpvMainForm& form, ProjectState& project, TpvMainRun& run,
                                         TpvProjectFiles& files)
    : form_(form), project_(project) {
  pelvanor::Init3DView(View3D);
  View3D.PaletteBitmap = pelvanor::PaletteToBitmap(DefaultColourScale(View3D, 0).Palette);
  if (pelvanor::View3DWidget::OpenGLAvailable()) {
    View3DChart = new pelvanor::View3DWidget(View3D);
    View3DChart->setObjectName("View3DChart");
    auto* layout = new QVBoxLayout(form.Chart3);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(View3DChart);
  }
  run.ShowModel = Chain<>(std::move(run.ShowModel), std::function<void()>([this] { ShowModel(); }));
  files.AfterOpen =
      Chain<bool>(std::move(files.AfterOpen), std::function<void(bool)>([this](bool p) { AfterOpen(p); }));
}

TpvModelViewBinding::~TpvModelViewBinding() { delete View3DChart.data(); }

pelvanor::View3DModel TpvModelViewBinding::CurrentModel() const {
  const auto& m = project_.Model;
  pelvanor::View3DModel model;
  model.ModelNodes = &m.ModelNodes;
  model.CellValues = &m.CellValues;
  // -1 marks a parameter switch in progress; the view keeps showing the susceptibility then.
  model.ActiveParameter = m.ActiveParameter == 1 ? 1 : 0;
  model.ParameterEnabled = m.ParameterEnabled;
  model.BlankMask = &m.BlankMask;
  return model;
}

void TpvModelViewBinding::FitAxes(const pelvanor::View3DModel& model) {
  if (pelvanor::FitAxesToMesh(View3D, project_.Model.ModelNodes, nullptr))
    fittedCells_ = pelvanor::ModelCellCounts(model);
}

void TpvModelViewBinding::ShowModel() {
  const pelvanor::View3DModel model = CurrentModel();
  if (!SameCounts(pelvanor::ModelCellCounts(model), fittedCells_)) FitAxes(model);
  if (form_.Settings.ColorScaleAuto) pelvanor::UpdateAutoColorRanges(View3D, model);
  if (!View3DChart) return;
  const pelvanor::SectionColourScale colours = DefaultColourScale(View3D, model.ActiveParameter);
  View3DChart->SetSectionColours(colours);
  View3DChart->SetModel(model);
  View3DChart->Redraw3DView();
}

void TpvModelViewBinding::AfterOpen(bool) {
  View3D.CellCentres.clear();
  FitAxes(CurrentModel());
  ShowModel();
}
