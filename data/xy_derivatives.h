#pragma once
// The x and y derivatives of a field's observed values (slots 9 and 10), taken from a radial-basis
// interpolant whose shape and anisotropy follow the survey's own spacing along x and y. An
// inversion "With derivatives" fits them as extra rows. No Qt.

#include <string>

#include "data/data_state.h"
#include "data/rbf_operator.h"
#include "numerics/ldl_solver.h"

namespace pelvanor::data {

// One flag per point: false when the point lies within distance (in plan) of an earlier point.
arofboolM EarlierPointMask(const tdata& points, double distance);

// The derivative interpolant's metric for the survey spacings px, py: shape 2 px (2 py when px is
// 0), anisotropy ay = px / py when neither is 0, else 1; S = 1. False when both are 0.
bool DerivativeMetric(double px, double py, RbfMetric& metric);

// Fits the interpolant to the values of the points (centres: value not MissingValue and mask
// true; no level taken out) and gives its x and y derivative at every point. False when no point
// has a value.
bool BuildDerivativeInterpolant(const RbfPoints& points, const arofdoubleM& values, const arofboolM& mask,
                                const RbfMetric& metric, LDLState& solver, arofdoubleM& dx, arofdoubleM& dy);

// Slots 9 and 10 of every point of field from its observed values with the metric of the survey's
// spacing (SurveyGridSpacing); ProcessingPointMask rebuilt (points within 1e-4 of an earlier one
// are no centres). False, nothing written, with error set, when the survey has no spacing along
// either axis or no point has a value.
bool ComputeXYDerivatives(DataState& data, int field, LDLState& solver, std::string& error);

}  // namespace pelvanor::data
