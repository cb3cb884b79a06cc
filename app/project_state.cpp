/*
 * Ties the task commands to the project's parts: the model inputs of a task refer into the
 * ProjectState, and the cell groups and layer count are read from its model.
 */
#include "app/project_state.h"

#include "model/cell_groups.h"

TaskModelInputs ModelInputs(ProjectState& p) {
  return {p.Model.ActiveParameter == 1 ? 1 : 0,
          p.Model.ParameterEnabled,
          &p.Model.CellValues,
          &p.Model.CellLimits,
          &p.Model.CellGroups,
          p.AprioriBoundaryMasks.empty() ? nullptr : &p.AprioriBoundaryMasks,
          &p.Mesh.NodeMesh3D};
}

int RebuildCellGroups(ProjectState& p, int method, int groupField) {
  if (method == kMethodBlocks) return pelvanor::model::LabelBodies(p.Model, groupField, p.Model.CellGroups);
  return pelvanor::model::BuildCellGroups(p.Model, p.Inversion.Groupsblankcells1);
}

std::size_t ModelLayerCount(const ProjectState& p) {
  const auto& values = p.Model.CellValues[0];
  // The layer count is the size of the innermost index; an empty model or an empty first row gives
  // 0.
  return values.empty() || values[0].empty() ? 0 : values[0][0].size();
}
