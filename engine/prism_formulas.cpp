#include "engine/prism_formulas.h"

#include <cmath>
#include <numbers>

#include "engine/point_kernel.h"

namespace engine {

namespace {

constexpr double kGravityConstant = 0.0066732;  // 6.6732e-11 in mGal, g/cm3 and metres

// A coordinate within 1e-4 of 0 is moved to +-1e-4 (a point above a vertex).
double AwayFromVertex(double v) {
  if (std::fabs(v) <= 1e-4) return v < 0 ? -1e-4 : 1e-4;
  return v;
}

// A value within 1e-15 of 0 is moved to +-1e-15 keeping its sign (+ for 0).
double AwayFromZeroSigned(double v) {
  if (std::fabs(v) <= 1e-15) return v < 0 ? -1e-15 : 1e-15;
  return v;
}

double AwayFromZeroPositive(double v) { return std::fabs(v) <= 1e-15 ? 1e-15 : v; }

// ln of a quotient whose denominator and value are each replaced by 1e-15 when within 1e-15 of 0.
double GuardedLog(double num, double den) {
  return std::log(AwayFromZeroPositive(num / AwayFromZeroPositive(den)));
}

double GuardedLogAbs(double num, double den) {
  return std::log(std::fabs(AwayFromZeroPositive(num / AwayFromZeroPositive(den))));
}

struct EdgeDepths {
  double z1, z2;
};

EdgeDepths EdgeTopBottom(const aszn& poly, int k, double z) {
  return {(poly[k].top + poly[k + 1].top) / 2 - z, (poly[k].bottom + poly[k + 1].bottom) / 2 - z};
}

// Shared set-up of the two edge terms.
struct EdgeSetup {
  double mu, nu, alpha, beta, h, s1, s2, rho11, rho12, rho21, rho22, a1, a2, b1, b2;
};

EdgeSetup SetUpEdge(double p1, double p2, double q1, double q2, double z1, double z2) {
  p1 = AwayFromVertex(p1);
  p2 = AwayFromVertex(p2);
  q1 = AwayFromVertex(q1);
  q2 = AwayFromVertex(q2);
  const double dp = AwayFromZeroSigned(p2 - p1);
  const double dq = AwayFromZeroSigned(q2 - q1);
  EdgeSetup e;
  e.mu = dp / dq;
  e.nu = dq / dp;
  e.alpha = p1 - q1 * e.mu;
  e.beta = q1 - p1 * e.nu;
  const double len = std::sqrt(dq * dq + dp * dp);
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

// Edge terms with the arguments already moved away from the vertices (p, q as used in SetUpEdge).
std::array<double, 3> EdgeTermA(const EdgeSetup& e, double p1, double p2, double q1, double q2,
                                double z1, double z2) {
  p1 = AwayFromVertex(p1);
  p2 = AwayFromVertex(p2);
  q1 = AwayFromVertex(q1);
  q2 = AwayFromVertex(q2);
  double a1 = 0, a2 = 0, a3 = 0;
  {
    const double theta = ArcTanQuadrant(e.a2 - e.b2, e.a2 * e.b2 + 1);
    const double f = theta / (e.h * e.s2);
    const double g = e.h * theta / e.s2;
    a1 = e.mu * g + e.alpha * q2 * f;
    a2 = (e.alpha * e.mu * q2 + e.alpha * e.alpha) * f - g;
    a3 = e.nu * g + e.beta * p2 * f;
  }
  {
    const double theta = ArcTanQuadrant(e.a1 - e.b1, e.a1 * e.b1 + 1);
    const double f = theta / (e.h * e.s1);
    const double g = e.h * theta / e.s1;
    a1 -= e.mu * g + e.alpha * q1 * f;
    a2 -= (e.alpha * e.mu * q1 + e.alpha * e.alpha) * f - g;
    a3 -= e.nu * g + e.beta * p1 * f;
  }
  const double lambda = GuardedLogAbs((z1 + e.rho21) * (z2 + e.rho12), (z2 + e.rho22) * (z1 + e.rho11));
  a1 += e.mu * lambda;
  a2 -= lambda;
  a3 += e.nu * lambda;
  return {-a1 / (e.mu * e.mu + 1), a2 / (e.mu * e.mu + 1), a3 / (e.nu * e.nu + 1)};
}

std::array<double, 3> EdgeTermB(const EdgeSetup& e, double p1, double p2, double q1, double q2) {
  p1 = AwayFromVertex(p1);
  p2 = AwayFromVertex(p2);
  q1 = AwayFromVertex(q1);
  q2 = AwayFromVertex(q2);
  const double tau1 = (e.a1 - e.b1) / (e.a1 * e.b1 + 1);
  const double tau2 = (e.a2 - e.b2) / (e.a2 * e.b2 + 1);
  const double b3 = ArcTanQuadrant(tau2 - tau1, tau2 * tau1 + 1);
  const double l1 = GuardedLogAbs((e.rho12 - e.s1) * (e.rho11 + e.s1), (e.rho11 - e.s1) * (e.rho12 + e.s1));
  const double l2 = GuardedLogAbs((e.rho21 + e.s2) * (e.rho22 - e.s2), (e.rho21 - e.s2) * (e.rho22 + e.s2));
  double b1 = (e.alpha * e.mu + (e.mu * e.mu + 1) * q2) * l2 / (2 * e.s2) -
              (e.alpha * e.mu + (e.mu * e.mu + 1) * q1) * l1 / (2 * e.s1);
  double b2 = (e.beta * e.nu + (e.nu * e.nu + 1) * p2) * l2 / (2 * e.s2) -
              (e.beta * e.nu + (e.nu * e.nu + 1) * p1) * l1 / (2 * e.s1);
  return {-b1 / (e.mu * e.mu + 1), b2 / (e.nu * e.nu + 1), b3};
}

double GravityEdge(double y1, double x1, double y2, double x2, double z1, double z2) {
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
  double q1 = std::sqrt(s1 * s1 + d * d);
  double q2 = std::sqrt(s2 * s2 + d * d);
  const double phi = ArcTanQuadrant(s2 / d - s1 / d, (s2 / d) * (s1 / d) + 1);
  const double w1 = z1 * s1 / (rho11 * d), w2 = z1 * s2 / (rho21 * d);
  const double psi1 = ArcTanQuadrant(w2 - w1, w2 * w1 + 1);
  const double t1 = z2 * s1 / (rho12 * d), t2 = z2 * s2 / (rho22 * d);
  const double psi2 = ArcTanQuadrant(t1 - t2, t1 * t2 + 1);
  const double lambda1 = GuardedLog((rho12 * q1 + s1 * r1) * (rho11 * q1 - s1 * r1),
                                    (rho11 * q1 + s1 * r1) * (rho12 * q1 - s1 * r1));
  const double lambda2 = GuardedLog((rho21 * q2 + s2 * r2) * (rho22 * q2 - s2 * r2),
                                    (rho22 * q2 + s2 * r2) * (rho21 * q2 - s2 * r2));
  q1 = AwayFromZeroPositive(q1);
  q2 = AwayFromZeroPositive(q2);
  return 0.5 * d * (lambda2 * r2 / q2 + lambda1 * r1 / q1) + psi1 * z1 + psi2 * z2 + phi * (z2 - z1);
}

double SignedArea(const aszn& poly) {
  double twice = 0;
  for (int k = 0; k < 4; ++k) twice += poly[k].x * poly[k + 1].y - poly[k + 1].x * poly[k].y;
  return twice / 2;
}

}  // namespace

double ArcTanQuadrant(double y, double x) {
  constexpr double pi = std::numbers::pi;
  if (x == 0) {
    if (y == 0) return 0;
    return y < 0 ? -pi / 2 : pi / 2;
  }
  if (x < 0) return y < 0 ? std::atan(y / x) - pi : std::atan(y / x) + pi;
  return std::atan(y / x);
}

void OrientPrismPolygon(aszn& polygon) {
  if (!(SignedArea(polygon) < 0)) return;
  std::swap(polygon[1], polygon[3]);
}

void FlattenPrismPolygon(aszn& polygon) {
  double tops[4], bottoms[4];
  for (int k = 0; k < 4; ++k) {
    tops[k] = (polygon[k].top + polygon[k + 1].top) / 2;
    bottoms[k] = (polygon[k].bottom + polygon[k + 1].bottom) / 2;
  }
  const bool flatTop = tops[0] == tops[1] && tops[1] == tops[2] && tops[2] == tops[3];
  const bool flatBottom = bottoms[0] == bottoms[1] && bottoms[1] == bottoms[2] && bottoms[2] == bottoms[3];
  if (flatTop && flatBottom) return;
  const double top = (tops[0] + tops[1] + tops[2] + tops[3]) / 4;
  const double bottom = (bottoms[0] + bottoms[1] + bottoms[2] + bottoms[3]) / 4;
  for (auto& v : polygon) {
    v.top = top;
    v.bottom = bottom;
  }
}

std::array<double, 3> PrismEdgeTermA(double p1, double p2, double q1, double q2, double z1, double z2) {
  return EdgeTermA(SetUpEdge(p1, p2, q1, q2, z1, z2), p1, p2, q1, q2, z1, z2);
}

std::array<double, 3> PrismEdgeTermB(double p1, double p2, double q1, double q2, double z1, double z2) {
  return EdgeTermB(SetUpEdge(p1, p2, q1, q2, z1, z2), p1, p2, q1, q2);
}

double GravityPrismValue(const aszn& polygon, double x, double y, double z) {
  double sum = 0;
  for (int k = 0; k < 4; ++k) {
    const EdgeDepths zz = EdgeTopBottom(polygon, k, z);
    sum += GravityEdge(polygon[k].y - y, polygon[k].x - x, polygon[k + 1].y - y, polygon[k + 1].x - x,
                       zz.z1, zz.z2);
  }
  const double g = -kGravityConstant * sum;
  return std::isnan(g) ? 0.0 : g;
}

double MagneticPrismValue(const FieldVectors& f, const aszn& polygon, double x, double y, double z,
                          int tag) {
  if (tag != kTagField && tag != kTagComponentX && tag != kTagComponentY && tag != kTagComponentZ)
    return 0.0;
  double sum = 0;
  for (int k = 0; k < 4; ++k) {
    const EdgeDepths zz = EdgeTopBottom(polygon, k, z);
    const double p1 = polygon[k].y - y, p2 = polygon[k + 1].y - y;
    const double q1 = polygon[k].x - x, q2 = polygon[k + 1].x - x;
    const EdgeSetup e = SetUpEdge(p1, p2, q1, q2, zz.z1, zz.z2);
    const std::array<double, 3> b = EdgeTermB(e, p1, p2, q1, q2);
    const double txz = b[1], tyz = b[0], tzz = b[2];
    if (tag == kTagComponentZ) {
      sum -= f.n * (txz * f.Lm + tyz * f.Mm + tzz * f.Nm);
      continue;
    }
    const std::array<double, 3> a = EdgeTermA(e, p1, p2, q1, q2, zz.z1, zz.z2);
    const double txx = a[2], txy = a[1], tyy = a[0];
    const double xPart = f.l * (txx * f.Lm + txy * f.Mm + txz * f.Nm);
    const double yPart = f.m * (txy * f.Lm + tyy * f.Mm + tyz * f.Nm);
    const double zPart = f.n * (txz * f.Lm + tyz * f.Mm + tzz * f.Nm);
    if (tag == kTagComponentX) sum -= xPart;
    else if (tag == kTagComponentY) sum -= yPart;
    else sum -= xPart + yPart + zPart;
  }
  return sum;
}

}  // namespace engine
