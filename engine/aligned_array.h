#pragma once
// Single-precision dynamic arrays of the engine whose first element lies on a 32-byte boundary
// (which includes the 16-byte boundary the vector kernels rely on).

#include <cstddef>
#include <new>
#include <vector>

namespace engine {

// Byte alignment of every engine single-precision array.
inline constexpr std::size_t kVectorAlignment = 32;

// Standard allocator returning kVectorAlignment-aligned storage. Stateless; all instances are equal.
template <class T>
struct AlignedAllocator {
  using value_type = T;

  AlignedAllocator() noexcept = default;
  template <class U>
  AlignedAllocator(const AlignedAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t{kVectorAlignment}));
  }
  void deallocate(T* p, std::size_t) noexcept { ::operator delete(p, std::align_val_t{kVectorAlignment}); }

  template <class U>
  bool operator==(const AlignedAllocator<U>&) const noexcept {
    return true;
  }
};

// Dynamic array of single values (16-byte aligned or better); value semantics.
using arofsinglem = std::vector<float, AlignedAllocator<float>>;
// Same array type under the names the matrix and inversion code use.
using fparoffloatM = arofsinglem;
// One row of a sensitivity matrix: one single value per data point.
using iparoffloatM = arofsinglem;
// One field's sensitivity matrix: one row per mesh cell.
using kernel = std::vector<iparoffloatM>;

}  // namespace engine
