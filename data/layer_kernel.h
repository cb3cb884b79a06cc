#pragma once
// The field of one source of an equivalent layer at an observation point, by the tag of the task
// rows: 0 the value, 1-3 its x, y and vertical derivatives, 5-7 the field components. A magnetic
// source is a dipole along the magnetisation direction m, seen along the field direction f; a
// gravity source is a point mass. Positions in metres, z positive down; no physical constants
// (the layer's strengths absorb them). Pure functions.

#include <array>

#include "numerics/arrays.h"

namespace pelvanor::data {

using Vector3 = std::array<double, 3>;

// Magnetisation and field direction of the magnetic field: both (cos I cos(A - D), cos I sin(A -
// D), sin I) from the inclination [5], declination [1] and azimuth of the Y axis [3] of the
// observation settings (degrees); components below 1e-10 in size become 0.
struct FieldDirections {
  Vector3 Magnetization{0, 0, 1};
  Vector3 Field{0, 0, 1};
};
FieldDirections FieldDirectionsFrom(const arofdoubleM& obsSettings);

struct LayerSource {
  bool Magnetic = true;
  FieldDirections Directions;
};

// The effect of a source at s on a point p for a tag. Gravity: the distance is at least 0.1, tags
// 0 and 3 give d_z / r^3, 1 and 2 d_x / r^3 and d_y / r^3, other tags 0.
double LayerKernel(const LayerSource& kind, const Vector3& s, int tag, const Vector3& p);

// The derivative of the data-tag effect along axis 0, 1 or 2 (x, y, z) of the point: analytic for
// magnetic data of tag 0, else the central difference with step h.
double LayerKernelDerivative(const LayerSource& kind, const Vector3& s, int dataTag, const Vector3& p, int axis,
                             double h);

}  // namespace pelvanor::data
