#pragma once
// Operations that set many cells at once: the half-space fill, clearing limits, the "Halfspace
// value" command, the four stored-model slots, the one-plane clipboard and the interpolation of
// scattered points into the cells. GUI thread only (model state).

#include <functional>
#include <optional>
#include <string>

#include "model/model_state.h"
#include "model/model_views.h"
#include "numerics/arrays.h"

namespace pelvanor::model {

// An input box: (caption, prompt, offered text) -> the answer, or nullopt when cancelled.
using InputBox = std::function<std::optional<std::string>(const std::string& caption, const std::string& prompt,
                                                          const std::string& text)>;

// Every cell (i, j, k) of parameter p := t + (b - t) k / (nz - 1) (t with a single layer),
// (t, b) = HalfspaceValues[p]; every limit := (0, 0).
void FillHalfspace(ModelState& state, int p);

// Every limit of parameter p := (0, 0).
void ClearCellLimits(ModelState& state, int p);

// Whether a cell of either parameter holds a value other than FillHalfspace would give it, or a
// limit other than (0, 0): what a refill of the model would lose.
bool HoldsValuesBeyondHalfspace(const ModelState& state);

// "Halfspace value" for the active parameter a: asks up to three times ("Set halfspace",
// "value", the top value x unit factor with one decimal) until the answer holds exactly one
// number v x unit factor with v in ParameterValueRange[a] (bounds included); after a refused
// answer the prompt is the field's refusal ("\"value\" must lie between -100 and 100."). Then
// HalfspaceValues[a] := (v, v), the parameter is refilled (values and limits discarded) and the
// plane re-shown without write-back. Cancel or three refused answers change nothing; returns
// whether the model changed.
bool SetHalfspaceValue(ModelState& state, ModelViews& views, const InputBox& inputBox);

// Stores the model of the enabled parameters (deep copies of CellValues and CellLimits, as
// they are: edits held only by the section are not included) into slot 0..3 after asking its
// name ("Set item name", offering the current name or "Model " + (slot + 1)). Cancel stores
// nothing and keeps the name; returns whether the slot was stored.
bool StoreModelSlot(ModelState& state, int slot, const InputBox& inputBox);

// Restores slot 0..3 into each enabled parameter (only the active one with activeOnly) whose
// stored values have exactly the dimensions of the model; others are left alone. Then the
// automatic colour ranges are updated and the plane re-shown without write-back. An empty slot
// changes nothing. Returns whether the slot held a model.
bool RestoreModelSlot(ModelState& state, ModelViews& views, int slot, bool activeOnly);

// Empties the models of all four slots (the names stay).
void ClearStoredModels(ModelState& state);

// PlaneBuffer := the plane (SectionPlaneKind, SectionPlaneIndex) of the values and limits of
// every enabled parameter, taken from the model (not from the section).
void CopyPlane(ModelState& state);

// Writes the buffered plane of each enabled parameter (only the active one with activeOnly)
// into plane (kind, index) when the buffer is not empty and the target plane has its two
// dimensions (so an XZ plane pastes into a YZ plane only when nx = ny). Returns the number of
// parameters written.
int PastePlane(ModelState& state, bool activeOnly, int kind, int index);

// Inverse-distance mean of values at target over points (x, y, z, h): weights 1 / |p - t|^2 in
// four components, in single precision. count >= 1.
float InverseDistanceMean(const float (*points)[4], const float* target, const float* values, int count);

// Fills CellValues[p] from scattered points (x, y, z, value): each node of ModelNodes gets the
// inverse-distance mean of the points (a fourth coordinate h, half the mean horizontal node
// spacing of the first row and column, keeps every squared distance at least h^2), each cell
// the mean of its eight corner nodes. Limits are untouched. Fewer than four points, or a model
// whose nodes do not match its cells, leave the model unchanged; returns whether it changed.
bool InterpolatePointsToModel(ModelState& state, const aroffloat3dM& points, int p);

}  // namespace pelvanor::model
