#pragma once
// Single-precision vector routines of the engine: element-wise add, multiply, scale, scaled add,
// dot product and sum of squares, plus fills, an integer swap and a sign function.
//
// The order of additions is fixed, so results are reproducible bit for bit:
//  - array routines run blocks of 8 (4 for VecDot/VecNormSq) through a kernel, then the tail one
//    element at a time in index order; VecDot/VecNormSq keep one 4-lane accumulator whose lanes
//    are added in order 0, 1, 2, 3 before the tail products are added one by one;
//  - the 16-wide raw kernels keep four 4-lane accumulators (one per quarter of a 16-block), add
//    them lane-wise (first + second + third + fourth), reduce the lanes as (l0 + l1) + (l2 + l3),
//    then add the tail products one by one.
// All sums are formed in single precision. An AVX2 code path is chosen at run time when the
// processor has AVX2; it keeps exactly the same order of additions (no fused multiply-add), so
// both paths give identical results. Thread safety: all routines are reentrant; callers must not
// let two threads write the same array.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/aligned_array.h"

namespace engine {

// True when the AVX2 code path is in use (decided once from the processor's features); on
// processors with AVX-512 its tile kernels run 16 lanes wide, in the same order of additions.
bool VectorKernelsUseAvx2();

// a[i] += b[i] over a's length; b must be at least as long as a.
void VecAdd(arofsinglem& a, const arofsinglem& b);
// a[i] *= b[i] over a's length; b must be at least as long as a.
void VecMul(arofsinglem& a, const arofsinglem& b);
// a[i] *= s.
void VecScale(arofsinglem& a, float s);
// a[i] += b[i] * s over a's length; b must be at least as long as a.
void VecAxpy(arofsinglem& a, const arofsinglem& b, float s);
// Sum of a[i] * b[i] over a's length; b must be at least as long as a.
float VecDot(const arofsinglem& a, const arofsinglem& b);
// Sum of a[i]^2.
float VecNormSq(const arofsinglem& a);

// Every byte := v.
void FillBytes(std::vector<std::uint8_t>& a, std::uint8_t v);
// Every element := v.
void FillSingles(arofsinglem& a, float v);
// Every element := v (v = 0 leaves every element +0.0).
void FillDoubleArray(std::vector<double>& a, double v);
// Exchanges two integers.
void SwapInt(int& a, int& b);
// -1 when x < 0, else 1 (also 1 for NaN and -0.0).
double SignValue(double x);

// Raw kernels on n elements from pointers (no alignment needed, no bounds checks, no allocation).
// a[i] += b[i] * s for i < n.
void AxpyKernel16(std::size_t n, float* a, const float* b, float s);
// Sum of a[i] * b[i] for i < n.
float DotKernel16(std::size_t n, const float* a, const float* b);
// Sum of a[i]^2 for i < n.
float NormSqKernel16(std::size_t n, const float* a);
// Tile forms for products of a matrix with several vectors: each is the same bit for bit as the
// single kernels it stands for, but every row and vector is read once per tile of several rows
// and several vectors, whose sums stay in registers.
// a[j][i] += rows[r][i] * s[r * vectors + j] for r = 0 .. count - 1 in order, j < vectors, i < n:
// AxpyKernel16 with each row in turn, for each vector.
void AxpyTileKernel16(std::size_t n, float* const* a, std::size_t vectors, const float* const* rows, const float* s,
                      std::size_t count);
// out[r * vectors + j] := DotKernel16(n, a[j], rows[r]) for r < count, j < vectors.
void DotTileKernel16(std::size_t n, const float* const* a, std::size_t vectors, const float* const* rows,
                     std::size_t count, float* out);

}  // namespace engine
