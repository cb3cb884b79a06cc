#pragma once
// Euler deconvolution: for every observation point of a field, Euler's homogeneity equation
//   x0 Tx + y0 Ty + z0 Tz + N B = dx Tx + dy Ty + dz Tz + N T
// is solved in a window of neighbouring points for a source position (x0, y0, z0) relative to the
// window's centre, and a background level B. Tx, Ty, Tz are the x, y and vertical derivatives
// (slots 9, 10, 11) and T the equivalent layer's field (slot 13). The position is found by damped
// Gauss-Newton steps in transformed unknowns that keep it inside its bounds. No Qt.

#include <functional>
#include <string>

#include "data/obs_point.h"
#include "numerics/arrays.h"

namespace pelvanor::data {

// A smooth one-to-one map of [min, max] onto the real line, close to the identity in the middle
// three fifths, so that an unknown changed in u stays inside its bounds.
class BoundedTransform {
 public:
  BoundedTransform(double min, double max);
  double Forward(double x) const;
  double Inverse(double u) const;
  double InverseDerivative(double u) const;  // dx/du
  double Clamp(double x) const;

 private:
  double Unscaled(double x) const;  // artanh of the scaled position
  double min_, max_, k_ = 1, s_ = 0;
};

struct EulerSettings {
  int Iterations = 25;          // damped steps per window at most
  double Radius = 10;           // window radius, metres (the smallest one in Auto mode)
  double StructureIndex = 0.5;  // N
  bool AutoRadius = false;      // grow the window in passes and keep the best solution
};

// One window's solution: x0, y0, z0 (absolute; z0 a depth, positive down), B and the misfit in
// percent; empty when the window gives none.
using EulerRow = arofdoubleM;

// The solution of the window around point centre. sensorDepths holds the sensor depth of every
// point; depthExtent is the model's depth extent (largest minus smallest node z).
EulerRow EulerWindow(const tdata& points, const arofdoubleM& sensorDepths, int centre, double depthExtent,
                     const EulerSettings& settings);

struct EulerResult {
  ararofdoubleM Solutions;
  double MaxLevel = 0;  // the largest B of the rows whose x0 is not 0
};

// A window at every point, in order, reporting progress in percent before each. False with error
// set, result emptied, when the radius is not a positive number or no point holds both an observed
// value and a vertical derivative ("Calculate equialent layer before").
bool RunEulerDeconvolution(const tdata& points, const arofdoubleM& sensorDepths, double depthExtent,
                           const EulerSettings& settings, const std::function<void(int percent)>& progress,
                           EulerResult& result, std::string& error);

}  // namespace pelvanor::data
