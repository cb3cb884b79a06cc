#pragma once
// What the model exports write at a node: the node value of a parameter (the 3D view's rule,
// NodeMean), shown in display units, its logarithms, and the blanking of node columns. Pure
// functions over the model state; GUI thread (the model state is).

#include <string>

#include "model/model_state.h"
#include "numerics/arrays.h"
#include "view3d/view3d_model.h"

namespace pelvanor {

// The cell counts of the model, or all 0 when there is no model or the node grid and the cell
// arrays do not fit each other (ModelCellCounts); the exports then write no rows.
CellCounts ExportCellCounts(const model::ModelState& model);

// Whether the exports write parameter p: enabled and holding cells.
bool ExportsParameter(const model::ModelState& model, int p);

// Node values of one parameter p (0 susceptibility, 1 density) as the exports write them.
// The model's ColorScaleLog[p] is the parameter's log flag (ParameterIsLog): node values are then
// geometric means (NodeMean's rule). A logarithm whose argument is <= 0 takes the logarithm of
// the parameter's smallest positive cell value instead (in the same units), or 0 when no cell is
// positive, so that every exported number is a number. The model must outlive the object and
// must hold cells of p (ExportsParameter).
class ExportedParameter {
public:
  ExportedParameter(const model::ModelState& model, int p);

  bool IsLog() const { return isLog_; }
  // The short name ("mag", "grav").
  std::string Name() const;
  // The shown value of node (i, j, k): its node value times ParameterUnitFactor[p].
  double Shown(int i, int j, int k) const;
  // The shown value of node (a, b) of a plane of the parameter's cells (PlaneNodeMean).
  double ShownInPlane(const ararofdoubleM& plane, int a, int b) const;
  // log10 of a shown value (the "log_" columns).
  double Log10Shown(double shown) const;
  // The natural logarithm of the node value of node (i, j, k), without the unit factor.
  double LnNode(int i, int j, int k) const;

private:
  const model::ModelState& model_;
  int p_;
  bool isLog_;
  double factor_;
  double smallestPositive_ = 0.0;  // 0: no positive cell
};

// masked(a, b) of the exports: HideBlankCells (the model's BlankCells, the "Blank cells" menu
// state) is set, BlankMask is not empty and its entry (a, b), each index clamped to the mask, is
// set.
bool ColumnMasked(const model::ModelState& model, int a, int b);

}  // namespace pelvanor
