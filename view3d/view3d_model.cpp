/*
 * Reads the model through the optional pointers of View3DModel, with fallbacks when they are null.
 * ModelCellCounts accepts a model only when every array row has the full length and the node grid
 * is one larger than the cells along each axis. The blanking helpers treat positions outside the
 * mask, or a missing mask, as not blanked.
 */
#include "view3d/view3d_model.h"

namespace pelvanor {

std::array<int, 3> CutPlanes(const View3DModel& model) {
  return model.CutPlaneIndex ? *model.CutPlaneIndex : std::array<int, 3>{0, 0, 0};
}

CellCounts ModelCellCounts(const View3DModel& model) {
  if (!model.ModelNodes || !model.CellValues) return {};
  // Counts come from parameter 0; when its array is empty the result is all zero even if parameter
  // 1 has values.
  const auto& cells = (*model.CellValues)[0];
  const auto& nodes = *model.ModelNodes;
  if (cells.empty() || cells[0].empty() || cells[0][0].empty()) return {};
  CellCounts c{static_cast<int>(cells.size()), static_cast<int>(cells[0].size()),
               static_cast<int>(cells[0][0].size())};
  // Every row must be complete, in both parameters' arrays and in the node grid.
  for (const auto& values : *model.CellValues) {
    // Example: cells 10 x 8 x 5 need nodes 11 x 9 x 6 below.
    if (values.empty()) continue;  // a parameter that is not modelled
    if (static_cast<int>(values.size()) != c.nx) return {};
    for (const auto& plane : values) {
      if (static_cast<int>(plane.size()) != c.ny) return {};
      for (const auto& column : plane)
        if (static_cast<int>(column.size()) != c.nz) return {};
    }
  }
  if (static_cast<int>(nodes.size()) != c.nx + 1) return {};
  for (const auto& plane : nodes) {
    if (static_cast<int>(plane.size()) != c.ny + 1) return {};
    for (const auto& column : plane)
      if (static_cast<int>(column.size()) != c.nz + 1) return {};
  }
  return c;
}

bool NodeColumnBlanked(const ararofboolM* mask, int i, int j) {
  // The bounds are checked per row, so rows of different lengths are read safely.
  return mask && i >= 0 && i < static_cast<int>(mask->size()) && j >= 0 &&
         j < static_cast<int>((*mask)[i].size()) && (*mask)[i][j];
}

bool PlanCellBlanked(const ararofboolM* mask, int i, int j) {
  // A cell on the mask's last row or column has a corner outside it, which reads false, so that
  // cell never counts as blanked.
  return NodeColumnBlanked(mask, i, j) && NodeColumnBlanked(mask, i + 1, j) &&
         NodeColumnBlanked(mask, i + 1, j + 1) && NodeColumnBlanked(mask, i, j + 1);
}

}  // namespace pelvanor
