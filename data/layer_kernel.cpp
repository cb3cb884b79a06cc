/*
 * Evaluates the kernel of one equivalent-layer source at an observation point, by task tag. The
 * offset d = s - p is formed once, then sent to a dipole model for magnetic sources or a
 * point-mass model for gravity. FieldDirectionsFrom builds the magnetisation and field directions
 * from the observation settings. Derivatives along the point's axes are analytic for the magnetic
 * value and central differences otherwise.
 */
#include "data/layer_kernel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelvanor::data {
namespace {

double Dot(const Vector3& a, const Vector3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Vector3 Difference(const Vector3& s, const Vector3& p) { return {s[0] - p[0], s[1] - p[1], s[2] - p[2]}; }

// The dipole's field (3 (m.d) d - m r^2) / r^5.
Vector3 DipoleField(const Vector3& m, const Vector3& d) {
  // r5 is r^5, computed as r^4 times sqrt(r^2) so that only one square root is taken.
  const double r2 = Dot(d, d), r5 = r2 * r2 * std::sqrt(r2), md = Dot(m, d);
  return {(3 * md * d[0] - m[0] * r2) / r5, (3 * md * d[1] - m[1] * r2) / r5, (3 * md * d[2] - m[2] * r2) / r5};
}

// d/dp_a of f.B: minus the derivative along d_a of (3 (m.d)(f.d) - (m.f) r^2) / r^5.
double DipoleValueDerivative(const FieldDirections& dir, const Vector3& d, int a) {
  const Vector3& m = dir.Magnetization;
  const Vector3& f = dir.Field;
  const double r2 = Dot(d, d), r = std::sqrt(r2), r5 = r2 * r2 * r, r7 = r5 * r2;
  const double md = Dot(m, d), fd = Dot(f, d), mf = Dot(m, f);
  // The first term differentiates the numerator along d_a and the second the factor r^-5. The
  // result is negated because d = s - p moves against p.
  const double alongD = (3 * (m[a] * fd + md * f[a]) - 2 * mf * d[a]) / r5 - 5 * d[a] * (3 * md * fd - mf * r2) / r7;
  return -alongD;
}

double Magnetic(const FieldDirections& dir, const Vector3& d, int tag) {
  // Tags 1-3 are the derivatives along axes 0-2.
  if (tag >= 1 && tag <= 3) return DipoleValueDerivative(dir, d, tag - 1);
  const Vector3 b = DipoleField(dir.Magnetization, d);
  if (tag >= 5 && tag <= 7) {
    const int k = tag - 5;
    // A zero field component gives 0 outright rather than -0 times the field.
    return dir.Field[k] == 0 ? 0 : -dir.Field[k] * b[k];
  }
  // Tag 0, and every tag not handled above, gives the dipole field projected on the field
  // direction.
  return Dot(dir.Field, b);
}

double Gravity(const Vector3& d, int tag) {
  // The distance floor of 0.1 keeps a source lying on the point from dividing by zero.
  const double r = std::max(std::sqrt(Dot(d, d)), 0.1), r3 = r * r * r;
  switch (tag) {
    case 0:
    case 3: return d[2] / r3;
    case 1: return d[0] / r3;
    case 2: return d[1] / r3;
    default: return 0;
  }
}

double Radians(double degrees) { return degrees * std::numbers::pi / 180; }

}  // namespace

FieldDirections FieldDirectionsFrom(const arofdoubleM& obsSettings) {
  const auto setting = [&obsSettings](std::size_t i) { return i < obsSettings.size() ? obsSettings[i] : 0.0; };
  // Settings beyond the end of the array count as 0, so a short array gives the vertical direction
  // (0, 0, 1).
  const double inclination = Radians(setting(5)), turn = Radians(setting(3) - setting(1));
  Vector3 v{std::cos(inclination) * std::cos(turn), std::cos(inclination) * std::sin(turn), std::sin(inclination)};
  for (double& c : v)
    if (std::fabs(c) < 1e-10) c = 0;
  return {v, v};
}

double LayerKernel(const LayerSource& kind, const Vector3& s, int tag, const Vector3& p) {
  const Vector3 d = Difference(s, p);
  return kind.Magnetic ? Magnetic(kind.Directions, d, tag) : Gravity(d, tag);
}

double LayerKernelDerivative(const LayerSource& kind, const Vector3& s, int dataTag, const Vector3& p, int axis,
                             double h) {
  // For the magnetic value, the analytic derivative is tags 1-3 of the kernel itself, so h is
  // unused.
  if (kind.Magnetic && dataTag == 0) return LayerKernel(kind, s, axis + 1, p);
  Vector3 plus = p, minus = p;
  plus[axis] += h;
  minus[axis] -= h;
  // Central difference: (f(p + h) - f(p - h)) / 2h along one axis.
  return (LayerKernel(kind, s, dataTag, plus) - LayerKernel(kind, s, dataTag, minus)) / (2 * h);
}

}  // namespace pelvanor::data
