// 4-wide SSE implementation of the vector kernels (SSE2 only, part of every x86-64 processor).

#include <immintrin.h>

#include "engine/vector_kernel_paths.h"
#include "engine/vector_lane_sums.h"

namespace engine {
namespace {

// m must be a multiple of 8: each step handles points i..i+7 and there is no tail loop, so m = 12
// would also touch points 12..15. MulKernel8, ScaleKernel8 and AxpyKernel8 follow the same rule.
void AddKernel8(std::size_t m, float* a, const float* b) {
  for (std::size_t i = 0; i < m; i += 8) {
    _mm_storeu_ps(a + i, _mm_add_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)));
    _mm_storeu_ps(a + i + 4, _mm_add_ps(_mm_loadu_ps(a + i + 4), _mm_loadu_ps(b + i + 4)));
  }
}

void MulKernel8(std::size_t m, float* a, const float* b) {
  for (std::size_t i = 0; i < m; i += 8) {
    _mm_storeu_ps(a + i, _mm_mul_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)));
    _mm_storeu_ps(a + i + 4, _mm_mul_ps(_mm_loadu_ps(a + i + 4), _mm_loadu_ps(b + i + 4)));
  }
}

void ScaleKernel8(std::size_t m, float* a, float s) {
  const __m128 vs = _mm_set1_ps(s);
  for (std::size_t i = 0; i < m; i += 8) {
    _mm_storeu_ps(a + i, _mm_mul_ps(_mm_loadu_ps(a + i), vs));
    _mm_storeu_ps(a + i + 4, _mm_mul_ps(_mm_loadu_ps(a + i + 4), vs));
  }
}

void AxpyKernel8(std::size_t m, float* a, const float* b, float s) {
  const __m128 vs = _mm_set1_ps(s);
  for (std::size_t i = 0; i < m; i += 8) {
    _mm_storeu_ps(a + i, _mm_add_ps(_mm_loadu_ps(a + i), _mm_mul_ps(_mm_loadu_ps(b + i), vs)));
    _mm_storeu_ps(a + i + 4, _mm_add_ps(_mm_loadu_ps(a + i + 4), _mm_mul_ps(_mm_loadu_ps(b + i + 4), vs)));
  }
}

// m must be a multiple of 4. Lane k of the one accumulator sums points k, k+4, k+8, …, and the
// lanes are then added in order.
float DotKernel4(std::size_t m, const float* a, const float* b) {
  __m128 acc = _mm_setzero_ps();
  for (std::size_t i = 0; i < m; i += 4) acc = _mm_add_ps(acc, _mm_mul_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)));
  return SumLanesInOrder(acc);
}

float NormSqKernel4(std::size_t m, const float* a) {
  __m128 acc = _mm_setzero_ps();
  for (std::size_t i = 0; i < m; i += 4) {
    const __m128 v = _mm_loadu_ps(a + i);
    acc = _mm_add_ps(acc, _mm_mul_ps(v, v));
  }
  return SumLanesInOrder(acc);
}

// Any n works. Full 16-blocks go through four 4-lane steps, and the rest is done one point at a
// time. For n = 37, points 0..31 are vectorised and 32..36 are scalar; each point is multiplied
// and then added, two roundings.
void AxpyKernel16(std::size_t n, float* a, const float* b, float s) {
  const __m128 vs = _mm_set1_ps(s);
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    for (std::size_t q = 0; q < 16; q += 4)
      _mm_storeu_ps(a + i + q, _mm_add_ps(_mm_loadu_ps(a + i + q), _mm_mul_ps(_mm_loadu_ps(b + i + q), vs)));
  }
  for (; i < n; ++i) a[i] += b[i] * s;
}

// Each accumulator covers one 4-point quarter of every 16-block. The AVX-512 tile kernel sums its
// 16 lanes as these same quarters, in this order, so both paths give identical results.
float DotKernel16(std::size_t n, const float* a, const float* b) {
  __m128 acc1 = _mm_setzero_ps(), acc2 = _mm_setzero_ps(), acc3 = _mm_setzero_ps(), acc4 = _mm_setzero_ps();
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    acc1 = _mm_add_ps(acc1, _mm_mul_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)));
    acc2 = _mm_add_ps(acc2, _mm_mul_ps(_mm_loadu_ps(a + i + 4), _mm_loadu_ps(b + i + 4)));
    acc3 = _mm_add_ps(acc3, _mm_mul_ps(_mm_loadu_ps(a + i + 8), _mm_loadu_ps(b + i + 8)));
    acc4 = _mm_add_ps(acc4, _mm_mul_ps(_mm_loadu_ps(a + i + 12), _mm_loadu_ps(b + i + 12)));
  }
  // The tail points are added after the lane sum, one at a time in point order.
  float sum = SumLanesPairwise(_mm_add_ps(_mm_add_ps(_mm_add_ps(acc1, acc2), acc3), acc4));
  for (; i < n; ++i) sum += a[i] * b[i];
  return sum;
}

// Reuses the dot product so a norm rounds exactly like the dot of a vector with itself.
float NormSqKernel16(std::size_t n, const float* a) {
  return DotKernel16(n, a, a);
}

// The tile forms on this path are the single kernels one after the other.
void AxpyTileKernel16(std::size_t n, float* const* a, std::size_t vectors, const float* const* rows, const float* s,
                      std::size_t count) {
  // For each vector the rows are added in row order; the scale of row r for vector j is s[r *
  // vectors + j]. With count == 0, s is never read.
  for (std::size_t j = 0; j < vectors; ++j)
    for (std::size_t r = 0; r < count; ++r) AxpyKernel16(n, a[j], rows[r], s[r * vectors + j]);
}

void DotTileKernel16(std::size_t n, const float* const* a, std::size_t vectors, const float* const* rows,
                     std::size_t count, float* out) {
  // Out is filled row by row: out[r * vectors + j] is row r with vector j.
  for (std::size_t r = 0; r < count; ++r)
    for (std::size_t j = 0; j < vectors; ++j) out[r * vectors + j] = DotKernel16(n, a[j], rows[r]);
}

// Aggregate initialisation fills the table's members in declaration order, so this list must
// follow that order.
constexpr VectorKernelTable kSseTable{AddKernel8,  MulKernel8,    ScaleKernel8, AxpyKernel8,   DotKernel4,
                                      NormSqKernel4, AxpyKernel16, DotKernel16, NormSqKernel16,
                                      AxpyTileKernel16, DotTileKernel16};

}  // namespace

const VectorKernelTable& SseKernelTable() {
  return kSseTable;
}

}  // namespace engine
