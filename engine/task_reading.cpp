#include "engine/task_reading.h"

#include <cmath>
#include <system_error>

namespace engine {
namespace {

datapoint ToDataPoint(const exchange::TaskRow& row, double originX, double originY) {
  datapoint p;
  p.x = row.x - originX;
  p.y = row.y - originY;
  p.z = row.z;
  p.value = row.value;
  p.tag = row.tag;
  p.weight = row.weight;
  if (std::isnan(p.value) || p.value == MissingValue) {
    p.value = MissingValue;
    p.weight = 0.0;
  }
  return p;
}

void ApplyMesh(Array3<float3d>&& mesh, EngineState& state) {
  state.MeshNodes = std::move(mesh);
  if (state.MeshNodes.empty() || state.MeshNodes[0].empty() || state.MeshNodes[0][0].empty()) return;
  state.MeshOriginX = state.MeshNodes[0][0][0].x;
  state.MeshOriginY = state.MeshNodes[0][0][0].y;
  for (auto& plane : state.MeshNodes)
    for (auto& column : plane)
      for (float3d& node : column) {
        node.x -= state.MeshOriginX;
        node.y -= state.MeshOriginY;
      }
}

void ApplyInversionItems(exchange::TaskInversionItems&& v, int f, int o, bool joint, EngineState& s) {
  s.LayeredTermOn = v.LayeredTermOn && !joint;
  s.RobustOn = v.RobustOn;
  s.LayeredTermWeight = v.LayeredTermWeight;
  s.LayeredTermSkipLayers = v.LayeredTermSkipLayers;
  s.LayeredTermWindowSize = v.LayeredTermWindowSize;
  s.LimitBased = v.LimitBased;
  s.Method = v.Method;
  s.TermEpsilon = v.Method == 4 ? 0.001 : 0.1;
  s.ReferenceKind = v.ReferenceKind;
  s.ResolutionMode = v.ResolutionMode;
  s.NormType = v.NormType;
  s.NormedWeights = v.NormedWeights;
  s.LogNormOn = v.LogNormOn;
  s.DiagonalOn = v.DiagonalOn;
  s.IterationLimit = v.IterationLimit;
  s.StartFromOther = v.StartFromOther;
  s.StopAtLimit = v.StopAtLimit;
  s.ParamLower = v.ParamLower;
  s.ParamUpper = v.ParamUpper;
  s.SmoothingStart = v.SmoothingStart;
  s.Sharpness = v.Sharpness;
  s.SmoothRatio = v.SmoothRatio;
  for (int field = 0; field < 2; ++field) s.FocusThresholdSq[field] = v.FocusThreshold[field] * v.FocusThreshold[field];
  s.AprioriMask = std::move(v.AprioriMask);
  s.ModelLimits[f] = std::move(v.ModelLimits[f]);
  if (joint) s.ModelLimits[o] = std::move(v.ModelLimits[o]);
  s.UseLineSearch = v.UseLineSearch;
  s.LinLogThreshold[0] = v.LinLogFactor[f];
  s.OtherLinLogThreshold = v.LinLogFactor[o];
  s.CellGroupIds = std::move(v.CellGroupIds);
}

}  // namespace

bool ValidateTaskForState(const exchange::TaskFileData& task, const EngineState& state, std::string& error) {
  if (task.TaskMode != 0 && !task.IsInversion()) {
    error = "unknown task mode " + std::to_string(task.TaskMode);
    return false;
  }
  if (task.CarriesMesh()) return true;  // the decoder has matched a carried mesh to the model
  exchange::Dims3 model, mesh;
  exchange::RectangularDims(task.ModelValues[task.ActiveField], model);
  exchange::RectangularDims(state.MeshNodes, mesh);
  const exchange::Dims3 expected{model.n1 + exchange::kMeshExtraNodes.n1, model.n2 + exchange::kMeshExtraNodes.n2,
                                 model.n3 + exchange::kMeshExtraNodes.n3};
  if (state.MeshNodes.empty() || mesh != expected) {
    error = "the task carries no mesh and its model does not fit the mesh held";
    return false;
  }
  return true;
}

void ApplyTask(exchange::TaskFileData&& task, EngineState& state) {
  const int f = task.ActiveField, o = task.OtherField();
  state.TaskMode = task.IsInversion() ? 1 : 0;
  state.DerivedOutputRequest = task.DerivedOutputRequest;
  state.ActiveField = f;
  state.OtherField = o;
  state.MatrixState = task.MatrixState;
  state.ModelValues = std::move(task.ModelValues);
  state.InfiniteBorders = task.InfiniteBorders;
  state.JointActive = task.JointActive;
  state.CrossGradientWeight = task.CrossGradientWeight;
  state.CrossGradientSkipLayers = task.CrossGradientSkipLayers;
  state.CCCriterion = task.CCCriterion;
  if (task.CarriesMesh()) ApplyMesh(std::move(task.MeshNodes), state);
  for (int field = 0; field < 2; ++field) {
    if (field != f && !task.CarriesBothFields()) continue;
    tdata points;
    points.reserve(task.FieldPoints[field].size());
    for (const auto& row : task.FieldPoints[field]) points.push_back(ToDataPoint(row, state.MeshOriginX, state.MeshOriginY));
    state.FieldPoints[field] = std::move(points);
  }
  state.TaskSettings = std::move(task.TaskSettings);
  if (task.IsInversion()) ApplyInversionItems(std::move(task.Inversion), f, o, task.JointActive, state);
}

bool ReadTaskFile(const std::filesystem::path& path, EngineState& state, std::string& error) {
  exchange::TaskFileData task;
  const bool loaded = exchange::LoadTaskFile(path, task, error);
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  if (!loaded || !ValidateTaskForState(task, state, error)) return false;
  ApplyTask(std::move(task), state);
  return true;
}

}  // namespace engine
