// 16-wide AVX-512 forms of the tile kernels, for products of the matrix with several vectors;
// the other kernels are those of the AVX2 path. Compiled for the baseline processor with
// -ffp-contract=off (AVX-512 brings fused multiply-add, which would round once instead of twice);
// each function carries the AVX-512 target attribute and runs only after a run-time feature check.
// A 16-lane register holds a whole 16-block, so its four 128-bit quarters are the four 4-lane
// accumulators of the 16-wide dot product, and both paths round identically.

#include <immintrin.h>

#include <algorithm>

#include "engine/vector_kernel_paths.h"
#include "engine/vector_lane_sums.h"
#include "engine/vector_tiles.h"

#define PELVANOR_AVX512 __attribute__((target("avx512f")))

namespace engine {
namespace {

// The sums of V vectors over W 16-blocks of points from point i stay in registers while the rows
// are added in row order; each row's blocks are loaded once for all V vectors. s[r * stride + j]
// is the scale of row r for vector j.
template <std::size_t V, std::size_t W>
PELVANOR_AVX512 __attribute__((always_inline)) inline void AxpyTile(std::size_t i, float* const* a, const float* const* rows, const float* s,
                                     std::size_t stride, std::size_t count) {
  __m512 acc[V][W];
  for (std::size_t j = 0; j < V; ++j)
    for (std::size_t w = 0; w < W; ++w) acc[j][w] = _mm512_loadu_ps(a[j] + i + 16 * w);
  for (std::size_t r = 0; r < count; ++r) {
    __m512 row[W];
    for (std::size_t w = 0; w < W; ++w) row[w] = _mm512_loadu_ps(rows[r] + i + 16 * w);
    for (std::size_t j = 0; j < V; ++j) {
      const __m512 vs = _mm512_set1_ps(s[r * stride + j]);
      for (std::size_t w = 0; w < W; ++w) acc[j][w] = _mm512_add_ps(acc[j][w], _mm512_mul_ps(row[w], vs));
    }
  }
  for (std::size_t j = 0; j < V; ++j)
    for (std::size_t w = 0; w < W; ++w) _mm512_storeu_ps(a[j] + i + 16 * w, acc[j][w]);
}

// V vectors over all n points: 64 points a step for one or two vectors (enough sums under way
// while each waits for its last add), else 32; each step fetches the rows kPrefetchPoints ahead.
template <std::size_t V>
PELVANOR_AVX512 void AxpyTileOf(std::size_t n, float* const* a, const float* const* rows, const float* s,
                                std::size_t stride, std::size_t count) {
  constexpr std::size_t W = V <= 2 ? 4 : 2;
  std::size_t i = 0;
  for (; i + 16 * W <= n; i += 16 * W) {
    PrefetchAhead(rows, count, i, 16 * W, n);
    AxpyTile<V, W>(i, a, rows, s, stride, count);
  }
  for (; i + 16 <= n; i += 16) AxpyTile<V, 1>(i, a, rows, s, stride, count);
  for (std::size_t j = 0; j < V; ++j)
    for (std::size_t r = 0; r < count; ++r)
      for (std::size_t t = i; t < n; ++t) a[j][t] += rows[r][t] * s[r * stride + j];
}

constexpr std::size_t kAxpyTileVectors = 8;
using AxpyTileFunction = void (*)(std::size_t, float* const*, const float* const*, const float*, std::size_t,
                                  std::size_t);
constexpr auto kAxpyTiles =
    TileTable<kAxpyTileVectors>([]<std::size_t V>() -> AxpyTileFunction { return &AxpyTileOf<V>; });

PELVANOR_AVX512 void AxpyTileKernel16(std::size_t n, float* const* a, std::size_t vectors, const float* const* rows,
                                      const float* s, std::size_t count) {
  if (count == 0) return;  // no rows, and the scales may be no array at all
  for (std::size_t j = 0; j < vectors;) {
    const std::size_t take = NextTileSize(vectors - j, kAxpyTileVectors);
    kAxpyTiles[take - 1](n, a + j, rows, s + j, vectors, count);
    j += take;
  }
}

// The dot products of R rows with V vectors, each with DotKernel16's accumulators and order: a
// 16-lane register holds the four 4-lane accumulators of one product. Each block of a row and of
// a vector is loaded once for the whole tile; the rows are fetched kPrefetchPoints ahead.
// out[r * stride + j] receives row r with vector j.
template <std::size_t R, std::size_t V>
PELVANOR_AVX512 void DotTileOf(std::size_t n, const float* const* a, const float* const* rows, float* out,
                               std::size_t stride) {
  __m512 acc[R][V];
  for (std::size_t r = 0; r < R; ++r)
    for (std::size_t j = 0; j < V; ++j) acc[r][j] = _mm512_setzero_ps();
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    PrefetchAhead(rows, R, i, 16, n);
    __m512 va[V];
    for (std::size_t j = 0; j < V; ++j) va[j] = _mm512_loadu_ps(a[j] + i);
    for (std::size_t r = 0; r < R; ++r) {
      const __m512 vr = _mm512_loadu_ps(rows[r] + i);
      for (std::size_t j = 0; j < V; ++j) acc[r][j] = _mm512_add_ps(acc[r][j], _mm512_mul_ps(va[j], vr));
    }
  }
  for (std::size_t r = 0; r < R; ++r)
    for (std::size_t j = 0; j < V; ++j) {
      alignas(64) float lanes[16];
      _mm512_store_ps(lanes, acc[r][j]);
      const __m128 first = _mm_load_ps(lanes), second = _mm_load_ps(lanes + 4);
      const __m128 third = _mm_load_ps(lanes + 8), fourth = _mm_load_ps(lanes + 12);
      float sum = SumLanesPairwise(_mm_add_ps(_mm_add_ps(_mm_add_ps(first, second), third), fourth));
      for (std::size_t t = i; t < n; ++t) sum += a[j][t] * rows[r][t];
      out[r * stride + j] = sum;
    }
}

constexpr std::size_t kDotTileRows = 4, kDotTileVectors = 5;
using DotTileFunction = void (*)(std::size_t, const float* const*, const float* const*, float*, std::size_t);
constexpr auto kDotTiles = TileTable<kDotTileRows>([]<std::size_t R>() {
  return TileTable<kDotTileVectors>([]<std::size_t V>() -> DotTileFunction { return &DotTileOf<R, V>; });
});

// Tiles of up to four rows; for each, the vectors in tiles of up to five.
PELVANOR_AVX512 void DotTileKernel16(std::size_t n, const float* const* a, std::size_t vectors,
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

const VectorKernelTable& Avx512KernelTable() {
  static const VectorKernelTable table = [] {
    VectorKernelTable t = Avx2KernelTable();
    t.AxpyTileKernel16 = AxpyTileKernel16;
    t.DotTileKernel16 = DotTileKernel16;
    return t;
  }();
  return table;
}

bool Avx512Supported() {
  return Avx2Supported() && __builtin_cpu_supports("avx512f");
}

}  // namespace engine
