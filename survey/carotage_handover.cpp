/*
 * Moves logs between the section list and the borehole editor. EditorCopy puts columns into editor
 * form. ListFromEditor places the edited logs on the section's plan, built by PlanOfSection from
 * the model's top nodes, and returns columns to list form.
 */
#include "survey/carotage_handover.h"

#include "numerics/interpolation.h"
#include "numerics/missing_value.h"

namespace pelvanor::survey {
namespace {

bool IsColumn(const carotagedata& log) { return log.Kind >= 1 && log.Kind <= 3; }

// (along, across) pairs of the top nodes of the plane: along x on an XZ plane (row j), along y
// on a YZ plane (column i); empty when the plane is not in the mesh.
arofcomplexM TopNodePairs(const arararoffloat3dM& nodes, int planeKind, int planeIndex) {
  arofcomplexM pairs;
  if (planeIndex < 0) return pairs;
  const auto index = static_cast<std::size_t>(planeIndex);
  // On an XZ plane, row j is taken from every column that has that row, giving (x, y) pairs; on a
  // YZ plane, column i gives (y, x) pairs.
  if (planeKind == 0) {
    for (const auto& column : nodes)
      if (index < column.size() && !column[index].empty()) pairs.push_back({column[index][0].x, column[index][0].y});
  } else if (planeKind == 1 && index < nodes.size()) {
    for (const auto& node : nodes[index])
      if (!node.empty()) pairs.push_back({node[0].y, node[0].x});
  }
  return pairs;
}

}  // namespace

arcar EditorCopy(const arcar& list) {
  arcar copy = list;
  for (auto& log : copy)
    if (IsColumn(log)) SamplesToLayers(log);
  return copy;
}

SectionPlan PlanOfSection(int planeKind, int planeIndex, const arararoffloat3dM& modelNodes) {
  return {planeKind, planeIndex, TopNodePairs(modelNodes, planeKind, planeIndex)};
}

void PlaceOnPlan(arcar& logs, const SectionPlan& plan) {
  if (plan.PlaneKind != 0 && plan.PlaneKind != 1) return;
  const bool xz = plan.PlaneKind == 0;
  for (auto& log : logs) {
    if (!log.OnSection) continue;
    (xz ? log.AngleXZ : log.AngleYZ) = log.Angle;
    double& along = xz ? log.X : log.Y;
    double& across = xz ? log.Y : log.X;
    // A log still on its node row or column, at the same along position, keeps its exact
    // coordinates.
    const bool stands = (xz ? log.NodeRow : log.NodeColumn) == plan.PlaneIndex && along == log.Position;
    if (stands) continue;
    along = log.Position;
    const double interpolated = InterpolatePairs(plan.TopNodes, log.Position);
    // The across coordinate is interpolated from the plane's top nodes at Position; it stays as it
    // was when the interpolation returns missing.
    if (!IsMissing(interpolated)) across = interpolated;
  }
}

arcar ListFromEditor(const arcar& edited, const SectionPlan& plan) {
  arcar list = edited;
  PlaceOnPlan(list, plan);
  for (auto& log : list)
    if (IsColumn(log)) LayersToSamples(log);
  return list;
}

}  // namespace pelvanor::survey
