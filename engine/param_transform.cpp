/*
 * Implements the bounded transforms declared in param_transform.h. SetupParamTransform maps both
 * bounds through g and fits the scale and offset. ParamToUnbounded applies g and then the clipped
 * artanh, and UnboundedToParam applies tanh and then g's inverse. ParamTransformDerivative chains
 * MappedSlope with the slope of g's inverse. Every function reads only its arguments.
 */
#include "engine/param_transform.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

double SignOf(double v) { return v < 0.0 ? -1.0 : 1.0; }

// D(e) = (1 - y^2) (U - L) / (2aA) written in the mapped value e.
double MappedSlope(double e, const ParamTransform& T) {
  const double U = T.UpperMapped, L = T.LowerMapped, a = T.TransformAlpha, A = T.TransformScale;
  // UnboundedToParam gives 2ae = aU + aL + y(U - L), so the two factors are (U - L)(1 - y) and (U
  // - L)(1 + y); the slope thus comes from e without taking a tanh.
  return (U - L + a * U + a * L - 2.0 * a * e) * (U - L - a * U - a * L + 2.0 * a * e) / (2.0 * a * A * (U - L));
}

}  // namespace

double SignedLog(double v, double t) { return SignOf(v) * std::log10(std::fabs(v) / t + 1.0); }

double SignedLogInverse(double u, double t) {
  return SignOf(u) * (std::pow(10.0, std::min(std::fabs(u), kMaxDecimalExponent)) - 1.0) * t;
}

double ParamLogMap(double v, const ParamTransform& T) {
  if (!T.LogMode) return v;
  if (T.LogThreshold != 0.0) return SignedLog(v, T.LogThreshold);
  return std::log(v);
}

double ParamLogMapInverse(double e, const ParamTransform& T) {
  if (!T.LogMode) return e;
  if (T.LogThreshold != 0.0) return SignedLogInverse(e, T.LogThreshold);
  return std::exp(e);
}

double ScaledArtanh(double x, const ParamTransform& T) {
  const double U = T.UpperMapped, L = T.LowerMapped, a = T.TransformAlpha;
  return std::atanh((x - L) * 2.0 * a / (U - L) - a);
}

void SetupParamTransform(ParamTransform& T, double lower, double upper, bool logMode, double threshold,
                         double alpha) {
  T.LogMode = logMode;
  T.LogThreshold = threshold;
  T.TransformAlpha = alpha;
  T.LowerMapped = ParamLogMap(lower, T);
  T.UpperMapped = ParamLogMap(upper, T);
  if (T.UpperMapped == T.LowerMapped) {  // equal bounds would divide by a zero range below
    T.LowerMapped -= 0.5;
    T.UpperMapped += 0.5;
  }
  const double U = T.UpperMapped, L = T.LowerMapped;
  // Example with L = -1, U = 1, a = 0.8: w = 0.4, ScaledArtanh(0.6) = atanh(0.48) and
  // ScaledArtanh(-0.6) = atanh(-0.48), so A = 1.2 / (2 atanh 0.48).
  const double w = 0.2 * (U - L);
  T.TransformScale = ((U - w) - (L + w)) / (ScaledArtanh(U - w, T) - ScaledArtanh(L + w, T));
  // ScaledArtanh of the middle is atanh(0) = 0, so the offset is simply the middle of the mapped
  // range.
  T.TransformOffset = L + 0.5 * (U - L) - ScaledArtanh(L + 0.5 * (U - L), T) * T.TransformScale;
}

double ParamToUnbounded(double x, const ParamTransform& T) {
  const double U = T.UpperMapped, L = T.LowerMapped, a = T.TransformAlpha;
  const double e = ParamLogMap(x, T);
  double d = 2.0 * a * (e - L) / (U - L) - a;
  // A NaN d fails both tests and stays NaN.
  if (d <= -1.0) d = -0.9999;
  if (d >= 1.0) d = 0.9999;
  return std::atanh(d) * T.TransformScale + T.TransformOffset;
}

double UnboundedToParam(double u, const ParamTransform& T) {
  const double U = T.UpperMapped, L = T.LowerMapped, a = T.TransformAlpha;
  const double y = std::tanh((u - T.TransformOffset) / T.TransformScale);
  const double e = (a * U + a * L + y * (U - L)) / (2.0 * a);
  return ParamLogMapInverse(e, T);
}

double ParamTransformDerivative(double x, const ParamTransform& T) {
  if (!T.LogMode) return MappedSlope(x, T);
  // Chain rule through g's inverse: dx/de is ln10 (|x| + t) for the signed logarithm and x for ln.
  if (T.LogThreshold != 0.0) return (std::fabs(x) + T.LogThreshold) * kLn10Short * MappedSlope(ParamLogMap(x, T), T);
  return x * MappedSlope(std::log(x), T);
}

}  // namespace engine
