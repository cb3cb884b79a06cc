#include "numerics/gauss_jordan.h"

#include <cmath>
#include <utility>

namespace pelvanor {
namespace {

struct Pivot {
  size_t row = 0;
  size_t col = 0;
};

// The largest element over unused rows and unpivoted columns; a later element of equal size
// wins, so some element is always chosen.
Pivot FindPivot(const ararofdoubleM& a, size_t n, const std::vector<bool>& pivoted) {
  Pivot best;
  double big = 0.0;
  for (size_t r = 0; r < n; ++r) {
    if (pivoted[r]) continue;
    for (size_t c = 0; c < n; ++c) {
      if (pivoted[c]) continue;
      if (std::fabs(a[r][c]) >= big) {
        big = std::fabs(a[r][c]);
        best = {r, c};
      }
    }
  }
  return best;
}

void EliminateColumn(ararofdoubleM& a, arofdoubleM& b, size_t n, size_t col) {
  const double inverse = 1.0 / a[col][col];
  a[col][col] = 1.0;
  for (size_t c = 0; c < n; ++c) a[col][c] *= inverse;
  b[col] *= inverse;
  for (size_t r = 0; r < n; ++r) {
    if (r == col) continue;
    const double d = a[r][col];
    a[r][col] = 0.0;
    for (size_t c = 0; c < n; ++c) a[r][c] -= d * a[col][c];
    b[r] -= d * b[col];
  }
}

}  // namespace

bool SolveGaussJordan(ararofdoubleM& a, arofdoubleM& b, arofdoubleM& x) {
  const size_t n = a.size();
  if (b.size() < n) return false;
  for (const auto& row : a)
    if (row.size() < n) return false;
  const arofdoubleM input(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
  // A column once pivoted also marks its row as used: the pivot row is moved to that index.
  std::vector<bool> pivoted(n, false);
  std::vector<Pivot> pivots(n);
  for (size_t pass = 0; pass < n; ++pass) {
    const Pivot p = FindPivot(a, n, pivoted);
    pivoted[p.col] = true;
    if (p.row != p.col) {
      std::swap(a[p.row], a[p.col]);
      std::swap(b[p.row], b[p.col]);
    }
    pivots[pass] = p;
    if (a[p.col][p.col] == 0.0) {
      x.resize(n, 0.0);
      return false;
    }
    EliminateColumn(a, b, n, p.col);
  }
  for (size_t pass = n; pass-- > 0;) {
    if (pivots[pass].row == pivots[pass].col) continue;
    for (auto& row : a) std::swap(row[pivots[pass].row], row[pivots[pass].col]);
  }
  arofdoubleM result(n, 0.0);
  for (size_t i = 0; i < n; ++i) {
    double s = 0.0;
    for (size_t k = 0; k < n; ++k) s += a[i][k] * input[k];
    result[i] = s;
  }
  x = std::move(result);
  return true;
}

}  // namespace pelvanor
