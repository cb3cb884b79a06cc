/*
 * Binds the project's model to the 3D view. The binding owns the view state View3D, the OpenGL
 * widget when OpenGL is available, and a 100 ms timer that turns the camera. CurrentModel builds a
 * View3DModel of pointers into the project's model whenever one is needed. Redraw refills the
 * overlays, refits the axes when the cell counts changed, and hands the model to the widget.
 * ShowModel, AfterOpen and GatherViewValues are chained onto run and files: a new model recomputes
 * automatic colour ranges, an open restores the stored view record, and saving writes the record
 * back.
 */
#include "app/ui/model_view_binding.h"

#include "app/ui/hook_chain.h"
#include "app/ui/main_form.h"
#include "app/ui/main_run.h"
#include "app/ui/project_files.h"
#include "app/view3d_record.h"
#include "numerics/palettes.h"
#include "view3d/canvas_bitmap.h"
#include "view3d/node_values.h"

#include <QFrame>
#include <QVBoxLayout>
#include <utility>

namespace {

// Two count sets match only when all three axes are equal.
bool SameCounts(const pelvanor::CellCounts& a, const pelvanor::CellCounts& b) {
  return a.nx == b.nx && a.ny == b.ny && a.nz == b.nz;
}

}  // namespace

TpvModelViewBinding::TpvModelViewBinding(TpvMainForm& form, ProjectState& project, TpvMainRun& run,
                                         TpvProjectFiles& files)
    : form_(form), project_(project), files_(files) {
  pelvanor::Init3DView(View3D);
  // Without OpenGL, View3DChart stays null; the state is still kept, but Redraw draws nothing.
  if (pelvanor::View3DWidget::OpenGLAvailable()) {
    View3DChart = new pelvanor::View3DWidget(View3D);
    View3DChart->setObjectName("View3DChart");
    auto* layout = new QVBoxLayout(form.Chart3);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(View3DChart);
  }
  Timer4 = new QTimer(&form);
  Timer4->setObjectName("Timer4");
  Timer4->setInterval(100);
  QObject::connect(Timer4.data(), &QTimer::timeout, Timer4.data(), [this] { Timer4Timer(); });
  run.ShowModel = Chain<>(std::move(run.ShowModel), std::function<void()>([this] { ShowModel(); }));
  files.AfterOpen =
      Chain<bool>(std::move(files.AfterOpen), std::function<void(bool)>([this](bool p) { AfterOpen(p); }));
  files.GatherViewValues = Chain<pelvanor::data::ProjectExtras&>(
      std::move(files.GatherViewValues),
      std::function<void(pelvanor::data::ProjectExtras&)>(
          [this](pelvanor::data::ProjectExtras& extras) { StoreView3DRecord(View3D, extras.View3D); }));
}

TpvModelViewBinding::~TpvModelViewBinding() {
  delete Timer4.data();
  delete View3DChart.data();
}

void TpvModelViewBinding::Timer4Timer() {
  double& rotation = View3D.Camera.Rotation;
  // The camera turns 4 degrees every 100 ms tick, a full turn in 90 ticks (9 s). At 356 the next
  // tick reaches 360, which wraps to 0.
  rotation += 4;
  if (rotation >= 360) rotation = 0;
  Redraw();
}

void TpvModelViewBinding::ToggleRotation() {
  // Starts or stops the rotation timer; Ctrl+R in the section binding calls this method.
  if (Timer4->isActive()) Timer4->stop();
  else Timer4->start();
}

// The result holds pointers into the project's model and into this binding's overlays, and it is
// built anew each time it is needed.
pelvanor::View3DModel TpvModelViewBinding::CurrentModel() const {
  const auto& m = project_.Model;
  pelvanor::View3DModel model;
  model.ModelNodes = &m.ModelNodes;
  model.CellValues = &m.CellValues;
  // -1 marks a parameter switch in progress; the view keeps showing the susceptibility then.
  model.ActiveParameter = m.ActiveParameter == 1 ? 1 : 0;
  model.ParameterEnabled = m.ParameterEnabled;
  model.BlankMask = &m.BlankMask;
  model.HalfspaceValues = m.HalfspaceValues;
  model.SectionPlaneKind = m.SectionPlaneKind;
  model.SectionPlaneIndex = m.SectionPlaneIndex;
  model.CellGroups = &m.CellGroups;
  model.CellGroupingChecked = drawCellGroups_;
  model.Overlays = &overlays_;
  model.CutPlaneIndex = &m.CutPlaneIndex;
  model.Boreholes = Boreholes;
  model.Backgrounds = Backgrounds;
  return model;
}

void TpvModelViewBinding::FitAxes(const pelvanor::View3DModel& model) {
  // fittedCells_ changes only when the fit succeeds, so a failed fit is tried again on the next
  // Redraw.
  if (pelvanor::FitAxesToMesh(View3D, project_.Model.ModelNodes, nullptr))
    fittedCells_ = pelvanor::ModelCellCounts(model);
}

void TpvModelViewBinding::FillOverlays() {
  const int p = project_.Model.ActiveParameter == 1 ? 1 : 0;
  const auto& points = project_.Data.ObsPoints[p];
  overlays_.Stations.clear();
  // Without a DataViewKind callback, kind 0 is used.
  overlays_.DataViewKind = DataViewKind ? DataViewKind() : 0;
  if (SurveyPoints) {
    overlays_.Stations = SurveyPoints();
  } else {
    // Without SurveyPoints, each mesh station gets one mark, and the i-th station takes its values
    // from the i-th observation point of the active field when that point exists. For example, 10
    // stations and 8 points leave the last two marks without values.
    for (const pelvanor::mesh::MeshStation& s : project_.Mesh.MeshStations) {
      pelvanor::StationMark mark{s.x, s.y, s.z};
      const std::size_t i = overlays_.Stations.size();
      if (i < points.size()) {
        mark.Observed = points[i][pelvanor::data::kSlotObserved];
        mark.Calculated = points[i][pelvanor::data::kSlotCalculated];
      }
      overlays_.Stations.push_back(mark);
    }
  }
  overlays_.EulerSolutions = &project_.Data.EulerSolutions;
  overlays_.EulerValueMax = &project_.Data.EulerMaxLevel;
  overlays_.Euler = &EulerWindow;
  overlays_.PaletteWhiteGreenBlue = &form_.PaletteWhiteGreenBlue;
  overlays_.PaletteWhiteYellowRed = &form_.PaletteWhiteYellowRed;
}

void TpvModelViewBinding::ShowModel() {
  // Ranges are recomputed only when the automatic colour scale is on; otherwise the stored ranges
  // stay.
  if (form_.Settings.ColorScaleAuto) pelvanor::UpdateAutoColorRanges(project_.Model.ColorRange, CurrentModel());
  Redraw();
}

void TpvModelViewBinding::Redraw() {
  FillOverlays();
  const pelvanor::View3DModel model = CurrentModel();
  // The axes are refitted only when the cell counts differ from those of the last successful fit,
  // which happens for example after a new mesh.
  if (!SameCounts(pelvanor::ModelCellCounts(model), fittedCells_)) FitAxes(model);
  if (!View3DChart) return;
  View3DChart->SetModel(model);
  View3DChart->Redraw3DView();
}

void TpvModelViewBinding::FitAxesToMesh() { FitAxes(CurrentModel()); }

void TpvModelViewBinding::ResetModelCaches() {
  View3D.CellCentres.clear();
  for (auto& polygons : View3D.IsosurfacePolygons) polygons.clear();
  View3D.ResetCanvasCaches = true;
}

void TpvModelViewBinding::RedrawWithCellGroups() {
  // Outlines are on for one forced repaint only. repaint draws at once, then the flags go off and
  // the widget gets a model without outlines for later redraws.
  drawCellGroups_ = View3D.ShowCellGroups3D = true;
  Redraw();
  if (View3DChart) View3DChart->repaint();  // drawn now, while the outlines are on
  drawCellGroups_ = View3D.ShowCellGroups3D = false;
  if (View3DChart) View3DChart->SetModel(CurrentModel());
}

void TpvModelViewBinding::SetSectionColours(const pelvanor::SectionColourScale& colours) {
  // The palette bitmap is rebuilt only when the palette differs; the comparison must come before
  // the assignment.
  if (colours.Palette != View3D.Colours.Palette) View3D.PaletteBitmap = pelvanor::PaletteToBitmap(colours.Palette);
  View3D.Colours = colours;
  Redraw();
}

void TpvModelViewBinding::AfterOpen(bool) {
  // The stored view record is restored first, then the caches of the old model are cleared and the
  // axes refitted to the new mesh before drawing.
  ApplyView3DRecord(files_.Extras.View3D, View3D);
  ResetModelCaches();
  FitAxesToMesh();
  Redraw();
}
