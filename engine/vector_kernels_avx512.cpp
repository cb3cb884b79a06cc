// 16-wide AVX-512 forms of the block kernels, for products of the matrix with several vectors;
// the other kernels are those of the AVX2 path. Compiled for the baseline processor with
// -ffp-contract=off (AVX-512 brings fused multiply-add, which would round once instead of twice);
// each function carries the AVX-512 target attribute and runs only after a run-time feature check.
// A 16-lane register holds a whole 16-block, so its four 128-bit quarters are the four 4-lane
// accumulators of the 16-wide dot product, and both paths round identically.

#include <immintrin.h>

#include <algorithm>

#include "engine/vector_kernel_paths.h"
#include "engine/vector_lane_sums.h"

#define PELVANOR_AVX512 __attribute__((target("avx512f")))

namespace engine {
namespace {

// Four 16-blocks of a at a time, each loaded once and stored once, take the rows' products in row
// order: four sums are under way while each waits for its last add.
PELVANOR_AVX512 void AxpyRowsKernel16(std::size_t n, float* a, const float* const* rows, const float* s,
                                      std::size_t count) {
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    __m512 a0 = _mm512_loadu_ps(a + i), a1 = _mm512_loadu_ps(a + i + 16), a2 = _mm512_loadu_ps(a + i + 32),
           a3 = _mm512_loadu_ps(a + i + 48);
    for (std::size_t r = 0; r < count; ++r) {
      const __m512 vs = _mm512_set1_ps(s[r]);
      const float* row = rows[r] + i;
      a0 = _mm512_add_ps(a0, _mm512_mul_ps(_mm512_loadu_ps(row), vs));
      a1 = _mm512_add_ps(a1, _mm512_mul_ps(_mm512_loadu_ps(row + 16), vs));
      a2 = _mm512_add_ps(a2, _mm512_mul_ps(_mm512_loadu_ps(row + 32), vs));
      a3 = _mm512_add_ps(a3, _mm512_mul_ps(_mm512_loadu_ps(row + 48), vs));
    }
    _mm512_storeu_ps(a + i, a0);
    _mm512_storeu_ps(a + i + 16, a1);
    _mm512_storeu_ps(a + i + 32, a2);
    _mm512_storeu_ps(a + i + 48, a3);
  }
  for (; i + 16 <= n; i += 16) {
    __m512 acc = _mm512_loadu_ps(a + i);
    for (std::size_t r = 0; r < count; ++r)
      acc = _mm512_add_ps(acc, _mm512_mul_ps(_mm512_loadu_ps(rows[r] + i), _mm512_set1_ps(s[r])));
    _mm512_storeu_ps(a + i, acc);
  }
  for (std::size_t r = 0; r < count; ++r)
    for (std::size_t t = i; t < n; ++t) a[t] += rows[r][t] * s[r];
}

// K dot products against one b, b loaded once per block for all of them.
template <std::size_t K>
PELVANOR_AVX512 void DotKernel16Of(std::size_t n, const float* const* a, const float* b, float* out) {
  __m512 acc[K];
  for (std::size_t j = 0; j < K; ++j) acc[j] = _mm512_setzero_ps();
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m512 vb = _mm512_loadu_ps(b + i);
    for (std::size_t j = 0; j < K; ++j) acc[j] = _mm512_add_ps(acc[j], _mm512_mul_ps(_mm512_loadu_ps(a[j] + i), vb));
  }
  for (std::size_t j = 0; j < K; ++j) {
    alignas(64) float lanes[16];
    _mm512_store_ps(lanes, acc[j]);
    const __m128 first = _mm_load_ps(lanes), second = _mm_load_ps(lanes + 4);
    const __m128 third = _mm_load_ps(lanes + 8), fourth = _mm_load_ps(lanes + 12);
    float sum = SumLanesPairwise(_mm_add_ps(_mm_add_ps(_mm_add_ps(first, second), third), fourth));
    for (std::size_t t = i; t < n; ++t) sum += a[j][t] * b[t];
    out[j] = sum;
  }
}

// Groups of up to eight vectors, split evenly so that no group is left with a lone sum waiting on
// its adds.
PELVANOR_AVX512 void DotManyKernel16(std::size_t n, const float* const* a, const float* b, float* out,
                                     std::size_t count) {
  constexpr std::size_t kMaxGroup = 8;
  for (std::size_t j = 0; j < count;) {
    const std::size_t left = count - j;
    const std::size_t take = left <= kMaxGroup ? left : std::min(kMaxGroup, (left + 1) / 2);
    switch (take) {
      case 8: DotKernel16Of<8>(n, a + j, b, out + j); break;
      case 7: DotKernel16Of<7>(n, a + j, b, out + j); break;
      case 6: DotKernel16Of<6>(n, a + j, b, out + j); break;
      case 5: DotKernel16Of<5>(n, a + j, b, out + j); break;
      case 4: DotKernel16Of<4>(n, a + j, b, out + j); break;
      case 3: DotKernel16Of<3>(n, a + j, b, out + j); break;
      case 2: DotKernel16Of<2>(n, a + j, b, out + j); break;
      default: DotKernel16Of<1>(n, a + j, b, out + j); break;
    }
    j += take;
  }
}

}  // namespace

const VectorKernelTable& Avx512KernelTable() {
  static const VectorKernelTable table = [] {
    VectorKernelTable t = Avx2KernelTable();
    t.AxpyRowsKernel16 = AxpyRowsKernel16;
    t.DotManyKernel16 = DotManyKernel16;
    return t;
  }();
  return table;
}

bool Avx512Supported() {
  return Avx2Supported() && __builtin_cpu_supports("avx512f");
}

}  // namespace engine
