/*
 * Computes closed-form prism values as sums over the polygon's four edges. Gravity adds one
 * GravityEdge per edge. Magnetic builds an EdgeSetup per edge, turns it into second-derivative
 * terms with EdgeTermA and EdgeTermB, and projects that symmetric tensor onto the magnetisation
 * and the field direction. The batch functions copy the polygon into an EdgeDepthTable once and
 * then loop over the points; the single-point functions call them with n = 1. Near-zero
 * coordinates, lengths and quotients are moved away from zero before they divide or are logged.
 */
#include "engine/prism_formulas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/fast_math.h"
#include "engine/hot_path.h"
#include "engine/point_kernel.h"

namespace engine {

namespace {

constexpr double kGravityConstant = 0.0066732;  // 6.6732e-11 in mGal, g/cm3 and metres

// Every helper is inlined into the batch loops below so that they vectorise over points: the
// guards are selects, the arc tangent and logarithm those of fast_math.h.
#define PRISM_INLINE [[gnu::always_inline]] inline

// A coordinate within 1e-4 of 0 is moved to +-1e-4 (a point above a vertex).
PRISM_INLINE double AwayFromVertex(double v) { return std::fabs(v) <= 1e-4 ? (v < 0 ? -1e-4 : 1e-4) : v; }

// A value within 1e-15 of 0 is moved to +-1e-15 keeping its sign (+ for 0).
PRISM_INLINE double AwayFromZeroSigned(double v) { return std::fabs(v) <= 1e-15 ? (v < 0 ? -1e-15 : 1e-15) : v; }

// Unlike AwayFromZeroSigned, a tiny negative value also becomes +1e-15; larger negative values
// keep their sign.
PRISM_INLINE double AwayFromZeroPositive(double v) { return std::fabs(v) <= 1e-15 ? 1e-15 : v; }

// ln of a quotient whose denominator and value are each replaced by 1e-15 when within 1e-15 of 0.
PRISM_INLINE double GuardedLog(double num, double den) {
  return FastLog(AwayFromZeroPositive(num / AwayFromZeroPositive(den)));
}

// Same as GuardedLog, but the log is taken of the quotient's magnitude.
PRISM_INLINE double GuardedLogAbs(double num, double den) {
  return FastLog(std::fabs(AwayFromZeroPositive(num / AwayFromZeroPositive(den))));
}

PRISM_INLINE double AtanQuadrant(double y, double x) {
  constexpr double pi = std::numbers::pi;
  // Flat selects (no nested conditions) so that the loops calling it vectorise.
  const double t = FastAtan(y / x);
  const double onAxis = y == 0 ? 0.0 : (y < 0 ? -pi / 2 : pi / 2);
  const double behind = t + (y < 0 ? -pi : pi);
  const double r = x < 0 ? behind : t;
  return x == 0 ? onAxis : r;
}

// Shared set-up of the two edge terms, with the coordinates already moved away from the vertices.
struct EdgeSetup {
  double p1, p2, q1, q2, mu, nu, alpha, beta, h, s1, s2, rho11, rho12, rho21, rho22, a1, a2, b1, b2;
};

PRISM_INLINE EdgeSetup SetUpEdge(double p1, double p2, double q1, double q2, double z1, double z2) {
  EdgeSetup e;
  e.p1 = p1 = AwayFromVertex(p1);
  e.p2 = p2 = AwayFromVertex(p2);
  e.q1 = q1 = AwayFromVertex(q1);
  e.q2 = q2 = AwayFromVertex(q2);
  // With dp = 0 the guard gives dp = 1e-15, so mu is about 1e-15 / dq and nu about dq / 1e-15;
  // both stay finite.
  const double dp = AwayFromZeroSigned(p2 - p1);
  const double dq = AwayFromZeroSigned(q2 - q1);
  e.mu = dp / dq;
  e.nu = dq / dp;
  e.alpha = p1 - q1 * e.mu;
  e.beta = q1 - p1 * e.nu;
  const double len = std::sqrt(dq * dq + dp * dp);
  // h, s1 and s2 are guarded because each one divides, both in a1 to b2 and in both edge terms.
  e.h = AwayFromZeroSigned((p1 * q2 - p2 * q1) / len);
  e.s1 = AwayFromZeroSigned((dq * q1 + dp * p1) / len);
  e.s2 = AwayFromZeroSigned((dq * q2 + dp * p2) / len);
  e.rho11 = std::sqrt(p1 * p1 + q1 * q1 + z1 * z1);
  e.rho12 = std::sqrt(p1 * p1 + q1 * q1 + z2 * z2);
  e.rho21 = std::sqrt(p2 * p2 + q2 * q2 + z1 * z1);
  e.rho22 = std::sqrt(p2 * p2 + q2 * q2 + z2 * z2);
  e.a1 = z2 * e.s1 / (e.h * e.rho12);
  e.b1 = z1 * e.s1 / (e.h * e.rho11);
  e.a2 = z2 * e.s2 / (e.h * e.rho22);
  e.b2 = z1 * e.s2 / (e.h * e.rho21);
  return e;
}

PRISM_INLINE std::array<double, 3> EdgeTermA(const EdgeSetup& e, double z1, double z2) {
  double a1, a2, a3;
  {
    // theta is atan(a2) - atan(b2) by the tangent subtraction formula, with AtanQuadrant choosing
    // the quadrant; the next block subtracts the same terms at vertex 1.
    const double theta = AtanQuadrant(e.a2 - e.b2, e.a2 * e.b2 + 1);
    const double f = theta / (e.h * e.s2);
    const double g = e.h * theta / e.s2;
    a1 = e.mu * g + e.alpha * e.q2 * f;
    a2 = (e.alpha * e.mu * e.q2 + e.alpha * e.alpha) * f - g;
    a3 = e.nu * g + e.beta * e.p2 * f;
  }
  {
    const double theta = AtanQuadrant(e.a1 - e.b1, e.a1 * e.b1 + 1);
    const double f = theta / (e.h * e.s1);
    const double g = e.h * theta / e.s1;
    a1 -= e.mu * g + e.alpha * e.q1 * f;
    a2 -= (e.alpha * e.mu * e.q1 + e.alpha * e.alpha) * f - g;
    a3 -= e.nu * g + e.beta * e.p1 * f;
  }
  const double lambda = GuardedLogAbs((z1 + e.rho21) * (z2 + e.rho12), (z2 + e.rho22) * (z1 + e.rho11));
  a1 += e.mu * lambda;
  a2 -= lambda;
  a3 += e.nu * lambda;
  // Returns the yy, xy and xx terms, in the order MagneticPrismAt reads them.
  return {-a1 / (e.mu * e.mu + 1), a2 / (e.mu * e.mu + 1), a3 / (e.nu * e.nu + 1)};
}

PRISM_INLINE std::array<double, 3> EdgeTermB(const EdgeSetup& e) {
  // tau1 and tau2 are the tangents of atan(a) - atan(b) at each vertex, so b3 is the difference of
  // those two angles.
  const double tau1 = (e.a1 - e.b1) / (e.a1 * e.b1 + 1);
  const double tau2 = (e.a2 - e.b2) / (e.a2 * e.b2 + 1);
  const double b3 = AtanQuadrant(tau2 - tau1, tau2 * tau1 + 1);
  // Log ratios of rho and s at each vertex's top and bottom; they are shared by the yz and xz
  // terms, which are returned before zz.
  const double l1 = GuardedLogAbs((e.rho12 - e.s1) * (e.rho11 + e.s1), (e.rho11 - e.s1) * (e.rho12 + e.s1));
  const double l2 = GuardedLogAbs((e.rho21 + e.s2) * (e.rho22 - e.s2), (e.rho21 - e.s2) * (e.rho22 + e.s2));
  const double b1 = (e.alpha * e.mu + (e.mu * e.mu + 1) * e.q2) * l2 / (2 * e.s2) -
                    (e.alpha * e.mu + (e.mu * e.mu + 1) * e.q1) * l1 / (2 * e.s1);
  const double b2 = (e.beta * e.nu + (e.nu * e.nu + 1) * e.p2) * l2 / (2 * e.s2) -
                    (e.beta * e.nu + (e.nu * e.nu + 1) * e.p1) * l1 / (2 * e.s1);
  return {-b1 / (e.mu * e.mu + 1), b2 / (e.nu * e.nu + 1), b3};
}

// Takes y before x. d is twice the signed area of the triangle formed by the point and the two
// vertices.
PRISM_INLINE double GravityEdge(double y1, double x1, double y2, double x2, double z1, double z2) {
  y1 = AwayFromVertex(y1);
  x1 = AwayFromVertex(x1);
  y2 = AwayFromVertex(y2);
  x2 = AwayFromVertex(x2);
  const double d = AwayFromZeroPositive(y1 * x2 - y2 * x1);
  const double s1 = (y2 - y1) * y1 + (x2 - x1) * x1;
  const double s2 = (y2 - y1) * y2 + (x2 - x1) * x2;
  const double r1 = std::sqrt(y1 * y1 + x1 * x1);
  const double r2 = std::sqrt(y2 * y2 + x2 * x2);
  const double rho11 = std::sqrt(r1 * r1 + z1 * z1);
  const double rho21 = std::sqrt(r2 * r2 + z1 * z1);
  const double rho12 = std::sqrt(r1 * r1 + z2 * z2);
  const double rho22 = std::sqrt(r2 * r2 + z2 * z2);
  // q1 equals the edge length times r1, and q2 the edge length times r2, because (e·v)^2 + (v×e)^2
  // = |e|^2 |v|^2. They are guarded only after the logarithms and before they divide.
  double q1 = std::sqrt(s1 * s1 + d * d);
  double q2 = std::sqrt(s2 * s2 + d * d);
  // phi is atan(s2/d) - atan(s1/d); psi1 is the same difference for w at the top, and psi2 takes
  // t1 minus t2 at the bottom.
  const double phi = AtanQuadrant(s2 / d - s1 / d, (s2 / d) * (s1 / d) + 1);
  const double w1 = z1 * s1 / (rho11 * d), w2 = z1 * s2 / (rho21 * d);
  const double psi1 = AtanQuadrant(w2 - w1, w2 * w1 + 1);
  const double t1 = z2 * s1 / (rho12 * d), t2 = z2 * s2 / (rho22 * d);
  const double psi2 = AtanQuadrant(t1 - t2, t1 * t2 + 1);
  const double lambda1 = GuardedLog((rho12 * q1 + s1 * r1) * (rho11 * q1 - s1 * r1),
                                    (rho11 * q1 + s1 * r1) * (rho12 * q1 - s1 * r1));
  const double lambda2 = GuardedLog((rho21 * q2 + s2 * r2) * (rho22 * q2 - s2 * r2),
                                    (rho22 * q2 + s2 * r2) * (rho21 * q2 - s2 * r2));
  q1 = AwayFromZeroPositive(q1);
  q2 = AwayFromZeroPositive(q2);
  return 0.5 * d * (lambda2 * r2 / q2 + lambda1 * r1 / q1) + psi1 * z1 + psi2 * z2 + phi * (z2 - z1);
}

// The polygon as plain local values: vertex positions and the flat top and bottom of each edge
// (the means of its two vertices). Copied out of the polygon so the batch loops see invariants.
struct EdgeDepthTable {
  double x[5], y[5], top[4], bottom[4];
  explicit EdgeDepthTable(const aszn& poly) {
    for (int k = 0; k < 5; ++k) {
      x[k] = poly[k].x;
      y[k] = poly[k].y;
    }
    for (int k = 0; k < 4; ++k) {
      top[k] = (poly[k].top + poly[k + 1].top) / 2;
      bottom[k] = (poly[k].bottom + poly[k + 1].bottom) / 2;
    }
  }
};

template <int Tag>
PRISM_INLINE double MagneticPrismAt(const FieldVectors f, const EdgeDepthTable& poly, double x, double y, double z) {
  double sum = 0;
#pragma GCC unroll 4
  for (int k = 0; k < 4; ++k) {
    const double z1 = poly.top[k] - z, z2 = poly.bottom[k] - z;
    const EdgeSetup e = SetUpEdge(poly.y[k] - y, poly.y[k + 1] - y, poly.x[k] - x, poly.x[k + 1] - x, z1, z2);
    const std::array<double, 3> b = EdgeTermB(e);
    const double txz = b[1], tyz = b[0], tzz = b[2];
    // The z term needs only the xz, yz and zz B terms, so EdgeTermA is skipped.
    if constexpr (Tag == kTagComponentZ) {
      sum -= f.n * (txz * f.Lm + tyz * f.Mm + tzz * f.Nm);
    } else {
      const std::array<double, 3> a = EdgeTermA(e, z1, z2);
      const double txx = a[2], txy = a[1], tyy = a[0];
      // The tensor is symmetric, so txy, txz and tyz each serve two rows. Each edge's projection
      // is subtracted from the sum.
      const double xPart = f.l * (txx * f.Lm + txy * f.Mm + txz * f.Nm);
      const double yPart = f.m * (txy * f.Lm + tyy * f.Mm + tyz * f.Nm);
      const double zPart = f.n * (txz * f.Lm + tyz * f.Mm + tzz * f.Nm);
      if constexpr (Tag == kTagComponentX) sum -= xPart;
      else if constexpr (Tag == kTagComponentY) sum -= yPart;
      else sum -= xPart + yPart + zPart;
    }
  }
  return sum;
}

template <int Tag>
PRISM_INLINE void MagneticPrismLoop(const FieldVectors& field, const aszn& polygon, int n, const double* __restrict x,
                                    const double* __restrict y, const double* __restrict z, double* __restrict out) {
  const EdgeDepthTable poly(polygon);
  const FieldVectors f = field;
  for (int p = 0; p < n; ++p) out[p] = MagneticPrismAt<Tag>(f, poly, x[p], y[p], z[p]);
}

double SignedArea(const aszn& poly) {
  double twice = 0;
  // Shoelace sum, with vertex 4 closing the polygon. Example: (0,0), (1,0), (1,1), (0,1) gives
  // twice = 2, an area of +1.
  for (int k = 0; k < 4; ++k) twice += poly[k].x * poly[k + 1].y - poly[k + 1].x * poly[k].y;
  return twice / 2;
}

}  // namespace

double ArcTanQuadrant(double y, double x) { return AtanQuadrant(y, x); }

void OrientPrismPolygon(aszn& polygon) {
  // Only a negative area triggers the swap. Swapping vertices 1 and 3 gives the order 0, 3, 2, 1
  // and leaves vertex 0 and its copy in place.
  if (!(SignedArea(polygon) < 0)) return;
  std::swap(polygon[1], polygon[3]);
}

void FlattenPrismPolygon(aszn& polygon) {
  const EdgeDepthTable edges(polygon);
  // Uses exact equality, so edge depths that differ by any rounding count as sloping.
  const bool flatTop = edges.top[0] == edges.top[1] && edges.top[1] == edges.top[2] && edges.top[2] == edges.top[3];
  const bool flatBottom = edges.bottom[0] == edges.bottom[1] && edges.bottom[1] == edges.bottom[2] &&
                          edges.bottom[2] == edges.bottom[3];
  if (flatTop && flatBottom) return;
  // Each of vertices 0 to 3 lies on two edges, so this equals the mean of their tops. All five
  // vertices are rewritten.
  const double top = (edges.top[0] + edges.top[1] + edges.top[2] + edges.top[3]) / 4;
  const double bottom = (edges.bottom[0] + edges.bottom[1] + edges.bottom[2] + edges.bottom[3]) / 4;
  for (auto& v : polygon) {
    v.top = top;
    v.bottom = bottom;
  }
}

std::array<double, 3> PrismEdgeTermA(double p1, double p2, double q1, double q2, double z1, double z2) {
  return EdgeTermA(SetUpEdge(p1, p2, q1, q2, z1, z2), z1, z2);
}

std::array<double, 3> PrismEdgeTermB(double p1, double p2, double q1, double q2, double z1, double z2) {
  return EdgeTermB(SetUpEdge(p1, p2, q1, q2, z1, z2));
}

PELVANOR_HOT_PATH
void GravityPrismValues(const aszn& polygon, int n, const double* __restrict x, const double* __restrict y,
                        const double* __restrict z, double* __restrict out) {
  const EdgeDepthTable poly(polygon);
  for (int p = 0; p < n; ++p) {
    double sum = 0;
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k)
      sum += GravityEdge(poly.y[k] - y[p], poly.x[k] - x[p], poly.y[k + 1] - y[p], poly.x[k + 1] - x[p],
                         poly.top[k] - z[p], poly.bottom[k] - z[p]);
    // g != g is true only for NaN, which becomes 0.
    const double g = -kGravityConstant * sum;
    out[p] = g != g ? 0.0 : g;
  }
}

PELVANOR_HOT_PATH
void MagneticPrismValues(const FieldVectors& f, const aszn& polygon, int tag, int n, const double* x, const double* y,
                         const double* z, double* out) {
  // Each tag gets its own template loop with no per-point tag test. Any other tag, including 1 to
  // 3, fills n zeros.
  switch (tag) {
    case kTagField: MagneticPrismLoop<kTagField>(f, polygon, n, x, y, z, out); break;
    case kTagComponentX: MagneticPrismLoop<kTagComponentX>(f, polygon, n, x, y, z, out); break;
    case kTagComponentY: MagneticPrismLoop<kTagComponentY>(f, polygon, n, x, y, z, out); break;
    case kTagComponentZ: MagneticPrismLoop<kTagComponentZ>(f, polygon, n, x, y, z, out); break;
    default: std::fill(out, out + n, 0.0);
  }
}

double GravityPrismValue(const aszn& polygon, double x, double y, double z) {
  double g;
  GravityPrismValues(polygon, 1, &x, &y, &z, &g);
  return g;
}

double MagneticPrismValue(const FieldVectors& f, const aszn& polygon, double x, double y, double z, int tag) {
  double v;
  MagneticPrismValues(f, polygon, tag, 1, &x, &y, &z, &v);
  return v;
}

}  // namespace engine
