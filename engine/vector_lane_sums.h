#pragma once
// Lane reductions of a 4-lane single-precision register in the fixed orders the kernels use.

#include <immintrin.h>

namespace engine {

// ((l0 + l1) + l2) + l3: the reduction of the one-accumulator 4-wide kernels.
inline float SumLanesInOrder(__m128 v) {
  alignas(16) float l[4];
  _mm_store_ps(l, v);
  return ((l[0] + l[1]) + l[2]) + l[3];
}

// (l0 + l1) + (l2 + l3): the result of two horizontal adds, used by the 16-wide kernels.
inline float SumLanesPairwise(__m128 v) {
  alignas(16) float l[4];
  _mm_store_ps(l, v);
  return (l[0] + l[1]) + (l[2] + l[3]);
}

}  // namespace engine
