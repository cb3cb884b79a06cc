#pragma once
// The layered term: favours models made of laterally continuous layers by asking the vertical
// profile of every cell column to resemble those of the nearby columns within a window.
//
// Column pairs: for offsets (a, b) with a, b in -1 .. W - 1 except (-1, -1) (W =
// LayeredTermWindowSize, a in the outer loop), column (i, j) is paired with (i + a + 1, j + b + 1)
// for i in 0 .. nx - 2 - a and j in 0 .. ny - 2 - b (j inner). The residual has one entry per pair
// in the order offsets, i, j: 1 - C / sqrt(S1 S2) over the layers Z0 = LayeredTermSkipLayers ..
// nz - 1, about one centre c = (mean of the first column + mean of all cells) / 2 (0 when that
// root is not above 1e-7). Values are the group values of the cells in the group vector x.
// A cell outside every group (group -1) takes no part: it is left out of the means, and a layer in
// which either column's cell is outside every group is left out of the pair's sums.
//
// Per iteration the driver calls, on the active field's group vector x:
//   LayeredResidual(state, Inversion.LayeredResidualVector, x); BuildLayeredJacobian(state, x);
//   LayeredGradient(state, Inversion.LayeredResidualVector, Inversion.LayeredGradientVector);
// the update operator adds ApplyLayeredTerm(state, u, LayeredTermWeight, v), and the misfit adds
// LayeredPenalty. The term is for single-field inversions (the task reader switches it off in
// joint ones) and uses the GroupWeight and LimitStepFactor of ActiveField.
//
// Main thread only; no error is reported. Needs GroupCount and a CellGroupIds array shaped like
// the model with group numbers below GroupCount; a group vector with another length than
// GroupCount throws std::invalid_argument (nothing changed).

#include "engine/engine_state.h"

namespace engine {

// The number of column pairs of the model for the current window size.
std::size_t LayeredPairCount(const EngineState& state);

// out := the residual of every column pair (LayeredPairCount values).
void LayeredResidual(const EngineState& state, arofsinglem& out, const arofsinglem& x);

// Fills Inversion.LayeredJacobian (one list per group, keys the pair indices): for every pair and
// every layer, the central difference (step 0.0001 in single precision, factor 5000) of the pair's
// entry by the value of each of the two cells, with the centre c kept fixed, added to the list of
// the cell's group. A group with several cells in a pair collects the sum of their derivatives,
// which is the derivative by the group value.
void BuildLayeredJacobian(EngineState& state, const arofsinglem& x);

// Adds value to list's entry with this key (searched from the end) or appends a new entry; a value
// of exactly 0 adds nothing.
void AddLayeredEntry(JacobianList& list, double value, std::int32_t key);

// out := GroupWeight(g) x (J^T residual)(g) per group when LayeredTermOn, else zeros.
void LayeredGradient(const EngineState& state, const arofsinglem& residual, arofsinglem& out);

// When LayeredTermOn: v += weight x D J^T J D u, D the diagonal of GroupWeight (times
// LimitStepFactor when LimitBased). Sums in double. u and v hold GroupCount values.
void ApplyLayeredTerm(const EngineState& state, const arofsinglem& u, double weight, arofsinglem& v);

// The layered penalty of a misfit: LayeredTermWeight x |residual(x)|^2 / number of pairs (0 without
// pairs or when LayeredTermOn is off).
double LayeredPenalty(const EngineState& state, const arofsinglem& x);

}  // namespace engine
