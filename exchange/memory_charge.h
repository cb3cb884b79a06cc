#pragma once
// What a read of outside input holds, charged against the read's memory bound as it is taken, so
// that an input whose items would pass the bound is refused when that shows, before the memory is
// asked for: the one heap-cost model and charge of the readers that bound what they hold (the
// project reader's arrays, the .xlsx reader's cells, strings and parser). One charge belongs to one
// read on one thread.

#include <algorithm>
#include <cstddef>
#include <utility>

namespace exchange {

// What the heap takes for a block of bytes: the block and its allocator's head, rounded up to 16
// bytes, 32 at least (as glibc's malloc takes it).
constexpr std::size_t HeapBytes(std::size_t bytes) { return std::max<std::size_t>(32, (bytes + 8 + 15) / 16 * 16); }

// What a string of that many bytes takes beyond itself: nothing within its own 15 bytes, else its
// heap block.
constexpr std::size_t StringHeapBytes(std::size_t size) { return size <= 15 ? 0 : HeapBytes(size + 1); }

class MemoryCharge {
 public:
  explicit MemoryCharge(std::size_t bound) : bound_(bound) {}
  MemoryCharge(const MemoryCharge&) = delete;
  MemoryCharge& operator=(const MemoryCharge&) = delete;

  // Takes bytes; false, with nothing taken, when they would pass the bound.
  bool Take(std::size_t bytes) {
    if (bytes > bound_ - held_) return false;
    held_ += bytes;
    return true;
  }
  // Gives back bytes taken before.
  void Give(std::size_t bytes) { held_ -= std::min(bytes, held_); }
  std::size_t Bound() const { return bound_; }

 private:
  std::size_t bound_, held_ = 0;
};

// A vector or string whose block is charged: it grows by doubling, its new block charged before it
// is asked for (the old one is still held while the elements move), and gives its block back when
// it goes.
template <class Items>
class ChargedBlock {
 public:
  explicit ChargedBlock(MemoryCharge& charge) : charge_(charge) {}
  ChargedBlock(const ChargedBlock&) = delete;
  ChargedBlock& operator=(const ChargedBlock&) = delete;
  ~ChargedBlock() { charge_.Give(bytes_); }

  // Room for more elements; false when the charge refuses it.
  bool Reserve(std::size_t more) {
    if (more <= items_.capacity() - items_.size()) return true;
    const std::size_t capacity = std::max(items_.size() + more, 2 * items_.capacity());
    const std::size_t bytes = HeapBytes(capacity * sizeof(typename Items::value_type));
    if (!charge_.Take(bytes)) return false;
    items_.reserve(capacity);
    charge_.Give(bytes_);
    bytes_ = bytes;
    return true;
  }
  Items& operator*() { return items_; }
  const Items& operator*() const { return items_; }
  Items* operator->() { return &items_; }
  const Items* operator->() const { return &items_; }
  // The items, moved out; their block stays charged until this goes.
  Items MoveOut() { return std::move(items_); }
  // Lets the items and their block go.
  void Clear() {
    Items().swap(items_);
    charge_.Give(bytes_);
    bytes_ = 0;
  }

 private:
  MemoryCharge& charge_;
  Items items_;
  std::size_t bytes_ = 0;
};

// Bytes taken for items held elsewhere (a list, a map), given back together when this goes.
class ChargedItems {
 public:
  explicit ChargedItems(MemoryCharge& charge) : charge_(charge) {}
  ChargedItems(const ChargedItems&) = delete;
  ChargedItems& operator=(const ChargedItems&) = delete;
  ~ChargedItems() { charge_.Give(bytes_); }

  // False, with nothing taken, when the charge refuses bytes.
  bool Take(std::size_t bytes) {
    if (!charge_.Take(bytes)) return false;
    bytes_ += bytes;
    return true;
  }
  const MemoryCharge& Charge() const { return charge_; }

 private:
  MemoryCharge& charge_;
  std::size_t bytes_ = 0;
};

}  // namespace exchange
