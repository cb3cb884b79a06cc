#include "mesh/exact_predicates.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

// The exact stages rely on every product and sum being rounded on its own (no fused
// multiply-add); mesh/CMakeLists.txt compiles this file with -ffp-contract=off.

namespace pelvanor::mesh {

namespace {

constexpr double kEpsilon = 0x1p-53;  // half a unit in the last place of 1
constexpr double kSplitter = 134217729.0;  // 2^27 + 1: splits a double into two 26-bit halves
// Forward error bounds of the double-precision determinants, relative to their permanents.
constexpr double kOrientationBound = (3.0 + 16.0 * kEpsilon) * kEpsilon;
constexpr double kInCircleBound = (10.0 + 96.0 * kEpsilon) * kEpsilon;

// x + y = a + b exactly, x the rounded sum.
inline void TwoSum(double a, double b, double& x, double& y) {
  x = a + b;
  const double bv = x - a, av = x - bv;
  y = (a - av) + (b - bv);
}

// x + y = a - b exactly.
inline void TwoDiff(double a, double b, double& x, double& y) {
  x = a - b;
  const double bv = a - x, av = x + bv;
  y = (a - av) + (bv - b);
}

inline void Split(double a, double& hi, double& lo) {
  const double c = kSplitter * a;
  hi = c - (c - a);
  lo = a - hi;
}

// x + y = a * b exactly (Dekker's product).
inline void TwoProduct(double a, double b, double& x, double& y) {
  x = a * b;
  double ahi, alo, bhi, blo;
  Split(a, ahi, alo);
  Split(b, bhi, blo);
  y = alo * blo - (((x - ahi * bhi) - alo * bhi) - ahi * blo);
}

// A floating-point expansion: an exact sum of up to N non-overlapping doubles, smallest first,
// zeros left out. Its sign is the sign of its largest component.
template <int N>
struct Expansion {
  double c[N];
  int n = 0;
  int Sign() const { return n == 0 ? 0 : (c[n - 1] > 0) - (c[n - 1] < 0); }
};

Expansion<2> Difference(double a, double b) {
  Expansion<2> e;
  double x, y;
  TwoDiff(a, b, x, y);
  if (y != 0) e.c[e.n++] = y;
  if (x != 0) e.c[e.n++] = x;
  return e;
}

// h = e + f: merges by magnitude and accumulates with exact sums (Shewchuk's fast expansion sum).
template <int A, int B>
Expansion<A + B> Sum(const Expansion<A>& e, const Expansion<B>& f) {
  Expansion<A + B> h;
  int i = 0, j = 0;
  const auto next = [&]() {
    if (j >= f.n || (i < e.n && std::fabs(e.c[i]) <= std::fabs(f.c[j]))) return e.c[i++];
    return f.c[j++];
  };
  if (e.n + f.n == 0) return h;
  double q = next();
  while (i < e.n || j < f.n) {
    double s, err;
    TwoSum(q, next(), s, err);
    if (err != 0) h.c[h.n++] = err;
    q = s;
  }
  if (q != 0 || h.n == 0) h.c[h.n++] = q;
  if (h.n == 1 && h.c[0] == 0) h.n = 0;
  return h;
}

template <int A>
Expansion<A> Negated(Expansion<A> e) {
  for (int i = 0; i < e.n; ++i) e.c[i] = -e.c[i];
  return e;
}

// h = e * b (Shewchuk's scale expansion).
template <int A>
Expansion<2 * A> Scaled(const Expansion<A>& e, double b) {
  Expansion<2 * A> h;
  if (e.n == 0 || b == 0) return h;
  double q, low;
  TwoProduct(e.c[0], b, q, low);
  if (low != 0) h.c[h.n++] = low;
  for (int i = 1; i < e.n; ++i) {
    double hi, lo, s, err;
    TwoProduct(e.c[i], b, hi, lo);
    TwoSum(q, lo, s, err);
    if (err != 0) h.c[h.n++] = err;
    TwoSum(hi, s, q, err);
    if (err != 0) h.c[h.n++] = err;
  }
  if (q != 0) h.c[h.n++] = q;
  return h;
}

template <int A, int B>
Expansion<2 * A * B> Product(const Expansion<A>& e, const Expansion<B>& f) {
  Expansion<2 * A * B> h;
  for (int j = 0; j < f.n; ++j) {
    const Expansion<2 * A> part = Scaled(e, f.c[j]);
    const Expansion<2 * A * B + 2 * A> sum = Sum(h, part);
    std::copy(sum.c, sum.c + sum.n, h.c);
    h.n = sum.n;
  }
  return h;
}

// a·d - b·c exactly.
Expansion<16> CrossTerm(const Expansion<2>& a, const Expansion<2>& d, const Expansion<2>& b,
                        const Expansion<2>& c) {
  return Sum(Product(a, d), Negated(Product(b, c)));
}

int OrientationExact(PlanXY a, PlanXY b, PlanXY c) {
  return CrossTerm(Difference(a.x, c.x), Difference(b.y, c.y), Difference(a.y, c.y), Difference(b.x, c.x)).Sign();
}

int InCircleExact(PlanXY a, PlanXY b, PlanXY c, PlanXY d) {
  const Expansion<2> adx = Difference(a.x, d.x), ady = Difference(a.y, d.y);
  const Expansion<2> bdx = Difference(b.x, d.x), bdy = Difference(b.y, d.y);
  const Expansion<2> cdx = Difference(c.x, d.x), cdy = Difference(c.y, d.y);
  const Expansion<16> alift = Sum(Product(adx, adx), Product(ady, ady));
  const Expansion<16> blift = Sum(Product(bdx, bdx), Product(bdy, bdy));
  const Expansion<16> clift = Sum(Product(cdx, cdx), Product(cdy, cdy));
  const Expansion<512> aterm = Product(alift, CrossTerm(bdx, cdy, cdx, bdy));
  const Expansion<512> bterm = Product(blift, CrossTerm(cdx, ady, adx, cdy));
  const Expansion<512> cterm = Product(clift, CrossTerm(adx, bdy, bdx, ady));
  return Sum(Sum(aterm, bterm), cterm).Sign();
}

int SignOf(double v) { return (v > 0) - (v < 0); }

// A scrambled key of a position (the same for 0 and -0).
std::uint64_t PositionKey(const PlanXY& p) {
  std::uint64_t k = std::bit_cast<std::uint64_t>(p.x + 0.0) * 0x9E3779B97F4A7C15ull ^ std::bit_cast<std::uint64_t>(p.y + 0.0);
  k ^= k >> 31;
  k *= 0xBF58476D1CE4E5B9ull;
  return k ^ (k >> 29);
}

// The rank order of the perturbation: by scrambled key, then x, then y. Any strict order of the
// positions gives a consistent perturbation; a scrambled one splits the cells of a regular grid
// along varying diagonals instead of one direction everywhere.
bool RankedAbove(const PlanXY* p, const PlanXY* q) {
  const std::uint64_t kp = PositionKey(*p), kq = PositionKey(*q);
  if (kp != kq) return kp > kq;
  return p->x > q->x || (p->x == q->x && p->y > q->y);
}

}  // namespace

int Orientation(PlanXY a, PlanXY b, PlanXY c) {
  const double left = (a.x - c.x) * (b.y - c.y);
  const double right = (a.y - c.y) * (b.x - c.x);
  const double det = left - right;
  const double bound = kOrientationBound * (std::fabs(left) + std::fabs(right));
  if (det > bound || -det > bound) return SignOf(det);
  return OrientationExact(a, b, c);
}

int InCircle(PlanXY a, PlanXY b, PlanXY c, PlanXY d) {
  const double adx = a.x - d.x, ady = a.y - d.y;
  const double bdx = b.x - d.x, bdy = b.y - d.y;
  const double cdx = c.x - d.x, cdy = c.y - d.y;
  const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy, alift = adx * adx + ady * ady;
  const double cdxady = cdx * ady, adxcdy = adx * cdy, blift = bdx * bdx + bdy * bdy;
  const double adxbdy = adx * bdy, bdxady = bdx * ady, clift = cdx * cdx + cdy * cdy;
  const double det = alift * (bdxcdy - cdxbdy) + blift * (cdxady - adxcdy) + clift * (adxbdy - bdxady);
  const double permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * alift +
                           (std::fabs(cdxady) + std::fabs(adxcdy)) * blift +
                           (std::fabs(adxbdy) + std::fabs(bdxady)) * clift;
  const double bound = kInCircleBound * permanent;
  if (det > bound || -det > bound) return SignOf(det);
  return InCircleExact(a, b, c, d);
}

int InCirclePerturbed(PlanXY a, PlanXY b, PlanXY c, PlanXY d) {
  const int exact = InCircle(a, b, c, d);
  if (exact != 0) return exact;
  // On the circle: the first non-zero term of the perturbed determinant decides. The term of the
  // point of highest rank comes first; its coefficient is the orientation of the other three
  // corners with d in that point's place (0 when they are collinear, then the next point decides).
  const PlanXY* ranked[4] = {&a, &b, &c, &d};
  std::sort(ranked, ranked + 4, RankedAbove);
  for (int i = 0; i < 2; ++i) {
    const PlanXY* top = ranked[i];
    if (top == &d) return -1;  // raising d lifts it out of the circle
    const int o = top == &c ? Orientation(a, b, d) : top == &b ? Orientation(a, d, c) : Orientation(d, b, c);
    if (o != 0) return o;
  }
  return -1;
}

}  // namespace pelvanor::mesh
