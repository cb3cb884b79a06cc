// 8-wide AVX2 implementation of the vector kernels. Compiled for the baseline processor; each
// function carries the AVX2 target attribute and runs only after a run-time feature check.
// Multiplies and adds stay separate (no fused multiply-add) and the 16-wide kernels keep the
// 4-lane accumulator layout of the SSE path in the halves of two 8-lane registers, so both paths
// round identically.

#include <immintrin.h>

#include <algorithm>

#include "engine/vector_kernel_paths.h"
#include "engine/vector_lane_sums.h"
#include "engine/vector_tiles.h"

#define PELVANOR_AVX2 __attribute__((target("avx2")))

namespace engine {
namespace {

PELVANOR_AVX2 void AddKernel8(std::size_t m, float* a, const float* b) {
  for (std::size_t i = 0; i < m; i += 8)
    _mm256_storeu_ps(a + i, _mm256_add_ps(_mm256_loadu_ps(a + i), _mm256_loadu_ps(b + i)));
}

PELVANOR_AVX2 void MulKernel8(std::size_t m, float* a, const float* b) {
  for (std::size_t i = 0; i < m; i += 8)
    _mm256_storeu_ps(a + i, _mm256_mul_ps(_mm256_loadu_ps(a + i), _mm256_loadu_ps(b + i)));
}

PELVANOR_AVX2 void ScaleKernel8(std::size_t m, float* a, float s) {
  const __m256 vs = _mm256_set1_ps(s);
  for (std::size_t i = 0; i < m; i += 8) _mm256_storeu_ps(a + i, _mm256_mul_ps(_mm256_loadu_ps(a + i), vs));
}

PELVANOR_AVX2 void AxpyKernel8(std::size_t m, float* a, const float* b, float s) {
  const __m256 vs = _mm256_set1_ps(s);
  for (std::size_t i = 0; i < m; i += 8)
    _mm256_storeu_ps(a + i, _mm256_add_ps(_mm256_loadu_ps(a + i), _mm256_mul_ps(_mm256_loadu_ps(b + i), vs)));
}

// The one-accumulator 4-wide kernels have a serial dependency on their single accumulator; wider
// registers cannot keep their order, so the AVX2 table shares the SSE versions of these two.

PELVANOR_AVX2 void AxpyKernel16(std::size_t n, float* a, const float* b, float s) {
  const __m256 vs = _mm256_set1_ps(s);
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    _mm256_storeu_ps(a + i, _mm256_add_ps(_mm256_loadu_ps(a + i), _mm256_mul_ps(_mm256_loadu_ps(b + i), vs)));
    _mm256_storeu_ps(a + i + 8,
                     _mm256_add_ps(_mm256_loadu_ps(a + i + 8), _mm256_mul_ps(_mm256_loadu_ps(b + i + 8), vs)));
  }
  for (; i < n; ++i) a[i] += b[i] * s;
}

// Lanes 0-3 of accLow are the first quarter accumulator, lanes 4-7 the second; accHigh holds the
// third and fourth.
PELVANOR_AVX2 float DotKernel16(std::size_t n, const float* a, const float* b) {
  __m256 accLow = _mm256_setzero_ps(), accHigh = _mm256_setzero_ps();
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    accLow = _mm256_add_ps(accLow, _mm256_mul_ps(_mm256_loadu_ps(a + i), _mm256_loadu_ps(b + i)));
    accHigh = _mm256_add_ps(accHigh, _mm256_mul_ps(_mm256_loadu_ps(a + i + 8), _mm256_loadu_ps(b + i + 8)));
  }
  const __m128 first = _mm256_castps256_ps128(accLow), second = _mm256_extractf128_ps(accLow, 1);
  const __m128 third = _mm256_castps256_ps128(accHigh), fourth = _mm256_extractf128_ps(accHigh, 1);
  float sum = SumLanesPairwise(_mm_add_ps(_mm_add_ps(_mm_add_ps(first, second), third), fourth));
  for (; i < n; ++i) sum += a[i] * b[i];
  return sum;
}

PELVANOR_AVX2 float NormSqKernel16(std::size_t n, const float* a) {
  return DotKernel16(n, a, a);
}

// The sums of V vectors over 16 points from point i stay in registers (two 8-lane halves each)
// while the rows are added in row order; each row's block is loaded once for all V vectors.
// s[r * stride + j] is the scale of row r for vector j.
template <std::size_t V>
PELVANOR_AVX2 __attribute__((always_inline)) inline void AxpyTile(std::size_t i, float* const* a, const float* const* rows, const float* s,
                                   std::size_t stride, std::size_t count) {
  __m256 low[V], high[V];
  for (std::size_t j = 0; j < V; ++j) {
    low[j] = _mm256_loadu_ps(a[j] + i);
    high[j] = _mm256_loadu_ps(a[j] + i + 8);
  }
  for (std::size_t r = 0; r < count; ++r) {
    const __m256 rowLow = _mm256_loadu_ps(rows[r] + i), rowHigh = _mm256_loadu_ps(rows[r] + i + 8);
    for (std::size_t j = 0; j < V; ++j) {
      const __m256 vs = _mm256_set1_ps(s[r * stride + j]);
      low[j] = _mm256_add_ps(low[j], _mm256_mul_ps(rowLow, vs));
      high[j] = _mm256_add_ps(high[j], _mm256_mul_ps(rowHigh, vs));
    }
  }
  for (std::size_t j = 0; j < V; ++j) {
    _mm256_storeu_ps(a[j] + i, low[j]);
    _mm256_storeu_ps(a[j] + i + 8, high[j]);
  }
}

// V vectors over all n points, 16 a step, each step fetching the rows kPrefetchPoints ahead.
template <std::size_t V>
PELVANOR_AVX2 void AxpyTileOf(std::size_t n, float* const* a, const float* const* rows, const float* s,
                              std::size_t stride, std::size_t count) {
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    PrefetchAhead(rows, count, i, 16, n);
    AxpyTile<V>(i, a, rows, s, stride, count);
  }
  for (std::size_t j = 0; j < V; ++j)
    for (std::size_t r = 0; r < count; ++r)
      for (std::size_t t = i; t < n; ++t) a[j][t] += rows[r][t] * s[r * stride + j];
}

constexpr std::size_t kAxpyTileVectors = 4;
using AxpyTileFunction = void (*)(std::size_t, float* const*, const float* const*, const float*, std::size_t,
                                  std::size_t);
constexpr auto kAxpyTiles =
    TileTable<kAxpyTileVectors>([]<std::size_t V>() -> AxpyTileFunction { return &AxpyTileOf<V>; });

PELVANOR_AVX2 void AxpyTileKernel16(std::size_t n, float* const* a, std::size_t vectors, const float* const* rows,
                                    const float* s, std::size_t count) {
  if (count == 0) return;  // no rows, and the scales may be no array at all
  for (std::size_t j = 0; j < vectors;) {
    const std::size_t take = NextTileSize(vectors - j, kAxpyTileVectors);
    kAxpyTiles[take - 1](n, a + j, rows, s + j, vectors, count);
    j += take;
  }
}

// The dot products of R rows with V vectors, each with DotKernel16's accumulators and order: the
// lower 8-lane register of a product holds its first two 4-lane accumulators, the upper one the
// third and fourth. Each block of a row and of a vector is loaded once for the whole tile; the rows
// are fetched kPrefetchPoints ahead.
// out[r * stride + j] receives row r with vector j.
template <std::size_t R, std::size_t V>
PELVANOR_AVX2 void DotTileOf(std::size_t n, const float* const* a, const float* const* rows, float* out,
                             std::size_t stride) {
  __m256 accLow[R][V], accHigh[R][V];
  for (std::size_t r = 0; r < R; ++r)
    for (std::size_t j = 0; j < V; ++j) accLow[r][j] = accHigh[r][j] = _mm256_setzero_ps();
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    PrefetchAhead(rows, R, i, 16, n);
    __m256 va[V];
    for (std::size_t j = 0; j < V; ++j) va[j] = _mm256_loadu_ps(a[j] + i);
    for (std::size_t r = 0; r < R; ++r) {
      const __m256 vr = _mm256_loadu_ps(rows[r] + i);
      for (std::size_t j = 0; j < V; ++j) accLow[r][j] = _mm256_add_ps(accLow[r][j], _mm256_mul_ps(va[j], vr));
    }
    for (std::size_t j = 0; j < V; ++j) va[j] = _mm256_loadu_ps(a[j] + i + 8);
    for (std::size_t r = 0; r < R; ++r) {
      const __m256 vr = _mm256_loadu_ps(rows[r] + i + 8);
      for (std::size_t j = 0; j < V; ++j) accHigh[r][j] = _mm256_add_ps(accHigh[r][j], _mm256_mul_ps(va[j], vr));
    }
  }
  for (std::size_t r = 0; r < R; ++r)
    for (std::size_t j = 0; j < V; ++j) {
      const __m128 first = _mm256_castps256_ps128(accLow[r][j]), second = _mm256_extractf128_ps(accLow[r][j], 1);
      const __m128 third = _mm256_castps256_ps128(accHigh[r][j]), fourth = _mm256_extractf128_ps(accHigh[r][j], 1);
      float sum = SumLanesPairwise(_mm_add_ps(_mm_add_ps(_mm_add_ps(first, second), third), fourth));
      for (std::size_t t = i; t < n; ++t) sum += a[j][t] * rows[r][t];
      out[r * stride + j] = sum;
    }
}

constexpr std::size_t kDotTileRows = 2, kDotTileVectors = 2;
using DotTileFunction = void (*)(std::size_t, const float* const*, const float* const*, float*, std::size_t);
constexpr auto kDotTiles = TileTable<kDotTileRows>([]<std::size_t R>() {
  return TileTable<kDotTileVectors>([]<std::size_t V>() -> DotTileFunction { return &DotTileOf<R, V>; });
});

// Tiles of up to two rows; for each, the vectors in pairs.
PELVANOR_AVX2 void DotTileKernel16(std::size_t n, const float* const* a, std::size_t vectors,
                                   const float* const* rows, std::size_t count, float* out) {
  for (std::size_t r = 0; r < count;) {
    const std::size_t rowTake = std::min(count - r, kDotTileRows);
    for (std::size_t j = 0; j < vectors;) {
      const std::size_t take = NextTileSize(vectors - j, kDotTileVectors);
      kDotTiles[rowTake - 1][take - 1](n, a + j, rows + r, out + r * vectors + j, vectors);
      j += take;
    }
    r += rowTake;
  }
}

}  // namespace

const VectorKernelTable& Avx2KernelTable() {
  static const VectorKernelTable table{AddKernel8,
                                       MulKernel8,
                                       ScaleKernel8,
                                       AxpyKernel8,
                                       SseKernelTable().DotKernel4,
                                       SseKernelTable().NormSqKernel4,
                                       AxpyKernel16,
                                       DotKernel16,
                                       NormSqKernel16,
                                       AxpyTileKernel16,
                                       DotTileKernel16};
  return table;
}

bool Avx2Supported() {
  return __builtin_cpu_supports("avx2");
}

}  // namespace engine
