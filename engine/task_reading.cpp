/*
 * Turns a task file into engine state in three steps: decode, validate, apply. ReadTaskFile
 * removes the file whatever the outcome, then runs ValidateTaskForState, which checks numbers,
 * mode, the other-field start and the mesh fit against the current state. Only after that does
 * ApplyTask move the decoded items into the state. ApplyTask shifts the mesh and points to a local
 * origin and marks missing point values. For inversion tasks it copies the inversion items through
 * ApplyInversionItems, which clamps limits and renumbers the cell groups.
 */
#include "engine/task_reading.h"

#include "engine/task_numbers.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <vector>

namespace engine {
namespace {

// Points are shifted by the origin passed in. For example, origin (1000, 2000) and a row at x
// 1003, y 2001 give x 3, y 1; z is kept as it is.
datapoint ToDataPoint(const exchange::TaskRow& row, double originX, double originY) {
  datapoint p;
  p.x = row.x - originX;
  p.y = row.y - originY;
  p.z = row.z;
  p.value = row.value;
  p.tag = row.tag;
  p.weight = row.weight;
  // A NaN value and a value already equal to MissingValue both become MissingValue with zero
  // weight, so a missing point adds nothing to weighted sums.
  if (std::isnan(p.value) || p.value == MissingValue) {
    p.value = MissingValue;
    p.weight = 0.0;
  }
  return p;
}

void ApplyMesh(Array3<float3d>&& mesh, EngineState& state) {
  state.MeshNodes = std::move(mesh);
  // An empty mesh is still stored, but it leaves the previous origin in place, so later points
  // keep being shifted by that origin.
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

// Renumbers the group ids of the cells 0 .. K - 1 in the order of their values (K distinct
// non-negative ids) and every negative id to -1, so that the group tables follow the number of
// groups rather than the largest id a file holds.
void NumberGroupsDensely(Array3<std::int32_t>& ids) {
  std::vector<std::int32_t> distinct;
  for (const auto& plane : ids)
    for (const auto& column : plane)
      for (std::int32_t g : column)
        if (g >= 0) distinct.push_back(g);
  // Sort and unique leave the ascending distinct ids. Lower_bound then gives each id its rank, so
  // ids {7, 3, 7, -5} become {1, 0, 1, -1}.
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  for (auto& plane : ids)
    for (auto& column : plane)
      for (std::int32_t& g : column)
        g = g < 0 ? -1
                  : static_cast<std::int32_t>(std::lower_bound(distinct.begin(), distinct.end(), g) - distinct.begin());
}

void ApplyInversionItems(exchange::TaskInversionItems&& v, int f, int o, bool joint, EngineState& s) {
  // The layered term is switched off for joint tasks, whatever the file asks.
  s.LayeredTermOn = v.LayeredTermOn && !joint;
  s.RobustOn = v.RobustOn;
  s.LayeredTermWeight = v.LayeredTermWeight;
  s.LayeredTermSkipLayers = v.LayeredTermSkipLayers;
  s.LayeredTermWindowSize = std::clamp(v.LayeredTermWindowSize, exchange::kLayeredWindowMin, exchange::kLayeredWindowMax);
  s.LimitBased = v.LimitBased;
  s.Method = v.Method;
  s.TermEpsilon = v.Method == 4 ? 0.001 : 0.1;
  s.ReferenceKind = v.ReferenceKind;
  s.ResolutionMode = v.ResolutionMode;
  s.NormType = v.NormType;
  s.NormedWeights = v.NormedWeights;
  s.LogNormOn = v.LogNormOn;
  s.DiagonalOn = v.DiagonalOn;
  s.IterationLimit = std::clamp(v.IterationLimit, exchange::kIterationLimitMin, exchange::kIterationLimitMax);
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
  // In a single-field task, the other field's limits from an earlier task stay in place.
  if (joint) s.ModelLimits[o] = std::move(v.ModelLimits[o]);
  s.UseLineSearch = v.UseLineSearch;
  s.LinLogThreshold[0] = v.LinLogFactor[f];
  s.OtherLinLogThreshold = v.LinLogFactor[o];
  s.CellGroupIds = std::move(v.CellGroupIds);
  NumberGroupsDensely(s.CellGroupIds);
}

}  // namespace

bool ValidateTaskForState(const exchange::TaskFileData& task, const EngineState& state, std::string& error) {
  if (!CheckTaskNumbers(task, error)) return false;
  if (task.TaskMode != 0 && !task.IsInversion()) {
    error = "unknown task mode " + std::to_string(task.TaskMode);
    return false;
  }
  // A nonzero StartFromOther needs the other field's model in this task. If that model is empty,
  // the task is refused before anything is applied.
  if (task.IsInversion() && task.Inversion.StartFromOther != 0 && task.ModelValues[task.OtherField()].empty()) {
    error = "the task starts from the other field's model but carries none";
    return false;
  }
  if (task.CarriesMesh()) return true;  // the decoder has matched a carried mesh to the model
  exchange::Dims3 model, mesh;
  exchange::RectangularDims(task.ModelValues[task.ActiveField], model);
  exchange::RectangularDims(state.MeshNodes, mesh);
  // A model of n1 x n2 x n3 cells must meet a held mesh with kMeshExtraNodes more nodes per axis.
  // If no mesh is held, the task is refused.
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
    // Without CarriesBothFields, only the active field's points are replaced. The other field
    // keeps its points from earlier tasks.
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
  // The file is removed before validation, so a refused or malformed task is not read a second
  // time.
  std::filesystem::remove(path, ignored);
  if (!loaded || !ValidateTaskForState(task, state, error)) return false;
  ApplyTask(std::move(task), state);
  return true;
}

}  // namespace engine
