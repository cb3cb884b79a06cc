#pragma once
// The layered (1D) start model with per-layer bounds: statistics of the current model per mesh
// depth layer, the layer table the start-model dialog edits (tops, thicknesses, values, bounds),
// its validation rules, insertion and removal of layers, pasting a column, and the conversion of
// the layers into one value and one (min, max) bound per mesh depth layer. No Qt; the dialog
// (model/ui) only shows this state. Depths are metres below the surface, positive downwards.
// Not thread-safe.

#include <string>
#include <vector>

#include "numerics/arrays.h"

namespace pelvanor::model {

// Grid columns: "#", "Z" (top), "H" (thickness), "P" (value), "min", "max"; row 0 is the header,
// row r >= 1 shows layer r - 1.
enum StartModelColumn : int { kLayerNumber = 0, kLayerTop, kLayerThickness, kLayerValue, kLayerMin, kLayerMax };
inline constexpr int kStartModelColumns = 6;
inline constexpr int kMaxStartModelLayers = 300;

// Statistics of the model per mesh depth layer k (nz entries each), clamped to the admissible range.
struct LayerStatistics {
  arofdoubleM LayerMeans, LayerMinima, LayerMaxima, LayerLowBand, LayerHighBand;
  double StartModelMean = 0;  // mean of LayerMeans
  double OfferedBound = 0;    // mean half width of the deviation band
};

// Layer statistics of source [i][j][k] with values clamped to [lower, upper]: per layer the clamped
// mean, minimum and maximum, and the band mean -/+ mean absolute deviation from the clamped mean
// (limited to [lower, upper]). An empty source gives empty arrays.
LayerStatistics ComputeLayerStatistics(const arararofdoubleM& source, double lower, double upper);

// Index of the layer holding depth: the last m with tops[m] <= depth and, unless m is the last
// layer, depth <= tops[m + 1] (a depth on a boundary belongs to the deeper layer); -1 when none.
int LayerIndexAtDepth(const arofdoubleM& tops, double depth);
// perLayer[LayerIndexAtDepth(tops, depth)], or 0 when no layer holds the depth.
double LayerValueAtDepth(const arofdoubleM& tops, const arofdoubleM& perLayer, double depth);

// What "Apply" yields per mesh depth layer.
struct StartLayers {
  arofdoubleM MeshLayerStartValues;
  arofcomplexM MeshLayerStartLimits;     // (0, 0) = no bounds
  complexM StartValueRange{1e30, -1e30};  // extent of all bounds set; (1e30, -1e30) when none
  bool HasRange() const { return StartValueRange.re < 1e20; }
};

class StartModel {
 public:
  // Admissible values and the default +/- bound of the active parameter (set by the opener).
  double StartModelLowerBound = -10, StartModelUpperBound = 10, StartModelDefaultLimit = 1;
  // nz + 1 depths of the mesh's node rows below the surface.
  arofdoubleM StartModelDepths;
  LayerStatistics Statistics;

  // The layers: tops (the first 0), thicknesses of all but the last, values and bounds
  // (MissingValue = none).
  arofdoubleM StartModelTops{0.0}, StartModelThicknesses, StartModelValues{0.0};
  arofdoubleM StartModelLowerLimits{MissingValue}, StartModelUpperLimits{MissingValue};

  // "Set limites +/- ": whether new layers get bounds, and the text of the bound.
  bool BoundsOn = true;
  std::string BoundText = "0";

  // The admissible range and default bound of parameter p (0 susceptibility, 1 density).
  void SetParameter(int p);
  // Statistics of source; BoundText := the offered bound (or the default limit when below 1e-7);
  // the layers reset to one of value StartModelMean with the +/- bound when BoundsOn.
  void ComputeLayerStatistics(const arararofdoubleM& source);

  int StartModelLayerCount() const { return static_cast<int>(StartModelTops.size()); }
  double DeepestDepth() const { return StartModelDepths.empty() ? 0.0 : StartModelDepths.back(); }

  // Text of a grid cell (row >= 1), numbers with FormatNumber(x, 1, 1), "*" for none.
  std::string CellText(int column, int row) const;
  // Whether a cell may be edited: not the first top, not the last thickness, not "#".
  bool CanEditCell(int column, int row) const;
  // Accepts text for a cell by the rules of the table (see the .cpp); false leaves everything as it
  // was, and the caller shows CellText again.
  bool ValidateCell(int column, int row, const std::string& text);
  // Pastes lines into column from firstRow down; rows beyond the table and cells that may not be
  // edited are skipped; each cell is validated in turn. Returns the number of cells accepted.
  int PasteColumn(int column, int firstRow, const std::vector<std::string>& lines);
  // "Number of layers" changed to count with the grid's current layer current: one layer
  // inserted below it when count is larger, the current layer removed when smaller (but not to
  // below two), nothing for 1. Returns the layer count afterwards.
  int SetLayerCount(int count, int current);

  // Dragging on the chart. curve 0 the value, 1 the lower, 2 the upper bound of layer: the new
  // value is taken only strictly inside the layer's bounds (the admissible range where none), for
  // a bound strictly between the admissible limit and the value. boundary b >= 1 is the top of
  // layer b, taken only strictly between the neighbouring tops (below the last: bottomLimit).
  // False leaves everything as it was.
  bool DragValue(int curve, int layer, double value);
  bool DragBoundary(int boundary, double depth, double bottomLimit);

  // The step curves of the chart, (x = value, y = depth) pairs: two points per layer, the last
  // reaching max(top + 0.1, deepest depth). A layer without bounds draws its value on the bound
  // curves.
  arofcomplexM ValueCurve() const;
  arofcomplexM LowerCurve() const;
  arofcomplexM UpperCurve() const;
  // The two corners that fix the chart's extent: (smallest statistic, 0), (largest, deepest).
  std::pair<complexM, complexM> ChartExtent() const;

  // Samples the layers at 1/4, 1/2 and 3/4 of each mesh depth layer (see the .cpp).
  StartLayers ComputeStartLayers() const;

  // Tops from thicknesses, and thicknesses from tops.
  void RecalcTops();
  void RecalcThicknesses();
  // The +/- bound around value when BoundsOn, else none.
  complexM NewLayerBounds(double value) const;

 private:
  bool HasBounds(int m) const;
  arofcomplexM StepCurve(const arofdoubleM& perLayer) const;
  void InsertLayerBelow(int layer);
  void RemoveLayer(int layer);
};

}  // namespace pelvanor::model
