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
                                       NormSqKernel16};
  return table;
}

bool Avx2Supported() {
  return __builtin_cpu_supports("avx2");
}

}  // namespace engine
