#pragma once
// The two implementations behind the vector routines, for tests and benchmarks that compare them.
// Production code calls the routines of vector_kernels.h, which pick one of these tables.

#include <cstddef>

namespace engine {

// Block kernels on a multiple of their block width (m elements) and the 16-wide raw kernels.
struct VectorKernelTable {
  void (*AddKernel8)(std::size_t m, float* a, const float* b);
  void (*MulKernel8)(std::size_t m, float* a, const float* b);
  void (*ScaleKernel8)(std::size_t m, float* a, float s);
  void (*AxpyKernel8)(std::size_t m, float* a, const float* b, float s);
  float (*DotKernel4)(std::size_t m, const float* a, const float* b);
  float (*NormSqKernel4)(std::size_t m, const float* a);
  void (*AxpyKernel16)(std::size_t n, float* a, const float* b, float s);
  float (*DotKernel16)(std::size_t n, const float* a, const float* b);
  float (*NormSqKernel16)(std::size_t n, const float* a);
  // The tile forms of the 16-wide kernels (see vector_kernels.h).
  void (*AxpyTileKernel16)(std::size_t n, float* const* a, std::size_t vectors, const float* const* rows,
                           const float* s, std::size_t count);
  void (*DotTileKernel16)(std::size_t n, const float* const* a, std::size_t vectors, const float* const* rows,
                          std::size_t count, float* out);
};

// The 4-wide SSE implementation (every x86-64 processor).
const VectorKernelTable& SseKernelTable();
// The AVX2 implementation; call only when Avx2Supported() is true.
const VectorKernelTable& Avx2KernelTable();
// Whether the processor can run the AVX2 table.
bool Avx2Supported();
// The AVX2 table with 16-wide AVX-512 tile kernels; call only when Avx512Supported() is true.
const VectorKernelTable& Avx512KernelTable();
// Whether the processor can run the AVX-512 table.
bool Avx512Supported();

}  // namespace engine
