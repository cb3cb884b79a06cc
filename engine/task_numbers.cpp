/*
 * Checks every number of a decoded task that the engine computes with, in a fixed order, and stops
 * at the first group that holds a bad value. Small helpers apply a predicate to a flat list, to a
 * three-level array or to every point row. Refuse writes the message naming the failed group and
 * returns false, so each check can return it directly.
 */
#include "engine/task_numbers.h"

#include <cmath>
#include <initializer_list>

namespace engine {
namespace {

bool Finite(double v) { return std::isfinite(v); }

template <class T, class Test>
bool AllOf3(const exchange::Array3<T>& values, Test test) {
  for (const auto& plane : values)
    for (const auto& column : plane)
      for (const T& v : column)
        if (!test(v)) return false;
  return true;
}

bool AllFinite(std::initializer_list<double> values) {
  for (double v : values)
    if (!Finite(v)) return false;
  return true;
}

// Visits the rows of both entries of FieldPoints. An empty entry passes.
bool PointsHold(const exchange::TaskFileData& task, bool (*test)(const exchange::TaskRow&)) {
  for (const auto& rows : task.FieldPoints)
    for (const exchange::TaskRow& row : rows)
      if (!test(row)) return false;
  return true;
}

bool InversionParametersFinite(const exchange::TaskInversionItems& v) {
  return AllFinite({v.LayeredTermWeight, v.ParamLower[0], v.ParamLower[1], v.ParamUpper[0], v.ParamUpper[1],
                    v.SmoothingStart, v.Sharpness, v.SmoothRatio, v.FocusThreshold[0], v.FocusThreshold[1],
                    v.LinLogFactor[0], v.LinLogFactor[1]});
}

bool Refuse(const char* item, std::string& error) {
  error = std::string("not a finite number in the ") + item;
  return false;
}

}  // namespace

bool CheckTaskNumbers(const exchange::TaskFileData& task, std::string& error) {
  if (!AllOf3(task.MeshNodes, [](const exchange::float3d& n) { return AllFinite({n.x, n.y, n.z}); }))
    return Refuse("mesh nodes", error);
  if (!PointsHold(task, [](const exchange::TaskRow& r) { return AllFinite({r.x, r.y, r.z}); }))
    return Refuse("point coordinates", error);
  if (!PointsHold(task, [](const exchange::TaskRow& r) { return Finite(r.weight); }))
    return Refuse("point weights", error);
  // Only infinities are refused here. A NaN value marks a missing point, which ToDataPoint later
  // turns into MissingValue with weight 0.
  if (!PointsHold(task, [](const exchange::TaskRow& r) { return !std::isinf(r.value); }))
    return Refuse("point values", error);
  for (const auto& model : task.ModelValues)
    if (!AllOf3(model, Finite)) return Refuse("model values", error);
  for (double v : task.TaskSettings)
    if (!Finite(v)) return Refuse("settings", error);
  if (!Finite(task.CrossGradientWeight)) return Refuse("cross-gradient weight", error);
  // Forward tasks stop here, so any inversion parameters or model limits they hold are never
  // checked.
  if (!task.IsInversion()) return true;
  if (!InversionParametersFinite(task.Inversion)) return Refuse("inversion parameters", error);
  for (const auto& limits : task.Inversion.ModelLimits)
    if (!AllOf3(limits, [](const exchange::CellLimit& l) { return AllFinite({l.min, l.max}); }))
      return Refuse("model limits", error);
  return true;
}

}  // namespace engine
