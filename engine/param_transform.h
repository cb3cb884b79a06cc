#pragma once
// Bounded parameter transforms: the artanh/tanh map that ties an unbounded inversion unknown u to
// a model value inside a finite range, with an optional logarithmic map g in front of it, plus
// the signed logarithm with threshold that the inversion uses on its own when only the
// logarithmic model norm is asked for. Pure functions of their arguments; thread-safe.

namespace engine {

// The transform of one field. The bounds are stored after g ("mapped").
struct ParamTransform {
  bool LogMode = false;          // a logarithmic map g comes first
  double TransformScale = 1.0;   // A: unbounded units per artanh unit
  double TransformOffset = 0.0;  // B: unbounded value of the middle of the range
  double UpperMapped = 1.0;      // U: the upper bound after g
  double LowerMapped = -1.0;     // L: the lower bound after g
  double TransformAlpha = 0.8;   // a: the bounds map to artanh arguments -a and +a
  double LogThreshold = 0.0;     // t of the symmetric logarithm; 0 selects the natural logarithm
};

// Decimal exponents above this are capped by every inverse logarithm of the inversion.
inline constexpr double kMaxDecimalExponent = 10.0;
// ln 10 to seven figures, as the inversion's log slopes use it (not the full value).
inline constexpr double kLn10Short = 2.302585;

// Signed logarithm with threshold t: s(v) * log10(|v| / t + 1), s(v) = -1 for v < 0, else 1.
double SignedLog(double v, double t);
// Its inverse s(u) * (10^min(|u|, 10) - 1) * t; the exponent cap keeps the result finite.
double SignedLogInverse(double u, double t);

// The map g of T: identity, the signed logarithm (LogThreshold not 0) or ln (LogThreshold 0; NaN
// or -inf for v <= 0, which the inversion never sends).
double ParamLogMap(double v, const ParamTransform& T);
// The inverse of g; the decimal exponent is capped at 10.
double ParamLogMapInverse(double e, const ParamTransform& T);

// artanh((x - L) * 2a / (U - L) - a) with T's bounds, without clipping.
double ScaledArtanh(double x, const ParamTransform& T);

// Fills T for the model range [lower, upper] (model units, before g), so that the points at 20 %
// and 80 % of the mapped range map to artanh(-0.48) and artanh(0.48) and the middle maps to itself.
// A range that collapses to one mapped value is widened to one mapped unit around it, so that the
// maps stay finite. alpha is TransformAlpha: the bounds map to artanh(-alpha) and artanh(alpha)
// (0.8 for the inversion, 0.95 for the fast transformation).
void SetupParamTransform(ParamTransform& T, double lower, double upper, bool logMode, double threshold,
                         double alpha = 0.8);

// The unbounded value of model value x. Values at or beyond 1.25 times the half-range from the
// middle are clipped to artanh(+-0.9999).
double ParamToUnbounded(double x, const ParamTransform& T);
// The model value of unbounded value u; lies strictly inside the reachable range.
double UnboundedToParam(double u, const ParamTransform& T);
// d UnboundedToParam / du, taken at the u that belongs to model value x.
double ParamTransformDerivative(double x, const ParamTransform& T);

}  // namespace engine
