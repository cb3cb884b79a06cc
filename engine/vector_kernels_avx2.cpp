// 8-wide AVX2 implementation of the vector kernels. Compiled for the baseline processor; each
// function carries the AVX2 target attribute and runs only after a run-time feature check.
// Multiplies and adds stay separate (no fused multiply-add) and the 16-wide kernels keep the
// 4-lane accumulator layout of the SSE path in the halves of two 8-lane registers, so both paths
// round identically.

#include <immintrin.h>

#include "engine/vector_kernel_paths.h"
#include "engine/vector_lane_sums.h"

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

// Each 16-block of a is loaded once, takes the rows' products in row order, and is stored once.
PELVANOR_AVX2 void AxpyRowsKernel16(std::size_t n, float* a, const float* const* rows, const float* s,
                                    std::size_t count) {
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    __m256 low = _mm256_loadu_ps(a + i), high = _mm256_loadu_ps(a + i + 8);
    for (std::size_t r = 0; r < count; ++r) {
      const __m256 vs = _mm256_set1_ps(s[r]);
      low = _mm256_add_ps(low, _mm256_mul_ps(_mm256_loadu_ps(rows[r] + i), vs));
      high = _mm256_add_ps(high, _mm256_mul_ps(_mm256_loadu_ps(rows[r] + i + 8), vs));
    }
    _mm256_storeu_ps(a + i, low);
    _mm256_storeu_ps(a + i + 8, high);
  }
  for (std::size_t r = 0; r < count; ++r)
    for (std::size_t t = i; t < n; ++t) a[t] += rows[r][t] * s[r];
}

// K dot products against one b, each with DotKernel16's accumulators and order; b is loaded once
// per block for all of them.
template <std::size_t K>
PELVANOR_AVX2 void DotKernel16Of(std::size_t n, const float* const* a, const float* b, float* out) {
  __m256 accLow[K], accHigh[K];
  for (std::size_t j = 0; j < K; ++j) accLow[j] = accHigh[j] = _mm256_setzero_ps();
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m256 bLow = _mm256_loadu_ps(b + i), bHigh = _mm256_loadu_ps(b + i + 8);
    for (std::size_t j = 0; j < K; ++j) {
      accLow[j] = _mm256_add_ps(accLow[j], _mm256_mul_ps(_mm256_loadu_ps(a[j] + i), bLow));
      accHigh[j] = _mm256_add_ps(accHigh[j], _mm256_mul_ps(_mm256_loadu_ps(a[j] + i + 8), bHigh));
    }
  }
  for (std::size_t j = 0; j < K; ++j) {
    const __m128 first = _mm256_castps256_ps128(accLow[j]), second = _mm256_extractf128_ps(accLow[j], 1);
    const __m128 third = _mm256_castps256_ps128(accHigh[j]), fourth = _mm256_extractf128_ps(accHigh[j], 1);
    float sum = SumLanesPairwise(_mm_add_ps(_mm_add_ps(_mm_add_ps(first, second), third), fourth));
    for (std::size_t t = i; t < n; ++t) sum += a[j][t] * b[t];
    out[j] = sum;
  }
}

PELVANOR_AVX2 void DotManyKernel16(std::size_t n, const float* const* a, const float* b, float* out,
                                   std::size_t count) {
  std::size_t j = 0;
  for (; j + 4 <= count; j += 4) DotKernel16Of<4>(n, a + j, b, out + j);
  switch (count - j) {
    case 3: DotKernel16Of<3>(n, a + j, b, out + j); break;
    case 2: DotKernel16Of<2>(n, a + j, b, out + j); break;
    case 1: DotKernel16Of<1>(n, a + j, b, out + j); break;
    default: break;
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
                                       AxpyRowsKernel16,
                                       DotManyKernel16};
  return table;
}

bool Avx2Supported() {
  return __builtin_cpu_supports("avx2");
}

}  // namespace engine
