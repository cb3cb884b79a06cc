#pragma once
// The double-record codec: files of 8-byte records, every value one IEEE double in the machine's
// byte order. Integers and Booleans are stored as doubles; a dynamic array is its element count
// followed by its elements, nested arrays level by level; a string is its length followed by one
// double per Unicode code point.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "exchange/memory_charge.h"

namespace exchange {

// Nested dynamic arrays indexed [first][second][third], each level its own length.
template <class T>
using Array3 = std::vector<std::vector<std::vector<T>>>;

// One mesh node: x, y, z (metres, z positive downwards), a value and a 32-bit integer. In the files
// it takes five records, the integer stored as a double.
struct float3d {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double value = 0.0;
  std::int32_t flag = 0;
  bool operator==(const float3d&) const = default;
};

// A (min, max) pair; (0, 0) means no limit.
struct CellLimit {
  double min = 0.0;
  double max = 0.0;
  bool operator==(const CellLimit&) const = default;
};

// The lengths of a rectangular 3-level array.
struct Dims3 {
  std::size_t n1 = 0, n2 = 0, n3 = 0;
  bool operator==(const Dims3&) const = default;
};

// The shape of a 3-level array when every level below the first has one common length (an empty
// first level counts as rectangular with all lengths 0); false for ragged arrays.
template <class T>
bool RectangularDims(const Array3<T>& a, Dims3& dims) {
  dims = Dims3{a.size(), a.empty() ? 0 : a[0].size(), 0};
  if (!a.empty() && !a[0].empty()) dims.n3 = a[0][0].size();
  for (const auto& plane : a) {
    if (plane.size() != dims.n2) return false;
    for (const auto& column : plane)
      if (column.size() != dims.n3) return false;
  }
  return true;
}

// Appends records to an in-memory buffer. Not thread-safe; one writer per buffer.
class DoubleRecordWriter {
 public:
  void Double(double v) { records_.push_back(v); }
  void Int(std::int64_t v) { records_.push_back(static_cast<double>(v)); }
  void Bool(bool v) { records_.push_back(v ? 1.0 : 0.0); }
  void Count(std::size_t n) { records_.push_back(static_cast<double>(n)); }
  // The count, then the values.
  void DoubleArray(std::span<const double> values);
  // The length, then one record per code point.
  void String(std::u32string_view text);
  void Node(const float3d& node);
  void Limit(const CellLimit& limit);

  // Writes a 3-level array level by level; element(writer, value) writes one innermost element.
  template <class T, class WriteElement>
  void Array3Of(const Array3<T>& a, WriteElement element) {
    Count(a.size());
    for (const auto& plane : a) {
      Count(plane.size());
      for (const auto& column : plane) {
        Count(column.size());
        for (const T& v : column) element(*this, v);
      }
    }
  }

  const std::vector<double>& Records() const { return records_; }

 private:
  std::vector<double> records_;
};

// Where a reader takes its records from when they are not all in memory: a file read a block at a
// time, or a stream inflated a block at a time.
class RecordSource {
 public:
  virtual ~RecordSource() = default;
  // The next block of records, empty at the end of the input; it stays valid until the next call.
  // False with error set when the input cannot be read or is damaged.
  virtual bool Next(std::span<const double>& block, std::string& error) = 0;
  // At most this many records follow the blocks handed out so far (exactly this many for a file).
  virtual std::uint64_t MostLeft() const = 0;
  // True when an array whose count MostLeft() allows may be reserved at once: exactly that many
  // records follow (a file), or the input bounds them by a fixed multiple of its own bytes (a
  // zlib stream). False for a bound that backs nothing; arrays then grow with the records read.
  virtual bool BacksCounts() const { return false; }
};

// Which of the reader's memory limits a count's elements are charged to: the items' (what the
// input's own size allows) or the content's (the user's points, lines and model, which may take
// what the largest valid input takes however well a stream of them compresses).
enum class Charged { kItems, kContent };

// What an element count may be: each element takes at least recordsPerElement records, there are
// at least least and at most most of them (the fewest and the most the writer ever makes of that
// item), and their memory (the heap block of sizeof each, as HeapBytes takes it) is charged to the
// limit named.
// An array reserved at its count holds every element the count promises at once; one that is not
// (an outer level of a nested array, whose rows prove non-empty only as they are read) grows with
// the elements read.
struct CountRule {
  std::size_t recordsPerElement = 1;
  std::size_t most = std::numeric_limits<std::size_t>::max();
  Charged charged = Charged::kItems;
  std::size_t least = 0;
  bool reservedAtCount = true;
};

// Reads records in order from a span, or from a source a block at a time. The first failure is
// sticky: later reads return zero values and empty arrays, and Error() names the first problem.
// Every count is checked against the records that can remain, against its rule and against the
// memory limit before anything is allocated. An array is then reserved at its count exactly when
// the input backs it (a span, or see RecordSource::BacksCounts) and its rule reserves at the
// count; otherwise it grows with the records read, never past its count. Not thread-safe.
class DoubleRecordReader {
 public:
  explicit DoubleRecordReader(std::span<const double> records) : records_(records) {}
  explicit DoubleRecordReader(RecordSource& source) : source_(&source) {}

  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }
  // At most this many records remain (exactly this many for a span or a file).
  std::size_t Remaining() const;
  // True when no record follows; a source is asked for its next block to know.
  bool AtEnd();
  // Marks the read failed (keeps the first message).
  void Fail(std::string message);

  // The record as it is.
  double Double();
  // The record rounded half to even; fails unless it is finite and within 32-bit integer range.
  std::int32_t Int();
  // The record rounded half to even; true when its low 8 bits are not all zero. Fails unless it is
  // finite and within 64-bit integer range.
  bool Bool();
  // The low 8 bits of the rounded record, with the checks of Bool().
  std::uint8_t Byte();
  // Bounds the memory that the elements of counts charged to the items and to the content take
  // over the whole read (see CountRule), each limit a MemoryCharge; a count whose elements would
  // pass its limit fails. Unlimited unless set; setting the limits starts their charges anew.
  void LimitMemory(std::uint64_t items, std::uint64_t content = std::numeric_limits<std::uint64_t>::max()) {
    charges_[0].emplace(items);
    charges_[1].emplace(content);
  }
  // Takes bytes from what the limit named leaves; false (and failure) when fewer are left.
  bool Charge(std::uint64_t bytes, Charged to = Charged::kItems);
  // An element count: rounded, non-negative, and at most Remaining() / recordsPerElement so that
  // the elements can still follow. Returns 0 on failure.
  std::size_t Count(std::size_t recordsPerElement);
  // A count that also keeps to rule, its elements taking elementBytes each.
  std::size_t Count(const CountRule& rule, std::size_t elementBytes);
  // A count, then that many elements, each read(reader) taking at least rule.recordsPerElement
  // records. Empty on failure.
  template <class T, class ReadElement>
  std::vector<T> Elements(const CountRule& rule, ReadElement read) {
    const std::size_t n = Count(rule, sizeof(T));
    std::vector<T> v;
    for (std::size_t i = 0; i < n && !Failed(); ++i) {
      if (v.size() == v.capacity()) v.reserve(Capacity(rule, n, v.size()));
      v.push_back(read(*this));
    }
    if (Failed()) return {};
    return v;  // a conditional expression here would copy the array
  }
  template <class T, class ReadElement>
  std::vector<T> Elements(std::size_t recordsPerElement, ReadElement read) {
    return Elements<T>(CountRule{recordsPerElement}, read);
  }
  // A count, then that many doubles.
  std::vector<double> DoubleArray();
  // A length, then one code point per record (each a valid Unicode scalar value); the code points'
  // heap block is charged to the memory limit.
  std::u32string String();
  float3d Node();
  CellLimit Limit();

  // A 3-level array; element(reader) reads one innermost element taking rule.recordsPerElement
  // records. Every level keeps to rule's bound and charge.
  template <class T, class ReadElement>
  Array3<T> Array3Of(const CountRule& rule, ReadElement element) {
    const CountRule level{1, rule.most, rule.charged};
    return Elements<std::vector<std::vector<T>>>(level, [&](DoubleRecordReader& planes) {
      return planes.Elements<std::vector<T>>(level, [&](DoubleRecordReader& columns) {
        return columns.Elements<T>(rule, element);
      });
    });
  }
  template <class T, class ReadElement>
  Array3<T> Array3Of(std::size_t recordsPerElement, ReadElement element) {
    return Array3Of<T>(CountRule{recordsPerElement}, element);
  }

 private:
  // Records read but not yet taken.
  std::size_t InHand() const { return records_.size() - pos_; }
  // Takes the source's next block; false at its end, on failure or without a source.
  bool Refill();
  // The capacity for an array of n elements under rule holding size: n when the input backs the
  // count and the rule reserves at it, else twice size or what the records in hand hold
  // (rule.recordsPerElement each), at most n.
  std::size_t Capacity(const CountRule& rule, std::size_t n, std::size_t size) const;
  // The next record, or 0 (and failure) when none remains.
  double Next();
  // The rounded record as a 64-bit integer; fails (returning 0) when it is not finite or too large.
  std::int64_t Rounded(const char* what);

  std::span<const double> records_;
  std::size_t pos_ = 0;
  RecordSource* source_ = nullptr;
  // By Charged; in optionals so that LimitMemory can start them anew.
  std::array<std::optional<MemoryCharge>, 2> charges_{std::optional<MemoryCharge>(std::in_place, kUnlimited),
                                                      std::optional<MemoryCharge>(std::in_place, kUnlimited)};
  static constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();
  std::string error_;
};

}  // namespace exchange
