/*
 * Gives the model exports the node values the 3D view uses. Cell counts come from ModelCellCounts
 * over a temporary View3DModel that points into the model. ExportedParameter wraps NodeMean and
 * PlaneNodeMean with the parameter's log flag and unit factor. Its constructor scans a log
 * parameter's cells once for the smallest positive value, which the logarithm methods substitute
 * for non-positive arguments.
 */
#include "view3d/export_values.h"

#include <algorithm>
#include <cmath>

#include "view3d/node_values.h"

namespace pelvanor {

CellCounts ExportCellCounts(const model::ModelState& model) {
  // The view only borrows pointers into the model and lives for this call alone.
  View3DModel view;
  view.ModelNodes = &model.ModelNodes;
  view.CellValues = &model.CellValues;
  return ModelCellCounts(view);
}

bool ExportsParameter(const model::ModelState& model, int p) {
  return model.ParameterEnabled[p] && !model.CellValues[p].empty();
}

ExportedParameter::ExportedParameter(const model::ModelState& model, int p)
    : model_(model), p_(p), isLog_(model.ColorScaleLog[p]), factor_(model.ParameterUnitFactor[p]) {
  if (!isLog_) return;
  // Linear parameters skip the scan and keep smallestPositive_ at 0.
  for (const auto& plane : model.CellValues[p])
    for (const auto& column : plane)
      for (double v : column)
        if (v > 0.0 && (smallestPositive_ == 0.0 || v < smallestPositive_)) smallestPositive_ = v;
}

std::string ExportedParameter::Name() const { return model::ParameterShortName[p_]; }

double ExportedParameter::Shown(int i, int j, int k) const {
  return NodeMean(model_.CellValues[p_], i, j, k, isLog_) * factor_;
}

double ExportedParameter::ShownInPlane(const ararofdoubleM& plane, int a, int b) const {
  return PlaneNodeMean(plane, a, b, isLog_) * factor_;
}

double ExportedParameter::Log10Shown(double shown) const {
  if (shown > 0.0) return std::log10(shown);
  // The floor is scaled by the unit factor to match shown values, while LnNode uses it unscaled
  // because it works on unscaled node values.
  const double floor = smallestPositive_ * factor_;
  return floor > 0.0 ? std::log10(floor) : 0.0;
}

double ExportedParameter::LnNode(int i, int j, int k) const {
  const double v = NodeMean(model_.CellValues[p_], i, j, k, isLog_);
  if (v > 0.0) return std::log(v);
  return smallestPositive_ > 0.0 ? std::log(smallestPositive_) : 0.0;
}

bool ColumnMasked(const model::ModelState& model, int a, int b) {
  const ararofboolM& mask = model.BlankMask;
  if (!model.BlankCells || mask.empty()) return false;
  // Negative indices go to 0 and large ones to the last row or entry, so a mask smaller than the
  // grid repeats its edge values.
  const auto& row = mask[std::clamp<std::size_t>(a < 0 ? 0 : a, 0, mask.size() - 1)];
  if (row.empty()) return false;
  return row[std::clamp<std::size_t>(b < 0 ? 0 : b, 0, row.size() - 1)];
}

}  // namespace pelvanor
