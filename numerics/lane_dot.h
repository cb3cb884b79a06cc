#pragma once
// The dot product of the pooled solver paths: four double lanes, summed pairwise at the end, so the
// compiler vectorises it. Its rounding differs from a plain left-to-right sum.

#include <cstddef>

namespace pelvanor {

// Sum of x[k] * y[k] for k < n. Thread-safe (reads only).
inline double LaneDot(const double* x, const double* y, std::size_t n) {
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  std::size_t k = 0;
  for (; k + 4 <= n; k += 4) {
    s0 += x[k] * y[k];
    s1 += x[k + 1] * y[k + 1];
    s2 += x[k + 2] * y[k + 2];
    s3 += x[k + 3] * y[k + 3];
  }
  for (; k < n; ++k) s0 += x[k] * y[k];
  return (s0 + s1) + (s2 + s3);
}

}  // namespace pelvanor
