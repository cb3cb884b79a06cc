#include "app/project_opening.h"

#include <system_error>
#include <utility>

#include "app/mesh_openers.h"
#include "app/project_binding.h"
#include "data/project_file.h"
#include "data/project_open.h"
#include "mesh/depth_layers.h"
#include "mesh/mesh_options.h"
#include "mesh/node_mesh_3d.h"
#include "model/blank_mask.h"
#include "model/model_arrays.h"
#include "model/model_commands.h"
#include "model/model_fills.h"

namespace {

using namespace pelvanor;

pelvanor::ararofboolM BlankMaskOver(model::ModelState& model, const data::DataState& data) {
  arofcomplexM points;
  for (const data::obspoint& p : data.ObsPoints[model.ActiveParameter == 1 ? 1 : 0])
    points.push_back({p[data::kSlotX], p[data::kSlotY]});
  return model::BuildBlankMask(model, model.ModelNodes, points);
}

// "One line": every cell layer is one group across the line, and the section shows the plane
// along it.
void GroupLayersAcrossTheLine(model::ModelState& model) {
  const int nx = model::CellCountX(model), ny = model::CellCountY(model), nz = model::CellCountZ(model);
  const bool alongX = ny < nx;
  model.LayerGrouping.clear();
  for (int k = 0; k < nz; ++k) model.LayerGrouping.push_back(alongX ? model::apoint3{1, ny, k} : model::apoint3{nx, 1, k});
  model.SectionPlaneKind = alongX ? 0 : 1;
}

}  // namespace

bool BuildModelOverMesh(ProjectState& project, std::string& error) {
  mesh::MeshState meshState = project.Mesh;
  model::ModelState modelState = project.Model;
  LDLState solver;
  arararofdoubleM depths;
  if (!mesh::BuildNodeDepths(meshState, meshState.MeshNodesXY, project.MeshOptions, solver, depths, error)) return false;
  meshState.NodeDepths = std::move(depths);
  if (!model::BuildModelArrays(modelState, meshState.MeshNodesXY, meshState.NodeDepths)) {
    error = "the node depths do not match the mesh";
    return false;
  }
  if (project.AutoBuild3DMesh &&
      !mesh::BuildNodeMesh3D(meshState, project.MeshOptions, project.Data.ObsSettings, solver, error))
    return false;
  for (int p = 0; p < model::kParameterCount; ++p) model::FillHalfspace(modelState, p);
  modelState.BlankMask = BlankMaskOver(modelState, project.Data);
  if (project.MeshOptions.meshType == mesh::MeshType::OneLine) GroupLayersAcrossTheLine(modelState);
  project.Mesh = std::move(meshState);
  project.Model = std::move(modelState);
  return true;
}

pelvanor::ararofboolM ActiveFieldBlankMask(ProjectState& project) { return BlankMaskOver(project.Model, project.Data); }

void FinishProjectRead(ProjectState& project, model::ModelViews& views) {
  model::CallHook(views.hooks.ClearBackgrounds);
  model::CallHook(views.hooks.ClearCarotage);
  model::CallHook(views.hooks.ResetViews);
  if (!project.MeshOptionsBeforeProject) project.MeshOptionsBeforeProject = project.MeshOptions;
  std::string tooShort;  // such a vector cannot come from this program; the options stay
  mesh::ApplyMeshSettings(project.Mesh.MeshSettings, project.MeshOptions, project.Mesh, tooShort);
  project.Mesh.StationTriangleCount = 0;
  project.Model.BlankMask = ActiveFieldBlankMask(project);
}

bool FinishTextRead(ProjectState& project, data::ProjectExtras& extras, model::ModelViews& views, std::string& error,
                    bool buildModel) {
  PrepareTextOpen(project, extras.Window);
  model::ResetModelViews(project.Model, views);
  extras.View3D.Zoom = data::kDefaultView3DZoom;
  project.Model.BlankCells = false;
  project.Mesh.TopoTriangleCount = 0;
  // The ground of a new survey is its stations' heights until a topography is imported for it;
  // the former project's topography points lie elsewhere or describe other ground.
  project.Mesh.TopoPoints.clear();
  project.Mesh.KrigingPoints.clear();
  project.Mesh.MeshFirstBuild = true;
  project.Mesh.SurveyRotation = 0;
  extras.SurveyRotationUndo = 0;
  for (auto& lines : extras.SurveyLineSets) lines.clear();
  // The data map's background picture belongs to the former survey's ground, as the model views'
  // backgrounds do; the map forgets its picture with the views' reset.
  extras.DataMapBackground = {};
  // A new survey does not inherit the mesh options of a project opened before it.
  if (project.MeshOptionsBeforeProject) {
    project.MeshOptions = *project.MeshOptionsBeforeProject;
    project.MeshOptionsBeforeProject.reset();
    project.Mesh.MeshSettings = mesh::GetMeshSettings(project.MeshOptions, project.Mesh);
  }
  extras.Window.TwoDMode = project.MeshOptions.meshType == mesh::MeshType::OneLine;
  if (!buildModel || project.Mesh.MeshNodesXY.empty()) return true;
  CollectMeshStations(project);  // the ground under the existing mesh is the new points' heights
  return BuildModelOverMesh(project, error);
}

void FinishOpen(ProjectState& project, data::ProjectWindowValues& window, model::ModelViews& views) {
  if (project.MeshOptions.meshType == mesh::MeshType::OneLine) window.DataMapKind = kPointsMapKind;
  model::FitAxesToMesh(project.Model, views);
  ClearSensitivityCaches(project.Exchange);
  window.ViewsReady = true;
}

namespace {

std::string Quoted(const std::filesystem::path& fileName) {
  std::string quoted(1, '"');
  quoted += fileName.string();
  quoted += '"';
  return quoted;
}

}  // namespace

std::string RefusedOpenMessage(const std::filesystem::path& fileName, const std::string& damage) {
  std::error_code ec;
  const auto status = std::filesystem::status(fileName, ec);
  if (!std::filesystem::exists(status)) return Quoted(fileName) + " does not exist.";
  if (std::filesystem::is_directory(status)) return Quoted(fileName) + " is a folder, not a Pelvanor project or data file.";
  const bool empty = std::filesystem::is_regular_file(status) && std::filesystem::file_size(fileName, ec) == 0 && !ec;
  const std::string why = !damage.empty() ? " is damaged: " + damage + "."
                          : empty         ? " is empty."
                                          : " is not a Pelvanor project or data file.";
  return std::string(data::kErrorInDataFile) + "\n" + Quoted(fileName) + why;
}

std::string CommandLineOpenRefusal(const std::filesystem::path& fileName) {
  if (OpensFromCommandLine(fileName)) return {};
  std::error_code ec;
  if (!std::filesystem::exists(fileName, ec)) return Quoted(fileName) + " does not exist.";
  return Quoted(fileName) + " was not opened: only a Pelvanor project (.pvn or .pvnz) is opened at start-up.";
}
