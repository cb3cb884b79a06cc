/*
 * Moves a layered start model between the project and the one-dimensional model setup:
 * PrepareStartModel fills a StartModel from column (0, 0) of the node mesh, and ApplyStartLayers
 * writes layer values back into every cell.
 */
#include "app/start_model_apply.h"

#include <algorithm>

bool PrepareStartModel(const ProjectState& project, pelvanor::model::StartModel& start) {
  const auto& m = project.Model;
  const int p = m.ActiveParameter;
  if (p < 0 || p > 1 || pelvanor::model::CellCountZ(m) == 0 || m.ModelNodes.empty() || m.ModelNodes[0].empty())
    return false;
  const auto& column = m.ModelNodes[0][0];
  start.SetParameter(p);
  start.StartModelDepths.clear();
  // Depths are relative to the column's first node: node z values 100, 150, 250 give 0, 50, 150.
  for (const auto& node : column) start.StartModelDepths.push_back(node.z - column[0].z);
  return true;
}

bool ApplyStartLayers(ProjectState& project, const pelvanor::model::StartLayers& layers) {
  auto& m = project.Model;
  const int p = m.ActiveParameter;
  if (p < 0 || p > 1 || static_cast<int>(layers.MeshLayerStartValues.size()) != pelvanor::model::CellCountZ(m))
    return false;
  auto& values = m.CellValues[p];
  auto& limits = m.CellLimits[p];
  for (std::size_t i = 0; i < values.size(); ++i)
    for (std::size_t j = 0; j < values[i].size(); ++j)
      for (std::size_t k = 0; k < values[i][j].size(); ++k) {
        values[i][j][k] = layers.MeshLayerStartValues[k];
        limits[i][j][k] = layers.MeshLayerStartLimits[k];
      }
  if (layers.HasRange()) {
    auto& s = project.Inversion;
    // Parameter 1 uses the density bounds, 0 the susceptibility bounds; the range's re is its
    // lower and im its upper end.
    double& lower = p == 1 ? s.DensityMin : s.SusceptibilityMin;
    double& upper = p == 1 ? s.DensityMax : s.SusceptibilityMax;
    lower = std::min(lower, layers.StartValueRange.re);
    // Bounds only widen: [0, 0.1] with range (-0.01, 0.05) becomes [-0.01, 0.1].
    upper = std::max(upper, layers.StartValueRange.im);
  }
  return true;
}
