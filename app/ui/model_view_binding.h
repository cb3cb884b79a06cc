#pragma once
// The main window's 3D view bound to the project's model: the view state and the OpenGL widget in
// the 3D pane, refreshed after every new model (each inversion step's result) and after every open.

#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

#include "app/project_state.h"
#include "view3d/ui/view3d_widget.h"
#include "view3d/view3d_model.h"
#include "view3d/view3d_state.h"

class TpvMainForm;
class TpvMainRun;
class TpvProjectFiles;

class TpvModelViewBinding {
public:
  // Starts the 3D view (Init3DView), puts its widget into the form's 3D pane `Chart3` and chains
  // ShowModel onto run's hook, AfterOpen onto files' hook and the view's project record onto files'
  // GatherViewValues (hooks already set are still called, first). Without OpenGL contexts (offscreen platform, X server without GLX) the pane stays empty
  // and only the state is kept. form, project, run and files must outlive this object; create it
  // after them. GUI thread only.
  TpvModelViewBinding(TpvMainForm& form, ProjectState& project, TpvMainRun& run, TpvProjectFiles& files);
  // Removes the widget from the pane (the widget reads View3D while it lives).
  ~TpvModelViewBinding();
  TpvModelViewBinding(const TpvModelViewBinding&) = delete;
  TpvModelViewBinding& operator=(const TpvModelViewBinding&) = delete;

  // The 3D view's state; the widget draws from it.
  pelvanor::View3DState View3D;
  // What the "Euler deconvolution" tool window shows (its visibility and error threshold text);
  // that window fills it and redraws the 3D view.
  pelvanor::EulerDisplay EulerWindow;
  // The 3D chart (owned by the pane; null without OpenGL or once the form has deleted it).
  QPointer<pelvanor::View3DWidget> View3DChart;

  // A new model (a result): sets the model's automatic colour ranges when "Colorscale auto" is
  // checked, then Redraw.
  void ShowModel();
  // After a file was opened: the view takes its values from the opened project's record (a text
  // file keeps the view's own, zoom 50); the model was replaced, so the cell-centre cache, the
  // canvas caches and the isosurface lists are emptied (the next drawing in "Isosurface" rebuilds
  // them) and the axes are fitted to the new node grid; then Redraw. The project's colour ranges
  // stay.
  void AfterOpen(bool project);
  // Hands the project's model to the widget, fits the axes when the node grid changed shape, and
  // redraws.
  void Redraw();
  // Fits the 3D chart's axes to the model's node grid (a new mesh).
  void FitAxesToMesh();
  // Forgets what the view built from the model before (a new model): the cell centres, the
  // isosurface lists and the canvas caches.
  void ResetModelCaches();
  // Redraws with the outlines of the model's cell groups, for this one picture.
  void RedrawWithCellGroups();
  // The 2D model section's colour scale (the active parameter's): the cells' colours and the
  // palette texture; then Redraw.
  void SetSectionColours(const pelvanor::SectionColourScale& colours);

  // The 3D rotation (Ctrl+R): every 100 ms while running, Timer4Timer turns the 3D view by 4
  // degrees about the vertical axis (back to 0 at 360).
  QPointer<QTimer> Timer4;
  void Timer4Timer();
  // Starts or stops Timer4; a stop keeps the view where it is.
  void ToggleRotation();

  // What the view reads of the project's model now.
  pelvanor::View3DModel CurrentModel() const;
  // The project's borehole logs, drawn while "Boreholes" is checked (null: none).
  const pelvanor::data::arcar* Boreholes = nullptr;
  // The survey points of the active field with the current line flagged, and the value kind the
  // data views show; empty: the mesh stations are marked, with observed values.
  std::function<std::vector<pelvanor::StationMark>()> SurveyPoints;
  std::function<int()> DataViewKind;
  // The background pictures, the 3D one drawn while "Background" is checked (null: none).
  const pelvanor::BackgroundPictures* Backgrounds = nullptr;

private:
  void FillOverlays();
  void FitAxes(const pelvanor::View3DModel& model);

  TpvMainForm& form_;
  ProjectState& project_;
  TpvProjectFiles& files_;
  bool drawCellGroups_ = false;  // the next picture outlines the cell groups
  pelvanor::CellCounts fittedCells_;  // cell counts of the node grid the axes were last fitted to
  pelvanor::View3DOverlays overlays_;  // stations and Euler solutions the scene marks
};
