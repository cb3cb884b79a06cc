/*
 * Routes each vector routine to one kernel table, chosen once for this processor in the order
 * AVX-512, AVX2, SSE. Array routines hand the largest multiple of the block width to a kernel and
 * add the rest one element at a time in index order, so the order of additions does not depend on
 * the chosen table. The 16-wide and tile routines forward to the table unchanged.
 */
#include "engine/vector_kernels.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>

#include "engine/vector_kernel_paths.h"

namespace engine {
namespace {

// The table chosen once for this processor; immutable afterwards.
const VectorKernelTable& Kernels() {
  // A function-local static is initialised only once, even when several threads make the first
  // call, so later calls skip the feature checks.
  static const VectorKernelTable& table =
      Avx512Supported() ? Avx512KernelTable() : Avx2Supported() ? Avx2KernelTable() : SseKernelTable();
  return table;
}

// The largest multiple of width not above n: n = 21 with width 8 gives 16, so elements 16 to 20
// run in the scalar tail.
std::size_t RoundDown(std::size_t n, std::size_t width) {
  return n - n % width;
}

}  // namespace

bool VectorKernelsUseAvx2() {
  // The comparison is by address, so the result is also true for the AVX-512 table, which is not
  // the SSE table.
  return &Kernels() != &SseKernelTable();
}

void VecAdd(arofsinglem& a, const arofsinglem& b) {
  assert(b.size() >= a.size());
  const std::size_t n = a.size(), m = RoundDown(n, 8);
  if (m > 0) Kernels().AddKernel8(m, a.data(), b.data());
  for (std::size_t i = m; i < n; ++i) a[i] += b[i];
}

void VecMul(arofsinglem& a, const arofsinglem& b) {
  assert(b.size() >= a.size());
  const std::size_t n = a.size(), m = RoundDown(n, 8);
  if (m > 0) Kernels().MulKernel8(m, a.data(), b.data());
  for (std::size_t i = m; i < n; ++i) a[i] *= b[i];
}

void VecScale(arofsinglem& a, float s) {
  const std::size_t n = a.size(), m = RoundDown(n, 8);
  if (m > 0) Kernels().ScaleKernel8(m, a.data(), s);
  for (std::size_t i = m; i < n; ++i) a[i] *= s;
}

void VecAxpy(arofsinglem& a, const arofsinglem& b, float s) {
  assert(b.size() >= a.size());
  const std::size_t n = a.size(), m = RoundDown(n, 8);
  if (m > 0) Kernels().AxpyKernel8(m, a.data(), b.data(), s);
  for (std::size_t i = m; i < n; ++i) a[i] += b[i] * s;
}

float VecDot(const arofsinglem& a, const arofsinglem& b) {
  assert(b.size() >= a.size());
  // Blocks of 4 match the 4-lane kernel: with n = 6 the kernel sums elements 0 to 3, then a[4]
  // b[4] and a[5] b[5] are added to that sum in order.
  const std::size_t n = a.size(), m = RoundDown(n, 4);
  float sum = m > 0 ? Kernels().DotKernel4(m, a.data(), b.data()) : 0.0f;
  for (std::size_t i = m; i < n; ++i) sum += a[i] * b[i];
  return sum;
}

float VecNormSq(const arofsinglem& a) {
  const std::size_t n = a.size(), m = RoundDown(n, 4);
  float sum = m > 0 ? Kernels().NormSqKernel4(m, a.data()) : 0.0f;
  for (std::size_t i = m; i < n; ++i) sum += a[i] * a[i];
  return sum;
}

void FillBytes(std::vector<std::uint8_t>& a, std::uint8_t v) {
  std::fill(a.begin(), a.end(), v);
}

void FillSingles(arofsinglem& a, float v) {
  std::fill(a.begin(), a.end(), v);
}

void FillDoubleArray(std::vector<double>& a, double v) {
  // The empty check keeps memset from receiving the data() pointer of an empty vector, which may
  // be null.
  if (v == 0.0 && !a.empty())
    std::memset(a.data(), 0, a.size() * sizeof(double));  // also turns -0.0 into +0.0
  else
    std::fill(a.begin(), a.end(), v);
}

void SwapInt(int& a, int& b) {
  std::swap(a, b);
}

double SignValue(double x) {
  return x < 0.0 ? -1.0 : 1.0;
}

// The 16-wide wrappers check nothing; n and the pointers pass straight to the table's kernel.
void AxpyKernel16(std::size_t n, float* a, const float* b, float s) {
  Kernels().AxpyKernel16(n, a, b, s);
}

float DotKernel16(std::size_t n, const float* a, const float* b) {
  return Kernels().DotKernel16(n, a, b);
}

float NormSqKernel16(std::size_t n, const float* a) {
  return Kernels().NormSqKernel16(n, a);
}

void AxpyTileKernel16(std::size_t n, float* const* a, std::size_t vectors, const float* const* rows, const float* s,
                      std::size_t count) {
  Kernels().AxpyTileKernel16(n, a, vectors, rows, s, count);
}

void DotTileKernel16(std::size_t n, const float* const* a, std::size_t vectors, const float* const* rows,
                     std::size_t count, float* out) {
  Kernels().DotTileKernel16(n, a, vectors, rows, count, out);
}

}  // namespace engine
