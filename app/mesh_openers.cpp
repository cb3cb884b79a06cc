/*
 * Drives the mesh steps of the main window. CollectMeshStations gathers the stations from both
 * observation fields and the external points. RunMeshConstructor or TextOpenMeshStep then builds a
 * mesh and model over them. Both end in FitDataToMesh, which carries the data into the new mesh's
 * frame: it applies the pending survey rotation, places the borehole logs and takes surface levels
 * from NodeMesh3D. The stations must be collected before either build, because both builds read
 * project.Mesh.MeshStations. RunAprioriBoundaries keeps a copy of the boundaries and puts it back
 * unless the dialog reports OK.
 */
#include "app/mesh_openers.h"

#include <cmath>
#include <numbers>

#include "app/project_opening.h"
#include "app/result_reader.h"
#include "mesh/mesh_constructor.h"
#include "mesh/node_mesh_3d.h"
#include "mesh/plane_geometry.h"
#include "mesh/station_triangulation.h"
#include "model/model_commands.h"
#include "survey/borehole_placement.h"

namespace {

using namespace pelvanor;

// Only an exact match of both coordinates counts, so two points that differ by rounding alone are
// both kept.
bool Listed(const mesh::adatump& stations, double x, double y) {
  for (auto s = stations.rbegin(); s != stations.rend(); ++s)
    if (s->x == x && s->y == y) return true;
  return false;
}

void Append(mesh::adatump& stations, double x, double y, double z) {
  // The first point at a given x, y wins. If field 1 repeats a field-0 position with another z,
  // the field-0 z is the one kept.
  if (Listed(stations, x, y)) return;
  mesh::MeshStation s;
  // The working coordinates start equal to the given ones.
  s.x = s.wx = x;
  s.y = s.wy = y;
  s.z = z;
  stations.push_back(s);
}

// Rotates the point in place through mesh::TurnPoint. Callers pass degrees, not radians.
void Turn(double& x, double& y, double degrees) {
  const complexM t = mesh::TurnPoint({x, y}, degrees);
  x = t.re, y = t.im;
}

}  // namespace

void CollectMeshStations(ProjectState& project) {
  mesh::adatump stations;
  for (const auto& field : project.Data.ObsPoints)
    for (const data::obspoint& p : field) Append(stations, p[data::kSlotX], p[data::kSlotY], p[data::kSlotZ]);
  for (const float3d& p : project.Data.ExternalPoints) Append(stations, p.x, p.y, MissingValue);
  // The list is replaced whole, so the triangulation below sees only stations collected in this
  // call.
  project.Mesh.MeshStations = std::move(stations);
  mesh::TriangulateStations(project.Mesh);
}

void FitDataToMesh(ProjectState& project, data::ProjectExtras& extras, const MeshFitViews& views) {
  // The logs turned and placed below are the shown ones when given; otherwise they are the extras'
  // CarotageList.
  data::arcar& logs = views.Boreholes ? *views.Boreholes : extras.CarotageList;
  const double degrees = -extras.SurveyRotationUndo;
  // The test is made in radians. For example, a leftover of 1e-6 degrees is about 1.7e-8 rad, so
  // it is skipped and no point is turned.
  if (std::abs(degrees * std::numbers::pi / 180) > 1e-7) {
    for (auto& field : project.Data.ObsPoints)
      for (data::obspoint& p : field) Turn(p[data::kSlotX], p[data::kSlotY], degrees);
    for (auto& log : logs) Turn(log.X, log.Y, degrees);
    for (float3d& p : project.Data.ExternalPoints) Turn(p.x, p.y, degrees);
    for (auto& lines : extras.SurveyLineSets)
      for (auto& line : lines)
        for (complexM& v : line.Polyline) Turn(v.re, v.im, degrees);
  }
  // This is zeroed even when the turn was skipped, so a negligible leftover rotation is dropped
  // rather than carried to the next build.
  extras.SurveyRotationUndo = 0;
  // The logs are placed after turning, so their X, Y are already in the mesh's frame.
  survey::LocateCarotageColumns(logs, project.Model.ModelNodes);
  for (auto& field : project.Data.ObsPoints)
    for (data::obspoint& p : field)
      p[data::kSlotSurface] = mesh::InterpolateGridValue(project.Mesh.NodeMesh3D, p[data::kSlotX], p[data::kSlotY]);
  project.Model.BlankMask = ActiveFieldBlankMask(project);
  if (views.ClearIsosurfaces) views.ClearIsosurfaces();
}

void ClearCachesOnMeshApplied(ProjectState& project) { ClearSensitivityCaches(project.Exchange); }

bool RunMeshConstructor(ProjectState& project, data::ProjectExtras& extras, model::ModelViews& views,
                        const std::function<bool()>& showMeshConstructor, LDLState& solver, std::string& error,
                        const MeshFitViews& fit) {
  CollectMeshStations(project);
  // On cancel or failure this returns before anything else is touched, so results, options and
  // masks stay as they were.
  if (!model::NewModelFromMesh(project.Model, project.Mesh, views, showMeshConstructor, false, false)) return false;
  ClearCalculatedResults(project.Data, project.Exchange);  // they belong to the former model
  project.MeshOptionsBeforeProject.reset();  // the options are now the user's own
  project.AprioriBoundaryMasks.clear();  // drawn over the former mesh
  // The node mesh is built only when AutoBuild3DMesh is set. A build failure returns false with
  // error set and skips FitDataToMesh.
  if (project.AutoBuild3DMesh &&
      !mesh::BuildNodeMesh3D(project.Mesh, project.MeshOptions, project.Data.ObsSettings, solver, error))
    return false;
  FitDataToMesh(project, extras, fit);
  return true;
}

bool TextOpenMeshStep(ProjectState& project, data::ProjectExtras& extras,
                      const std::function<bool()>& showMeshConstructor, LDLState& solver, std::string& error,
                      const MeshFitViews& fit) {
  CollectMeshStations(project);
  // The pipeline takes the kept mesh options and the pending survey rotation, so the mesh is
  // rebuilt as the project last had it.
  mesh::MeshPipeline pipeline{project.Mesh, project.MeshOptions, solver, project.Data.ObsSettings,
                              extras.SurveyRotationUndo, project.AutoBuild3DMesh, {}};
  if (!mesh::RebuildMesh(pipeline, error)) return false;
  // An empty callback shows nothing and is taken as applied.
  if (showMeshConstructor && !showMeshConstructor()) {
    error.clear();  // closed without "Apply and close": the open backs out
    return false;
  }
  // The model is built only after the constructor was applied, so a cancelled open never builds
  // one.
  if (!BuildModelOverMesh(project, error)) return false;
  // Old masks were drawn over the former mesh and would not match the new one.
  project.AprioriBoundaryMasks.clear();
  FitDataToMesh(project, extras, fit);
  return true;
}

void RunAprioriBoundaries(ProjectState& project, model::AprioriBoundaries& boundaries,
                          const std::function<bool()>& showDialog) {
  // This is a full copy, so a cancelled dialog, or an empty callback, restores outlines and masks
  // alike.
  const model::AprioriBoundaries before = boundaries;
  if (showDialog && showDialog()) {
    project.AprioriBoundaryMasks = boundaries.BoundaryMasks;
  } else {
    boundaries = before;
  }
}
