#pragma once
// Point kernels of the forward problem: the integrand of one cell node for one data point.
//
// Conventions: metres; z is a depth (positive downwards) for nodes and points alike.
// Point tags (the quantity of a data point):
//   0 the field itself (magnetic: total-field anomaly along the field direction; gravity: vertical
//     attraction), 1 and 2 its derivatives with respect to the point's x and y, 3 its derivative
//     with respect to the point's depth (positive downwards, for both fields and on both
//     integration routes), 5, 6, 7 the x, y and z terms of the magnetic tag-0 sum ("Tx", "Ty",
//     "Tz"). Tag 4 and every other tag carry no sensitivity.
// Gravity tag 3 sign: the gravity kernel of tag 3 is the derivative of the tag-0 kernel with
// respect to the point depth, so that the quadrature route and the near-cell central difference
// give the same quantity, +d(gz)/dz with z downwards (positive above a dense body), as the
// magnetic tag 3 and as the lower-minus-upper difference of two-sensor gradient data.
// All functions are pure and thread safe.

#include <cmath>

#include "engine/field_direction.h"

namespace engine {

enum PointTagValue : int {
  kTagField = 0,
  kTagDx = 1,
  kTagDy = 2,
  kTagDz = 3,
  kTagReducedToPole = 4,
  kTagComponentX = 5,
  kTagComponentY = 6,
  kTagComponentZ = 7,
};

// Whether a tag has any sensitivity for the field (gravity: 0 to 3; magnetic: 0 to 3 and 5 to 7).
inline bool TagHasSensitivity(bool isGravity, int tag) {
  return tag >= 0 && (isGravity ? tag <= 3 : (tag <= 7 && tag != kTagReducedToPole));
}

// Magnetic dipole kernel per unit volume at a node for a point: d = node - point (metres),
// the distance clamped to at least 0.01 m. Tag 0: projection of the dipole field of the
// magnetisation f.Lm.. onto the field direction f.l..; 5, 6, 7: its single terms; 1, 2, 3: its
// derivative with respect to the point's x, y, z. Other tags give 0. Result in nT per unit
// model value and cubic metre.
inline double MagneticPointKernel(const FieldVectors& f, double dx, double dy, double dz, int tag) {
  double r2 = dx * dx + dy * dy + dz * dz;
  double r = std::sqrt(r2);
  if (r < 0.01) r = 0.01;
  r2 = r * r;
  const double sd = f.Lm * dx + f.Mm * dy + f.Nm * dz;
  const double ir2 = 1.0 / r2;
  const double ir5 = ir2 * ir2 / r;
  if (tag == kTagField || tag == kTagComponentX || tag == kTagComponentY || tag == kTagComponentZ) {
    const double bx = (3.0 * dx * sd - f.Lm * r2) * ir5;
    const double by = (3.0 * dy * sd - f.Mm * r2) * ir5;
    const double bz = (3.0 * dz * sd - f.Nm * r2) * ir5;
    if (tag == kTagComponentX) return f.l * bx;
    if (tag == kTagComponentY) return f.m * by;
    if (tag == kTagComponentZ) return f.n * bz;
    return f.l * bx + f.m * by + f.n * bz;
  }
  if (tag < kTagDx || tag > kTagDz) return 0.0;
  // d(u . B)/d(point_j) = -sum_i u_i dB_i/dd_j.
  const double d[3] = {dx, dy, dz};
  const double s[3] = {f.Lm, f.Mm, f.Nm};
  const double u[3] = {f.l, f.m, f.n};
  const int j = tag - kTagDx;
  const double ir7 = ir5 * ir2;
  double sum = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double delta = (i == j) ? 3.0 * sd : 0.0;
    const double term = (delta + 3.0 * d[i] * s[j] - 2.0 * s[i] * d[j]) * r2 -
                        5.0 * d[j] * (3.0 * d[i] * sd - s[i] * r2);
    sum += u[i] * term;
  }
  return -sum * ir7;
}

// Gravity kernel without the gravitational constant at a node for a point: a = point - node
// horizontally, dz = node depth - point depth, the distance clamped to at least 0.1 m.
// Tag 0: -1/r, the antiderivative over the node depth of the attraction dz/r^3 of a unit volume;
// tags 1, 2, 3: its derivatives with respect to the point's x, y and depth. Other tags give
// +1/r (used only to steer the quadrature order; such tags carry no sensitivity).
inline double GravityPointKernel(double ax, double ay, double dz, int tag) {
  double r = std::sqrt(ax * ax + ay * ay + dz * dz);
  if (r < 0.1) r = 0.1;
  const double ir = 1.0 / r;
  const double ir3 = ir * ir * ir;
  switch (tag) {
    case kTagField: return -ir;
    case kTagDx: return ax * ir3;
    case kTagDy: return ay * ir3;
    case kTagDz: return -dz * ir3;
    default: return ir;
  }
}

// `PointSourceKernel`: the kernel of the field at node (x, y, z) for a point at (px, py, pz).
inline double PointSourceKernel(bool isGravity, const FieldVectors& f, double x, double y,
                                double z, double px, double py, double pz, int tag) {
  if (isGravity) return GravityPointKernel(px - x, py - y, z - pz, tag);
  return MagneticPointKernel(f, x - px, y - py, z - pz, tag);
}

}  // namespace engine
