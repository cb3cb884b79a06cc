#pragma once
// Closed-form gravity and magnetic values of a vertical prism with a quadrilateral cross-section
// (the near-cell and border-cell route of the forward problem).
//
// Conventions: metres, z depth positive downwards. The polygon is five `szn` vertices, the fifth a
// copy of the first; each vertex is one vertical edge (y, x, top depth, bottom depth). Edge k
// joins vertex k and k + 1 and takes its top and bottom as the means of its two vertices.
// The formulas assume the polygon runs counter-clockwise in the (x, y) plane and that the prism is
// a closed body; `OrientPrismPolygon` and `FlattenPrismPolygon` establish both.
// Results: gravity in mGal per g/cm3; magnetic in nT per unit model value (the magnetisation of
// `FieldVectors`). All functions are pure and thread safe.

#include <array>

#include "engine/field_direction.h"

namespace engine {

// One vertical edge of a cell: plan position and its top and bottom depths.
struct szn {
  double y = 0, x = 0, top = 0, bottom = 0;
};
using aszn = std::array<szn, 5>;

// Four-quadrant arc tangent in (-pi, pi]; 0 for (0, 0).
double ArcTanQuadrant(double y, double x);

// Reverses the vertex order when the polygon runs clockwise in (x, y), so the prism values do not
// depend on the orientation of the node grid. Keeps vertex 4 a copy of vertex 0.
void OrientPrismPolygon(aszn& polygon);

// When the four edges' tops (or bottoms) are not all equal, gives every vertex the mean top (and
// bottom) of the four edges, so a cell with a sloping face is evaluated as one closed flat prism.
// A flat polygon is left unchanged.
void FlattenPrismPolygon(aszn& polygon);

// Contribution of one edge to the horizontal (A) and vertical (B) second-derivative integrals of
// 1/r: p = y, q = x of the two vertices relative to the point, z1 and z2 top and bottom relative to
// the point's depth.
std::array<double, 3> PrismEdgeTermA(double p1, double p2, double q1, double q2, double z1, double z2);
std::array<double, 3> PrismEdgeTermB(double p1, double p2, double q1, double q2, double z1, double z2);

// Vertical attraction of the prism at (x, y, z) for unit density; a not-a-number result gives 0.
double GravityPrismValue(const aszn& polygon, double x, double y, double z);

// GravityPrismValue at n points (x[i], y[i], z[i]) into out[i]; the loop is vectorised.
void GravityPrismValues(const aszn& polygon, int n, const double* x, const double* y, const double* z, double* out);

// MagneticPrismValue of one tag at n points into out[i]; the loop is vectorised.
void MagneticPrismValues(const FieldVectors& f, const aszn& polygon, int tag, int n, const double* x, const double* y,
                         const double* z, double* out);

// Magnetic value of the prism at (x, y, z) for unit model value: tag 0 (also used, at shifted
// positions, for the derivative tags) the total-field anomaly, tags 5, 6, 7 its x, y and z terms;
// any other tag gives 0. No not-a-number guard.
double MagneticPrismValue(const FieldVectors& f, const aszn& polygon, double x, double y, double z,
                          int tag);

}  // namespace engine
