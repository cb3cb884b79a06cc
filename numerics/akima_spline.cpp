/*
 * Builds an Akima spline table from the first n points and evaluates it. The build copies and
 * sorts the points, refuses equal x, takes node slopes from NodeSlopes and writes one cubic
 * Hermite piece per interval after the header and the nodes. The caller's table is replaced only
 * at the end, so a throw leaves it as it was. EvalSpline finds the interval by bisection over the
 * stored nodes and evaluates that cubic by Horner's rule.
 */
#include "numerics/akima_spline.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace pelvanor {
namespace {

// Orders the points by x, y travelling with x: ascending input stays, strictly descending input
// is reversed, anything else is heap-sorted.
void SortByX(arofdoubleM& x, arofdoubleM& y) {
  const size_t n = x.size();
  // !(a < b) stops at the first pair that is not strictly ascending, so equal x values fall
  // through to the full sort and are then refused by the caller.
  if (std::adjacent_find(x.begin(), x.end(), [](double a, double b) { return !(a < b); }) == x.end()) return;
  if (std::adjacent_find(x.begin(), x.end(), [](double a, double b) { return !(a > b); }) == x.end()) {
    std::reverse(x.begin(), x.end());
    std::reverse(y.begin(), y.end());
    return;
  }
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t{0});
  const auto byX = [&](size_t a, size_t b) { return x[a] < x[b]; };
  // Indices are sorted rather than pairs, so x and y can be gathered in the same order afterwards.
  std::make_heap(order.begin(), order.end(), byX);
  std::sort_heap(order.begin(), order.end(), byX);
  arofdoubleM sx(n), sy(n);
  for (size_t i = 0; i < n; ++i) {
    sx[i] = x[order[i]];
    sy[i] = y[order[i]];
  }
  x = std::move(sx);
  y = std::move(sy);
}

// Slope at t of the parabola through (x0, f0), (x1, f1), (x2, f2).
double ParabolaSlope(double x0, double f0, double x1, double f1, double x2, double f2, double t) {
  const double u1 = x1 - x0;
  const double u2 = x2 - x0;
  // This solves p(u) = f0 + b u + a u^2, u = t - x0, through the two other points; for example
  // (0,0), (1,1), (2,4) give a = 1, b = 0 and slope 4 at t = 2.
  const double a = (f2 - f0 - u2 / u1 * (f1 - f0)) / (u2 * u2 - u1 * u2);
  const double b = (f1 - f0 - a * u1 * u1) / u1;
  return 2.0 * a * (t - x0) + b;
}

arofdoubleM NodeSlopes(const arofdoubleM& x, const arofdoubleM& y) {
  const size_t n = x.size();
  arofdoubleM m(n - 1), w(n - 1, 0.0), d(n, 0.0);
  for (size_t i = 0; i + 1 < n; ++i) m[i] = (y[i + 1] - y[i]) / (x[i + 1] - x[i]);
  for (size_t i = 1; i + 1 < n; ++i) w[i] = std::fabs(m[i] - m[i - 1]);
  // Akima's weights need m[i-2] .. m[i+1], so they cover nodes 2 .. n-3; with n = 5 that is node 2
  // only.
  for (size_t i = 2; i + 2 < n; ++i) {
    const double weights = w[i - 1] + w[i + 1];
    if (weights != 0.0) {
      d[i] = (w[i + 1] * m[i - 1] + w[i - 1] * m[i]) / weights;
    } else {
      // When both weights are zero, the neighbouring secants are averaged, each weighted by the
      // length of the other interval.
      d[i] = ((x[i + 1] - x[i]) * m[i - 1] + (x[i] - x[i - 1]) * m[i]) / (x[i + 1] - x[i - 1]);
    }
  }
  for (size_t i : {size_t{0}, size_t{1}}) d[i] = ParabolaSlope(x[0], y[0], x[1], y[1], x[2], y[2], x[i]);
  for (size_t i : {n - 2, n - 1})
    d[i] = ParabolaSlope(x[n - 3], y[n - 3], x[n - 2], y[n - 2], x[n - 1], y[n - 1], x[i]);
  return d;
}

}  // namespace

void BuildAkimaSpline(const arofdoubleM& x, const arofdoubleM& y, int n, arofdoubleM& table) {
  if (n < 5) throw std::invalid_argument("BuildAkimaSpline: N<5!");
  const size_t count = static_cast<size_t>(n);
  if (x.size() < count || y.size() < count) throw std::invalid_argument("BuildAkimaSpline: fewer points than N");
  arofdoubleM xs(x.begin(), x.begin() + n), ys(y.begin(), y.begin() + n);
  SortByX(xs, ys);
  if (std::adjacent_find(xs.begin(), xs.end()) != xs.end())
    throw std::invalid_argument("BuildAkimaSpline: equal x values");
  const arofdoubleM d = NodeSlopes(xs, ys);

  arofdoubleM result(5 * count - 1, 0.0);
  result[0] = static_cast<double>(5 * count - 1);
  result[1] = 3.0;
  result[2] = static_cast<double>(count);
  std::copy(xs.begin(), xs.end(), result.begin() + 3);
  for (size_t i = 0; i + 1 < count; ++i) {
    const double h = xs[i + 1] - xs[i];
    double* piece = &result[count + 3 + 4 * i];
    piece[0] = ys[i];
    piece[1] = d[i];
    // c2 and c3 make the cubic reach y[i+1] with slope d[i+1] at t = h; for y = t^2 on h = 1 (d =
    // 0 and 2) they come out as 1 and 0.
    piece[2] = (3.0 * (ys[i + 1] - ys[i]) - 2.0 * d[i] * h - d[i + 1] * h) / (h * h);
    piece[3] = (2.0 * (ys[i] - ys[i + 1]) + d[i] * h + d[i + 1] * h) / (h * h * h);
  }
  table = std::move(result);
}

double EvalSpline(const arofdoubleM& table, double x) {
  if (table.size() < 3) return MissingValue;
  const double stated = std::nearbyint(table[2]);
  // !(stated >= 2) also rejects a NaN count.
  if (!(stated >= 2.0) || table.size() < 5 * static_cast<size_t>(stated) - 1) return MissingValue;
  const size_t n = static_cast<size_t>(stated);
  size_t lo = 3, hi = n + 2;
  // For inner x the loop keeps table[lo] < x <= table[hi]; an x at or below the first node stays
  // in the first interval, and one above the last node ends in the last interval. With nodes 0..4,
  // x = 2.5 ends at lo = 5, which gives i = 2 and t = 0.5.
  while (hi != lo + 1) {
    const size_t mid = (lo + hi) / 2;
    if (x <= table[mid]) hi = mid; else lo = mid;
  }
  const size_t i = lo - 3;
  const double t = x - table[lo];
  const double* piece = &table[n + 3 + 4 * i];
  return piece[0] + t * (piece[1] + t * (piece[2] + t * piece[3]));
}

}  // namespace pelvanor
