#pragma once
// The double-record codec: files of 8-byte records, every value one IEEE double in the machine's
// byte order. Integers and Booleans are stored as doubles; a dynamic array is its element count
// followed by its elements, nested arrays level by level; a string is its length followed by one
// double per Unicode code point.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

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

// Where a reader's records come from when they are not all in memory (a file read block by block).
class RecordSource {
 public:
  virtual ~RecordSource() = default;
  // Reads the next records.size() records into records; false with error set when they cannot all
  // be read.
  virtual bool Read(std::span<double> records, std::string& error) = 0;
};

// Reads records in order, from a span or from a source a block at a time. The first failure is
// sticky: later reads return zero values and empty arrays, and Error() names the first problem.
// Every count is checked against the records remaining before anything is allocated, so malformed
// input allocates at most its own size. Not thread-safe.
class DoubleRecordReader {
 public:
  explicit DoubleRecordReader(std::span<const double> records) : window_(records), total_(records.size()) {}
  // Reads the total records that source holds; only one block of them is held at a time, so what
  // a reader allocates follows the records it has read and the counts they carry.
  DoubleRecordReader(RecordSource& source, std::size_t total) : total_(total), source_(&source) {}

  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }
  std::size_t Remaining() const { return total_ - before_ - pos_; }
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
  // An element count: rounded, non-negative, and at most Remaining() / recordsPerElement so that
  // the elements can still follow. Returns 0 on failure.
  std::size_t Count(std::size_t recordsPerElement);
  // A count, then that many doubles.
  std::vector<double> DoubleArray();
  // A length, then one code point per record (each a valid Unicode scalar value).
  std::u32string String();
  float3d Node();
  CellLimit Limit();

  // A 3-level array; element(reader) reads one innermost element taking recordsPerElement records.
  template <class T, class ReadElement>
  Array3<T> Array3Of(std::size_t recordsPerElement, ReadElement element) {
    Array3<T> a(Count(1));
    for (auto& plane : a) {
      plane.resize(Count(1));
      for (auto& column : plane) {
        column.resize(Count(recordsPerElement));
        for (T& v : column) v = element(*this);
      }
    }
    if (Failed()) return {};
    return a;  // a conditional expression here would copy the array
  }

 private:
  static constexpr std::size_t kBlockRecords = 1 << 16;

  // The next record, or 0 (and failure) when none remains.
  double Next();
  // Makes the next block of the source the window; false (and failure) when it cannot be read.
  bool NextBlock();
  // The rounded record as a 64-bit integer; fails (returning 0) when it is not finite or too large.
  std::int64_t Rounded(const char* what);

  std::span<const double> window_;  // the records at hand
  std::size_t pos_ = 0;             // the next record's index in window_
  std::size_t before_ = 0;          // records of the source before window_
  std::size_t total_ = 0;
  RecordSource* source_ = nullptr;
  std::vector<double> block_;  // window_ when the records come from source_
  std::string error_;
};

}  // namespace exchange
