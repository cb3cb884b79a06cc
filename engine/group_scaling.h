#pragma once
// Scaling, group weights and chain factors of one field (ActiveField): the data and model scales
// that bring data and model to comparable sizes, the per-point and per-group factors that every
// group-space product uses, and the weighted data residual. Main thread only (the passes over the
// matrix run on the pool, with results that do not depend on its size); no error is
// reported. Degenerate inputs (no data, a zero unit-model response, a group the data cannot see,
// a mesh of zero depth) give neutral factors of 1 instead of infinities.

#include "engine/engine_state.h"
#include "engine/worker_pool.h"

namespace engine {

// The observed value of point p of ActiveField with the field's constant part removed: minus the
// inducing field (TaskSettings[2]) for the magnetic field when the low byte of the rounded
// TaskSettings[9] is not 0, minus TaskSettings[8] for the gravity field when it is not 0. The
// caller handles MissingValue.
double ObservedAnomaly(const EngineState& state, const datapoint& p);

// Sets DataScale, ModelScale and LinLogThreshold (1.0) of ActiveField from the observed data and
// the unit-model response of the grouped rows, so that the scaled observed data have an RMS of 0.5
// over all N points. Observed values equal to MissingValue are left out of the data norm but
// counted in N. Needs GroupRows and the field's sensitivity matrix (one row per mesh cell, each
// at least as long as the field's point count).
void ComputeScaleFactors(EngineState& state, WorkerPool& pool);

// Sets GroupSensitivity and GroupWeight of ActiveField: the squared norm of each group's summed
// rows times (DataScale / ModelScale)^2, and with NormedWeights the depth-and-sensitivity weight
// sqrt(depth factor) / sensitivity^(1/3) (1 otherwise); finally the sensitivity is multiplied by
// the squared weight. Needs the scales, GroupRows and GroupMembers.
void ComputeGroupWeights(EngineState& state, WorkerPool& pool);

// Sets PointWeight (point weight x DataScale) and GroupChainFactor (the derivative of the model
// value by the group value at the current model, times GroupWeight) of ActiveField.
void ComputeChainFactors(EngineState& state);

// Sets WeightedResidual of ActiveField: (observed - calculated) x DataScale x weight per point.
void ComputeWeightedResidual(EngineState& state);

}  // namespace engine
