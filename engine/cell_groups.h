#pragma once
// Cell groups: the inversion's unknowns are groups of model cells that share one value. These
// routines build the group tables from CellGroupIds (negative numbers: cell not inverted) and
// convert between the model (ModelValues, model units) and the group vector (single precision, in
// scaled and transformed units). All run on the main thread and write state.Inversion; none
// reports an error. The model arrays, CellGroupIds and MeshNodes must be rectangular (the task
// reader guarantees it), and the mesh must have one node more than cells on every axis plus the
// padding ring: (nx + 2) x (ny + 2) x (nz + 1) cells for an nx x ny x nz model.

#include "engine/engine_state.h"

namespace engine {

// Sets GroupCount (largest group number + 1, 0 when no cell is in a group) and GroupMembers.
void BuildGroupMembers(EngineState& state);

// Sets GroupRows (the sensitivity rows whose model cell is in each group; the padding ring only
// with InfiniteBorders) and EdgeGroupFlags (only with InfiniteBorders or a derived-output request).
// Needs GroupCount.
void BuildGroupRows(EngineState& state);

// The active field's sensitivity rows, checked to fit the groups and the points: every row of
// GroupRows exists and every row holds at least pointCount values. Throws std::invalid_argument
// when they do not (a matrix built for another mesh or other points), before anything is read.
const kernel& GroupedSensitivityRows(const EngineState& state, std::size_t pointCount);

// The group value of model value v of field f: v x ModelScale through the bounded transform
// (LimitBased), the signed logarithm (LogNormOn) or as it is.
double ModelToGroupValue(const EngineState& state, int field, double v);
// The inverse of ModelToGroupValue (the decimal exponent of the logarithms capped at 10).
double GroupValueToModel(const EngineState& state, int field, double u);
// GroupValueToModel for ActiveField.
double GroupValueToParam(const EngineState& state, double u);

// Fills GroupVector of ActiveField from the first member of every group (callers make groups
// constant first); a group without members gets the value of a zero model.
void ModelToGroupVector(EngineState& state);

// Makes the ModelValues of ActiveField constant over every group: the members' mean, clamped to
// [ParamLower, ParamUpper] of the field as sent.
void AverageGroupsClamped(EngineState& state);

// When StartFromOther is set, makes the ModelValues of OtherField constant over every group (the
// members' mean, unclamped); otherwise does nothing.
void PrepareOtherFieldStart(EngineState& state);

}  // namespace engine
