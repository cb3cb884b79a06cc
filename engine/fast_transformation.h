#pragma once
// The fast probability transformation (Method 10, and the compact variant Method 11): instead of
// the regularised inversion, 50 passes of a projection method. In each pass every model cell gets
// a coefficient in [-1, 1], the normalised correlation of the data residual with the cell's summed
// sensitivity (cubed for Method 11), and the whole model steps along these coefficients with a
// step length found by a golden-section search on ln(step) over [1e-7, 1000]. The search judges a
// step by the L1 misfit over the valid data points. RunTransformation starts from the zero model
// and works on model values; RunTransformationBounded (LimitBased) starts from the current model
// and steps in the unbounded space of an artanh map (alpha 0.95) of [ParamLower, ParamUpper], so
// the model stays within the bounds. Every trial value is clamped to those bounds.
//
// Points whose observed value is MissingValue (or NaN) are invalid: data 0, residual 0, and left
// out of every sum and of the misfit. A cell that none of the valid points sees gets the
// coefficient 0. The transformation does not test the stop request.
//
// Progress: "[[step] 0 " and "[[status]Transformation" at the start, after each pass
// "[[step] P " and "[[status]Transformation P%" with P = 2 x pass (the step line ends with a blank
// like every other step line), at the end "[[step] 0 ", the result file with "[[mdupdate]", and
// "[[status]Transformation done". With JointActive the result also carries the other field: its
// model is unchanged and its responses are computed before publishing, so that only computed
// responses are published.
//
// Main thread only; uses the pool only through the matrix build of ComputeResponse.

#include <functional>

#include "engine/task_runners.h"

namespace engine {

inline constexpr int kTransformationPasses = 50;
// ln 1e-7 and ln 1000: the search interval of the step.
inline constexpr double kTransformationLnLow = -16.11809565095832;
inline constexpr double kTransformationLnHigh = 6.907755278982137;
inline constexpr double kTransformationLnTolerance = 0.1;
inline constexpr int kGoldenSectionRounds = 20;
inline constexpr double kTransformationAlpha = 0.95;

// The runner of the engine loop's RunTransformation slot: the response of the active field (which
// builds or checks its sensitivity matrix), then RunTransformationBounded when LimitBased, else
// RunTransformation. False when the matrix does not fit in memory or does not fit the task (a
// status line says so; nothing is published).
bool RunFastTransformation(EngineContext& context);

// The two variants; each runs the whole task and publishes its result. They need the active
// field's sensitivity matrix (one row per mesh cell, each at least as long as the point count);
// otherwise they write "[[status]Error in sensitivity matrix" and return false.
bool RunTransformation(EngineContext& context);
bool RunTransformationBounded(EngineContext& context);

// GoldenSectionSearch in ln(step) on [lnLow, lnHigh] with g = 1.618033988749895: while the interval
// is wider than tolerance and fewer than 20 rounds ran, both inner points are evaluated anew and
// the interval shrinks towards the smaller misfit (ties to the upper part). Returns
// exp(middle of the final interval).
double GoldenSectionSearch(double lnLow, double lnHigh, double tolerance, const std::function<double(double)>& misfit);

// The coefficient of one cell: dot / sqrt(F x a), where dot is the scalar product of residual and
// summed sensitivity, F the squared residual norm and a the squared norm of the summed sensitivity
// over the valid points; 0 when F x a is not positive (a cell no valid point sees). Cubed for
// Method 11.
double TransformationCoefficient(double dot, double F, double a, int method);

}  // namespace engine
