#pragma once
// Branch-free arc tangent and natural logarithm for the prism formulas, written so that loops
// over points calling them vectorise. Accuracy within a few units in the last place over the
// whole double range (arc tangent: the Cephes rational approximation with its range reduction;
// logarithm: the fdlibm polynomial on [sqrt(1/2), sqrt(2)]). Subnormal arguments of the logarithm
// are not supported (the prism formulas never pass values below 1e-15). Pure, thread safe.

#include <bit>
#include <cstdint>
#include <limits>

namespace engine {

// Arc tangent in [-pi/2, pi/2]; NaN gives NaN.
[[gnu::always_inline]] inline double FastAtan(double x) {
  constexpr double kPiOver2 = 1.57079632679489661923, kPiOver4 = 0.78539816339744830962;
  constexpr double kMoreBits = 6.123233995736765886130e-17;
  const double a = x < 0 ? -x : x;
  const bool large = a > 2.41421356237309504880;  // tan(3 pi / 8)
  const bool middle = !large && a > 0.66;
  const double inverse = -1.0 / a;
  const double shifted = (a - 1.0) / (a + 1.0);
  const double r = large ? inverse : (middle ? shifted : a);
  const double base = large ? kPiOver2 : (middle ? kPiOver4 : 0.0);
  const double extra = large ? 0.5 * kMoreBits : (middle ? 0.25 * kMoreBits : 0.0);
  const double z = r * r;
  const double p = (((-8.750608600031904122785e-1 * z - 1.615753718733365076637e1) * z - 7.500855792314704667340e1) * z -
                    1.228866684490136173410e2) * z - 6.485021904942025371773e1;
  const double q = ((((z + 2.485846490142306297962e1) * z + 1.650270098316988542046e2) * z + 4.328810604912902668951e2) * z +
                    4.853903996359136964868e2) * z + 1.945506571482613964425e2;
  const double y = base + (r * (z * p / q) + r + extra);
  return x < 0 ? -y : y;
}

// Natural logarithm: -inf for 0, NaN for negative or NaN arguments, +inf for +inf.
[[gnu::always_inline]] inline double FastLog(double x) {
  constexpr double kLn2Hi = 6.93147180369123816490e-01, kLn2Lo = 1.90821492927058770002e-10;
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  const std::uint64_t exponent = (bits >> 52) & 0x7ff;
  double m = std::bit_cast<double>((bits & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL);  // [1, 2)
  const bool high = m > 1.41421356237309504880;
  m = high ? 0.5 * m : m;
  // exponent - 1023 (+ 1 when m was halved) as a double, without an integer-to-double conversion.
  const double k = std::bit_cast<double>(0x4330000000000000ULL | exponent) - 4503599627370496.0 - 1023.0 +
                   (high ? 1.0 : 0.0);
  const double f = m - 1.0;
  const double s = f / (2.0 + f);
  const double z = s * s, w = z * z;
  const double t1 = w * (3.999999999940941908e-01 + w * (2.222219843214978396e-01 + w * 1.531383769920937332e-01));
  const double t2 = z * (6.666666666666735130e-01 + w * (2.857142874366239149e-01 + w * (1.818357216161805012e-01 + w * 1.479819860511658591e-01)));
  const double hfsq = 0.5 * f * f;
  const double result = k * kLn2Hi - ((hfsq - (s * (hfsq + t1 + t2) + k * kLn2Lo)) - f);
  constexpr double inf = std::numeric_limits<double>::infinity();
  // Single-condition selects only, so that the loops calling this vectorise.
  const double finite = x < inf ? result : inf;
  const double nonPositive = x == 0 ? -inf : std::numeric_limits<double>::quiet_NaN();
  return x > 0 ? finite : nonPositive;
}

}  // namespace engine
