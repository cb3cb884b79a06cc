/*
 * Computes the singular value decomposition of an m x n matrix (m >= n) in place, and solves
 * least-squares systems with it. DecomposeSVD runs four stages in a fixed order. Bidiagonalise
 * leaves Householder vectors in a, the diagonal in w and the superdiagonal in rv. AccumulateRight
 * builds V from the row reflections before AccumulateLeft overwrites those entries of a with U.
 * Diagonalise then drives the superdiagonal to zero with QR sweeps, rotating U and V alongside.
 * SolveSVD copies the leading square block, decomposes it, zeroes small singular values and hands
 * U, w and V to SubstituteSVD.
 */
#include "numerics/svd.h"

#include <algorithm>
#include <cmath>

namespace pelvanor {
namespace {

// Limit on QR sweeps for each k in Diagonalise; when it is reached, the loop moves on to the next
// k with w[k] as it stands.
constexpr int MaxSweeps = 130;

// Euclidean length of (a, b); for example, Pythag(3, 4) = 5.
double Pythag(double a, double b) { return std::sqrt(a * a + b * b); }

// A zero sign counts as positive, so WithSignOf(-2, 0) = 2 and WithSignOf(2, -1) = -2.
double WithSignOf(double magnitude, double sign) { return sign >= 0.0 ? std::fabs(magnitude) : -std::fabs(magnitude); }

// True when value is too small to change anorm in double precision, for example 1e-17 against
// anorm 1. Convergence is thus judged relative to the matrix size, not by a fixed tolerance.
bool Negligible(double value, double anorm) { return std::fabs(value) + anorm == anorm; }

// Rotates columns p and q of matrix rows [0, rows) by the Givens pair (c, s).
void RotateColumns(ararofdoubleM& m, size_t rows, size_t p, size_t q, double c, double s) {
  for (size_t j = 0; j < rows; ++j) {
    const double y = m[j][p];
    const double z = m[j][q];
    // Both new values are computed from the saved y and z, so the update of column p does not leak
    // into column q.
    m[j][p] = y * c + z * s;
    m[j][q] = z * c - y * s;
  }
}

// Householder reduction to upper bidiagonal form; U's reflections stay in a, the superdiagonal
// goes to rv. Returns the norm bound anorm.
double Bidiagonalise(ararofdoubleM& a, size_t m, size_t n, arofdoubleM& w, arofdoubleM& rv) {
  double g = 0.0, scale = 0.0, anorm = 0.0;
  for (size_t i = 0; i < n; ++i) {
    const size_t l = i + 1;
    // rv[i] takes the superdiagonal left by the previous row reflection (scale * g from the last
    // iteration); for i = 0 both are still 0.
    rv[i] = scale * g;
    g = scale = 0.0;
    double s = 0.0;
    // Dividing the column by the sum of its magnitudes keeps the squares in s from overflowing or
    // underflowing. An all-zero column skips the reflection and gives w[i] = 0.
    for (size_t k = i; k < m; ++k) scale += std::fabs(a[k][i]);
    if (scale != 0.0) {
      for (size_t k = i; k < m; ++k) {
        a[k][i] /= scale;
        s += a[k][i] * a[k][i];
      }
      const double f = a[i][i];
      // g takes the sign opposite to f, so f - g adds two like-signed terms and avoids
      // cancellation in the Householder vector.
      g = -WithSignOf(std::sqrt(s), f);
      // h equals -(|f| * sqrt(s) + s), which is nonzero whenever scale is, so the divisions by h
      // below are defined.
      const double h = f * g - s;
      a[i][i] = f - g;
      for (size_t j = l; j < n; ++j) {
        double sum = 0.0;
        for (size_t k = i; k < m; ++k) sum += a[k][i] * a[k][j];
        const double factor = sum / h;
        for (size_t k = i; k < m; ++k) a[k][j] += factor * a[k][i];
      }
      // Undoing the scaling leaves the Householder vector in a at its true size for
      // AccumulateLeft.
      for (size_t k = i; k < m; ++k) a[k][i] *= scale;
    }
    w[i] = scale * g;
    g = scale = s = 0.0;
    // The last column has nothing right of the diagonal, so it gets no row reflection.
    if (i + 1 != n) {
      for (size_t k = l; k < n; ++k) scale += std::fabs(a[i][k]);
      if (scale != 0.0) {
        for (size_t k = l; k < n; ++k) {
          a[i][k] /= scale;
          s += a[i][k] * a[i][k];
        }
        const double f = a[i][l];
        g = -WithSignOf(std::sqrt(s), f);
        const double h = f * g - s;
        a[i][l] = f - g;
        // rv temporarily holds the row Householder vector divided by h. These entries are
        // overwritten with superdiagonal values on later iterations.
        for (size_t k = l; k < n; ++k) rv[k] = a[i][k] / h;
        for (size_t j = l; j < m; ++j) {
          double sum = 0.0;
          for (size_t k = l; k < n; ++k) sum += a[j][k] * a[i][k];
          for (size_t k = l; k < n; ++k) a[j][k] += sum * rv[k];
        }
        for (size_t k = l; k < n; ++k) a[i][k] *= scale;
      }
    }
    // anorm ends as the largest |w[i]| + |rv[i]| over all rows of the bidiagonal, and serves as
    // the scale for Negligible.
    anorm = std::max(anorm, std::fabs(w[i]) + std::fabs(rv[i]));
  }
  return anorm;
}

// Accumulates the right-hand reflections into v.
void AccumulateRight(const ararofdoubleM& a, size_t n, const arofdoubleM& rv, ararofdoubleM& v) {
  double g = 0.0;
  size_t l = n;
  // Runs from the last row up, so each reflection multiplies the product already built below it; g
  // carries rv[i + 1] and l is i + 1.
  for (size_t i = n; i-- > 0;) {
    if (i + 1 < n) {
      if (g != 0.0) {
        // Double division avoids a possible underflow.
        for (size_t j = l; j < n; ++j) v[j][i] = (a[i][j] / a[i][l]) / g;
        for (size_t j = l; j < n; ++j) {
          double s = 0.0;
          for (size_t k = l; k < n; ++k) s += a[i][k] * v[k][j];
          for (size_t k = l; k < n; ++k) v[k][j] += s * v[k][i];
        }
      }
      // Row i and column i are cleared off the diagonal, which also leaves an identity there when
      // g is 0.
      for (size_t j = l; j < n; ++j) v[i][j] = v[j][i] = 0.0;
    }
    v[i][i] = 1.0;
    g = rv[i];
    l = i;
  }
}

// Accumulates the left-hand reflections into a, which becomes U.
void AccumulateLeft(ararofdoubleM& a, size_t m, size_t n, const arofdoubleM& w) {
  // Walks from the last column back, so each reflection acts on the columns already formed to its
  // right.
  for (size_t i = std::min(m, n); i-- > 0;) {
    const size_t l = i + 1;
    double g = w[i];
    for (size_t j = l; j < n; ++j) a[i][j] = 0.0;
    if (g != 0.0) {
      g = 1.0 / g;
      for (size_t j = l; j < n; ++j) {
        double s = 0.0;
        for (size_t k = l; k < m; ++k) s += a[k][i] * a[k][j];
        const double f = (s / a[i][i]) * g;
        for (size_t k = i; k < m; ++k) a[k][j] += f * a[k][i];
      }
      for (size_t j = i; j < m; ++j) a[j][i] *= g;
    } else {
      // No reflection was made for a zero singular value, so this column becomes the unit column
      // e_i after the += 1 below.
      for (size_t j = i; j < m; ++j) a[j][i] = 0.0;
    }
    a[i][i] += 1.0;
  }
}

// One implicit-shift QR sweep on the block l..k of the bidiagonal matrix.
void QrSweep(ararofdoubleM& a, size_t m, size_t n, arofdoubleM& w, arofdoubleM& rv, ararofdoubleM& v, size_t l,
             size_t k) {
  // The shift comes from the trailing 2 x 2 block (w[nm], w[k], rv[nm], rv[k]). f becomes the
  // first entry of the shifted column that starts the chase.
  double x = w[l];
  const size_t nm = k - 1;
  double y = w[nm];
  double z = w[k];
  double g = rv[nm];
  double h = rv[k];
  double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
  g = Pythag(f, 1.0);
  f = ((x - z) * (x + z) + h * ((y / (f + WithSignOf(g, f))) - h)) / x;
  double c = 1.0, s = 1.0;
  // Each step applies one rotation on the right (to V) and one on the left (to U), pushing the
  // bulge down the bidiagonal until it leaves at k.
  for (size_t j = l; j <= nm; ++j) {
    const size_t i = j + 1;
    g = rv[i];
    y = w[i];
    h = s * g;
    g = c * g;
    z = Pythag(f, h);
    rv[j] = z;
    c = f / z;
    s = h / z;
    f = x * c + g * s;
    g = g * c - x * s;
    h = y * s;
    y *= c;
    RotateColumns(v, n, j, i, c, s);
    z = Pythag(f, h);
    w[j] = z;
    // When f and h are both zero, the previous c and s are kept, so the left rotation is still
    // defined.
    if (z != 0.0) {
      z = 1.0 / z;
      c = f * z;
      s = h * z;
    }
    f = c * g + s * y;
    x = c * y - s * g;
    RotateColumns(a, m, j, i, c, s);
  }
  // The chase leaves rv[l] at zero, and the last chased values land in rv[k] and w[k].
  rv[l] = 0.0;
  rv[k] = f;
  w[k] = x;
}

// Diagonalises the bidiagonal matrix (w, rv), applying the rotations to U (in a) and V.
void Diagonalise(ararofdoubleM& a, size_t m, size_t n, arofdoubleM& w, arofdoubleM& rv, ararofdoubleM& v,
                 double anorm) {
  // Singular values are finished from the last one up; k moves on only once rv[k] is negligible
  // and w[k] is isolated.
  for (size_t k = n; k-- > 0;) {
    for (int sweep = 1; sweep <= MaxSweeps; ++sweep) {
      // rv[0] = 0 always qualifies, so l never goes below 0.
      size_t l = k;
      bool cancel = true;
      // Searches down from k for the start of the unreduced block. A negligible rv[l] ends the
      // search directly, while a negligible w[l - 1] means rv[l..k] must first be cancelled.
      for (;; --l) {
        if (Negligible(rv[l], anorm)) {
          cancel = false;
          break;
        }
        if (Negligible(w[l - 1], anorm)) break;
      }
      // With w[nm] negligible, rotations of columns nm and i in U zero the superdiagonal of the
      // block one entry at a time.
      if (cancel) {
        const size_t nm = l - 1;
        double c = 0.0, s = 1.0;
        for (size_t i = l; i <= k; ++i) {
          const double f = s * rv[i];
          rv[i] = c * rv[i];
          if (Negligible(f, anorm)) break;
          const double g = w[i];
          double h = Pythag(f, g);
          w[i] = h;
          h = 1.0 / h;
          c = g * h;
          s = -f * h;
          RotateColumns(a, m, nm, i, c, s);
        }
      }
      // A negative isolated value is flipped together with column k of V, so U * diag(w) * V^T is
      // unchanged.
      if (l == k) {
        if (w[k] < 0.0) {
          w[k] = -w[k];
          for (size_t j = 0; j < n; ++j) v[j][k] = -v[j][k];
        }
        break;
      }
      QrSweep(a, m, n, w, rv, v, l, k);
    }
  }
}

}  // namespace

bool DecomposeSVD(ararofdoubleM& a, arofdoubleM& w, ararofdoubleM& v) {
  const size_t m = a.size();
  if (m == 0) return false;
  const size_t n = a[0].size();
  if (n == 0 || m < n) return false;
  for (const auto& row : a)
    if (row.size() < n) return false;
  // Work goes into locals that are moved into w and v only after all stages, so their previous
  // contents never enter the computation.
  arofdoubleM singular(n, 0.0), rv(n, 0.0);
  ararofdoubleM right(n, arofdoubleM(n, 0.0));
  const double anorm = Bidiagonalise(a, m, n, singular, rv);
  AccumulateRight(a, n, rv, right);
  AccumulateLeft(a, m, n, singular);
  Diagonalise(a, m, n, singular, rv, right, anorm);
  w = std::move(singular);
  v = std::move(right);
  return true;
}

bool SubstituteSVD(const ararofdoubleM& u, const arofdoubleM& w, const ararofdoubleM& v, arofdoubleM& x,
                   const arofdoubleM& b) {
  const size_t m = u.size();
  const size_t n = w.size();
  if (b.size() < m || v.size() < n) return false;
  for (const auto& row : u)
    if (row.size() < n) return false;
  for (const auto& row : v)
    if (row.size() < n) return false;
  arofdoubleM projected(n, 0.0);
  for (size_t j = 0; j < n; ++j) {
    // A zero singular value leaves projected[j] at 0, dropping that direction from x.
    if (w[j] == 0.0) continue;
    double s = 0.0;
    for (size_t i = 0; i < m; ++i) s += u[i][j] * b[i];
    projected[j] = s / w[j];
  }
  arofdoubleM result(n, 0.0);
  for (size_t j = 0; j < n; ++j) {
    double s = 0.0;
    for (size_t k = 0; k < n; ++k) s += v[j][k] * projected[k];
    result[j] = s;
  }
  x = std::move(result);
  return true;
}

bool SolveSVD(const ararofdoubleM& a, const arofdoubleM& b, arofdoubleM& x, double ratio) {
  const size_t n = a.size();
  if (n == 0 || b.size() < n) return false;
  ararofdoubleM u(n);
  for (size_t i = 0; i < n; ++i) {
    if (a[i].size() < n) return false;
    // Only the first n columns of each row are copied, so a stays unchanged and wider rows are
    // accepted.
    u[i].assign(a[i].begin(), a[i].begin() + static_cast<std::ptrdiff_t>(n));
  }
  arofdoubleM w;
  ararofdoubleM v;
  DecomposeSVD(u, w, v);
  double wmax = 0.0;
  for (double value : w) wmax = std::max(wmax, value);
  // With a largest value of 10 and a ratio of 1e-8, every singular value below 1e-7 becomes 0.
  const double threshold = wmax * ratio;
  for (double& value : w)
    if (value < threshold) value = 0.0;
  // b is cut to its first n values to match the n rows of u.
  return SubstituteSVD(u, w, v, x, arofdoubleM(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n)));
}

}  // namespace pelvanor
