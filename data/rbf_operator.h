#pragma once
// The radial-basis interpolant with kernel phi(R) = R ln R over a set of centres, with the scaled
// distance R = sqrt(S ((ax dx)^2 + (ay dy)^2 + (az dz)^2 + h^2)) (z the sensor depth), and its
// horizontal gradient. Used by the XY derivatives and by the reference derivatives of the
// equivalent layer. No Qt.

#include <cstddef>
#include <vector>

#include "numerics/arrays.h"
#include "numerics/ldl_solver.h"

namespace pelvanor::data {

struct RbfMetric {
  double Scale = 1;           // S
  double Ax = 1, Ay = 1, Az = 1;
  double Shape = 0;           // h
  double Distance(double dx, double dy, double dz) const;
};

// Points of the interpolant: x, y and sensor depth.
struct RbfPoints {
  arofdoubleM X, Y, Z;
  std::size_t Size() const { return X.size(); }
};

struct RbfFit {
  std::vector<std::size_t> Centres;  // indices into the points
  ararofdoubleM Matrix;              // phi over the centres; its factor stays for ResolveLDL
  arofdoubleM Weights;
};

// Fills the matrix over the centres and solves it for the right-hand side rhs (one value per
// centre). False when the solver refuses the system.
bool FitRbf(const RbfPoints& points, std::vector<std::size_t> centres, const arofdoubleM& rhs, const RbfMetric& metric,
            LDLState& solver, RbfFit& fit);

// New weights for another right-hand side with the factor of the last FitRbf of this fit.
bool RefitRbf(const LDLState& solver, const arofdoubleM& rhs, RbfFit& fit);

// The x and y derivative of the interpolant at point p: sums over the centres of
// w_j (ln R + 1) S a^2 d / R.
void RbfGradient(const RbfPoints& points, const RbfFit& fit, const RbfMetric& metric, std::size_t p, double& gx,
                 double& gy);

}  // namespace pelvanor::data
