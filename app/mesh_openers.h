#pragma once
// The main window's side of the mesh constructor and the a-priori boundaries, without windows:
// collecting the mesh stations, fitting the data to a new mesh, the caches dropped when a mesh
// is applied, the "Mesh constructor" command and the mesh step of a text data open. The windows
// are reached through callbacks. Qt-free; GUI thread only.

#include <functional>
#include <string>

#include "app/project_state.h"
#include "data/project_records.h"
#include "model/apriori_boundaries.h"
#include "model/model_views.h"
#include "numerics/ldl_solver.h"

// Empties project.Mesh.MeshStations and appends the points of field 0, then field 1, then the
// external points (z MissingValue), each unless a station collected before has exactly its x and
// y (searched from the last back); working x, y = x, y. Then refreshes the station triangulation.
void CollectMeshStations(ProjectState& project);

// What fitting the data to a mesh reaches besides the project: the borehole logs shown (null: the
// extras' CarotageList) and the 3D view's isosurface lists, emptied through ClearIsosurfaces.
struct MeshFitViews {
  pelvanor::data::arcar* Boreholes = nullptr;
  std::function<void()> ClearIsosurfaces;
};

// After a new or changed mesh: turns the points of both fields, the borehole logs, the external
// points and the survey-line vertices by the survey rotation still to be applied
// (-extras.SurveyRotationUndo degrees, when above 1e-7 rad) and then sets SurveyRotationUndo to 0,
// so that a later mesh build never turns the data a second time; places the logs on the node
// columns of ModelNodes; takes every point's surface level (slot 5) from the top of NodeMesh3D,
// rebuilds BlankMask and empties the isosurface lists.
void FitDataToMesh(ProjectState& project, pelvanor::data::ProjectExtras& extras, const MeshFitViews& views = {});

// The mesh constructor's "Apply and close" event: the engine's sensitivity matrices of both
// fields are dropped, so that the next task carries the new mesh.
void ClearCachesOnMeshApplied(ProjectState& project);

// "Mesh constructor": collects the stations, then showMeshConstructor() (true for "Apply and
// close") and, for true, the new model over the mesh (NewModelFromMesh) without the calculated
// values and misfits of the former one (ClearCalculatedResults), the padded node mesh when
// AutoBuild3DMesh is set, and FitDataToMesh. Returns whether a new model was built; a
// cancelled or failed construction leaves the model untouched (error set on failure).
bool RunMeshConstructor(ProjectState& project, pelvanor::data::ProjectExtras& extras,
                        pelvanor::model::ModelViews& views, const std::function<bool()>& showMeshConstructor,
                        pelvanor::LDLState& solver, std::string& error, const MeshFitViews& fit = {});

// The mesh step of a text data open, after the data side (FinishTextRead without a mesh step):
// collects the stations, rebuilds the mesh with the kept options, shows the constructor
// (showMeshConstructor), builds the model over the mesh and fits the data to it. False with error
// set when the mesh or the model cannot be built; false with error empty when the constructor was
// closed without "Apply and close" (the user cancelled the open).
bool TextOpenMeshStep(ProjectState& project, pelvanor::data::ProjectExtras& extras,
                      const std::function<bool()>& showMeshConstructor, pelvanor::LDLState& solver,
                      std::string& error, const MeshFitViews& fit = {});

// "Set apriori boundaries": hands the dialog the model's nodes through showDialog (true for
// "Copy boundaries to project and close"), working on boundaries. On OK the project's masks
// become the dialog's; any other close puts back the outlines and masks held before the showing.
void RunAprioriBoundaries(ProjectState& project, pelvanor::model::AprioriBoundaries& boundaries,
                          const std::function<bool()>& showDialog);
