#pragma once
// Large arrays that a reader fills at once ask the kernel for huge pages (2 MB) where it offers
// them on request: filling them then takes a page fault every 2 MB instead of every 4 KB, and
// random lookups in them miss the address cache far less. A hint only; the memory is the same.

#include <cstddef>
#include <vector>

namespace pelvanor {

// Advises the huge pages that lie wholly inside [data, data + bytes); does nothing where the
// system does not take the advice. Pages already touched keep their size.
void PreferHugePages(const void* data, std::size_t bytes);

// Reserves room for n elements in v and advises the room beyond its elements for huge pages.
template <class T>
void ReserveHugePages(std::vector<T>& v, std::size_t n) {
  v.reserve(n);
  if (n > v.size()) PreferHugePages(v.data() + v.size(), (n - v.size()) * sizeof(T));
}

}  // namespace pelvanor
