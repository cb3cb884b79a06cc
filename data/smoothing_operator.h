#pragma once
// The smoothing operator: a radial-basis interpolant with kernel phi(R) = R ln R fitted to the
// observed values of one field, and the "Smooth data" command built on it. The scaled distance of
// a point p from a centre q is R = sqrt(S ((dx)^2 + (dy)^2 + (dz)^2 + h^2)) with z the sensor
// depth (metres, down), S = 1000, shape h = 0.3 in the fit and half the smoothing radius when
// evaluating; f(p) = L + sum_j w_j phi(R(p, q_j)), L the mean of the centres' values. GUI thread
// only (the solver state is the program's).

#include <cstddef>

#include "data/data_state.h"
#include "numerics/ldl_solver.h"

namespace pelvanor::data {

// R ln R (0 at R = 0).
double RbfKernel(double r);

// Mean point spacing of a field: sqrt(W H / n) over the bounding box W x H of all its points, or
// sqrt(W^2 + H^2) / n when W H is 0; 0 without points.
double MeanPointSpacing(const tdata& points);

// Every how many listed points a centre is taken: max(1, round((m - 1) / 2000)), halves to even.
std::size_t SmoothingCentreStep(std::size_t m);

// The flags of the points that enter the fit: true unless the observed value is missing or a
// later point lies less than 0.1 m away in plan (of coincident points the last one stays).
arofboolM SmoothingPointMask(const tdata& points);

// The fitted operator of one field.
struct SmoothingFit {
  // The listed points (mask true) in point order: x, y, sensor depth, observed value.
  arofdoubleM X, Y, Z, Value;
  std::size_t CentreStep = 1;  // centres are list positions 0, k, 2k, ...
  arofdoubleM Weights;         // one per centre
  double Level = 0;            // L
  std::size_t CentreCount() const { return Weights.size(); }
};

// Fits the operator to the points of field whose ProcessingPointMask flag (rebuilt here with
// SmoothingPointMask) is true; settings give the sensor depths. False, with nothing fitted, when
// no point has an observed value.
bool FitSmoothing(DataState& data, int field, LDLState& solver, SmoothingFit& fit);

// The default smoothing radius: 2 sqrt(s^2 m / c), with s the field's MeanPointSpacing, m the
// listed points and c the centres.
double DefaultSmoothingRadius(const SmoothingFit& fit, double spacing);

// The interpolant at every listed point with shape radius / 2.
arofdoubleM SmoothedValues(const SmoothingFit& fit, double radius);

// Writes the smoothed values back: the k-th point whose ProcessingPointMask flag is true gets the
// k-th value as its observed value; slot 7 is left alone.
void StoreSmoothedValues(DataState& data, int field, const arofdoubleM& values);

}  // namespace pelvanor::data
