#pragma once
// Colour, opacity and node values of the 3D view: the value of a cell, the value at a node
// (mean of the up to eight cells around it), the palette texture coordinate and the opacity of
// a value, the corner pairs of a quad, and the automatic colour range. Pure functions over the
// view state and the model; GUI thread (they read state the GUI thread writes).

#include <array>

#include "numerics/arrays.h"
#include "view3d/view3d_model.h"
#include "view3d/view3d_state.h"

namespace pelvanor {

// The value of cell (min(i, nx-1), min(j, ny-1), min(k, nz-1)) of the active parameter; only
// the upper bound is clamped (a node index equal to the cell count names the last cell).
// p is accepted and the active parameter is read. Requires a model whose shape ModelCellCounts
// accepts (the scene checks it once per drawing).
double CellValueAt(const View3DModel& model, int p, int i, int j, int k);

// The node-value rule of the 3D view and the model exports: the mean of n cell values; with
// logScale the geometric mean, but the plain mean when a value is <= 0 (no logarithm exists).
double CellMean(const double* values, int n, bool logScale);

// The value at node (i, j, k) of a cell array [nx][ny][nz] (not empty): CellMean of the eight
// cells (i-1 or i, j-1 or j, k-1 or k), each index clamped to the cells that exist.
double NodeMean(const arararofdoubleM& cells, int i, int j, int k, bool logScale);

// The value at node (a, b) of a plane of cells [n1][n2] (not empty): CellMean of the four cells
// (a-1 or a, b-1 or b), each index clamped to the cells that exist.
double PlaneNodeMean(const ararofdoubleM& cells, int a, int b, bool logScale);

// NodeMean of the active parameter's cells in the space of the colour scale Colours: geometric
// on a logarithmic scale (plain when a cell value is <= 0), the mean of T(v) mapped back on a
// signed logarithmic one, else plain.
double NodeValue(const View3DModel& model, const View3DState& state, int i, int j, int k);

// The palette coordinate of v on the colour scale Colours (that of the active parameter p):
// ColourScalePosition (numerics/colour_scale.h) limited to 0.01..0.99 (the maximum sits at the
// texture's start). A degenerate range gives 0.5. Never divides by zero.
double ValueToTexCoord(const View3DState& state, int p, double v);

// The opacity 0..1 of v for parameter p: InterpolatePairs(OpacityTable[p], v) / 100. An empty
// table gives DefaultOpacity / 100.
double ValueOpacity(const View3DState& state, int p, double v);

// The opacity of one of `layers` equal translucent layers that, drawn over each other, hide as
// much as one layer of opacity o (0..1): 1 - (1 - o)^(1 / layers). So a stack of slices through
// the whole model shows the opacity the curve gives, however many slices there are. o itself
// for layers <= 1.
double LayerOpacity(double o, int layers);

// The corner pair of node (i, j, k): re = texture coordinate, im = opacity.
complexM NodePair(const View3DModel& model, const View3DState& state, int i, int j, int k);

// The node indices (ni, nj, nk) of corner c (0..3) of the node-plane quad of kind 0 (XZ: u = i,
// w = k), 1 (YZ: u = j, w = k) or 2 (XY: u = i, w = j) whose first corner is node (i, j, k);
// corners (u, w), (u+1, w), (u+1, w+1), (u, w+1).
void QuadCorner(int kind, int i, int j, int k, int c, int& ni, int& nj, int& nk);

// The four corner pairs of the node-plane quad of kind 0 (XZ: u = i, w = k), 1 (YZ: u = j,
// w = k) or 2 (XY: u = i, w = j) whose first corner is node (i, j, k); corners (u, w),
// (u+1, w), (u+1, w+1), (u, w+1).
void FaceCornerPairs(const View3DModel& model, const View3DState& state, int i, int j, int k,
                     arofcomplexM& pairs, int kind);

// Sorts ascending in place (heap sort).
void HeapSortDoubles(arofdoubleM& values);

// Sets ColorRange[p] (the model's colour range, (min, max)) from the model when ParameterEnabled[p]: the 1st and 99th percentiles of
// all cell values (index Round(h * 0.01) and Round(h * 0.99) of the sorted values, h = n - 1,
// round half to even), the minimum divided and the maximum multiplied by 1.2. A result whose
// minimum exceeds its maximum (all-negative models) is swapped; a result of zero width (an
// all-zero model) becomes (-1, 1). Does nothing without a model or cells of parameter p.
void UpdateAutoColorRange(std::array<complexM, 2>& ColorRange, const View3DModel& model, int p);

// UpdateAutoColorRange for parameters 0 and 1.
void UpdateAutoColorRanges(std::array<complexM, 2>& ColorRange, const View3DModel& model);

}  // namespace pelvanor
