/*
 * Encodes values as double records into a growing buffer, and decodes them from a span or from a
 * RecordSource that supplies records a block at a time. Every read goes through Next, which
 * refills from the source once the records in hand are used up. Rounded turns a record into a
 * checked 64-bit integer for the integer, Boolean, byte, count and character readers. Each count
 * is checked against the records that can still follow, against its rule and against one of two
 * memory charges before an array is reserved.
 */
#include "exchange/double_record.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace exchange {

void DoubleRecordWriter::DoubleArray(std::span<const double> values) {
  Count(values.size());
  records_.insert(records_.end(), values.begin(), values.end());
}

void DoubleRecordWriter::String(std::u32string_view text) {
  Count(text.size());
  for (char32_t c : text) records_.push_back(static_cast<double>(c));
}

// Writes the five records in the order Node() reads them back.
void DoubleRecordWriter::Node(const float3d& node) {
  Double(node.x);
  Double(node.y);
  Double(node.z);
  Double(node.value);
  Int(node.flag);
}

void DoubleRecordWriter::Limit(const CellLimit& limit) {
  Double(limit.min);
  Double(limit.max);
}

void DoubleRecordReader::Fail(std::string message) {
  if (error_.empty()) error_ = std::move(message);
}

std::size_t DoubleRecordReader::Remaining() const {
  // This is exact for a span alone; with a source it is only the source's bound.
  return InHand() + (source_ != nullptr ? static_cast<std::size_t>(source_->MostLeft()) : 0);
}

bool DoubleRecordReader::Refill() {
  if (source_ == nullptr || Failed()) return false;
  std::string error;
  std::span<const double> block;
  if (!source_->Next(block, error)) {
    // A source that fails without a message still leaves a non-empty error, so Failed() turns
    // true.
    Fail(error.empty() ? "file cannot be read" : std::move(error));
    return false;
  }
  records_ = block;
  pos_ = 0;
  // An empty block is the source's end, so false here means nothing more follows.
  return !block.empty();
}

std::size_t DoubleRecordReader::Capacity(const CountRule& rule, std::size_t n, std::size_t size) const {
  // The array is reserved at once only when the records are guaranteed to be there, so a large
  // count in a stream cannot by itself cause a large allocation.
  if (rule.reservedAtCount && (source_ == nullptr || source_->BacksCounts())) return n;
  const std::size_t inHand = InHand() / std::max<std::size_t>(rule.recordsPerElement, 1);
  // Example: n = 1000, size 0, five records per element and 40 in hand gives inHand 8 and capacity
  // max(0, 8, 1) = 8. At size 8 with none in hand, max(16, 8, 9) gives 16.
  return std::min(n, std::max({2 * size, size + inHand, size + 1}));
}

bool DoubleRecordReader::AtEnd() {
  return InHand() == 0 && !Refill();
}

double DoubleRecordReader::Next() {
  if (Failed()) return 0.0;
  // Returning 0.0 after Fail keeps the caller going harmlessly, since every later read sees
  // Failed().
  if (InHand() == 0 && !Refill()) {
    Fail("file ends early");
    return 0.0;
  }
  return records_[pos_++];
}

std::int64_t DoubleRecordReader::Rounded(const char* what) {
  // The negated comparison also fails NaN, for which every comparison is false, as well as
  // infinities and magnitudes of 2^63 or more.
  const double r = std::nearbyint(Next());
  // 2^63 is exactly representable; every finite double below it converts without overflow.
  if (!(std::fabs(r) < 9223372036854775808.0)) {
    Fail(std::string("not a valid ") + what);
    return 0;
  }
  return static_cast<std::int64_t>(r);
}

double DoubleRecordReader::Double() {
  return Next();
}

std::int32_t DoubleRecordReader::Int() {
  const std::int64_t v = Rounded("integer");
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
    Fail("integer out of range");
    return 0;
  }
  return static_cast<std::int32_t>(v);
}

bool DoubleRecordReader::Bool() {
  // Only the low byte counts: 256 reads false and 257 reads true.
  return (Rounded("Boolean") & 0xFF) != 0;
}

std::uint8_t DoubleRecordReader::Byte() {
  return static_cast<std::uint8_t>(Rounded("byte") & 0xFF);
}

bool DoubleRecordReader::Charge(std::uint64_t bytes, Charged to) {
  if (Failed()) return false;
  // The index follows the enum order, kItems 0 and kContent 1, which is the order LimitMemory
  // fills.
  MemoryCharge& charge = *charges_[static_cast<std::size_t>(to)];
  if (!charge.Take(bytes)) {
    Fail("its arrays need more than " + std::to_string(charge.Bound()) + " bytes of memory");
    return false;
  }
  return true;
}

std::size_t DoubleRecordReader::Count(std::size_t recordsPerElement) {
  const std::int64_t n = Rounded("count");
  if (Failed()) return 0;
  const std::size_t per = recordsPerElement == 0 ? 1 : recordsPerElement;
  // Dividing rather than multiplying avoids overflow. With 10 records left and 5 per element, any
  // count above 2 fails.
  if (n < 0 || static_cast<std::uint64_t>(n) > Remaining() / per) {
    Fail("count does not fit the data that follows");
    return 0;
  }
  return static_cast<std::size_t>(n);
}

std::size_t DoubleRecordReader::Count(const CountRule& rule, std::size_t elementBytes) {
  const std::size_t n = Count(rule.recordsPerElement);
  // Both bounds are tested, but only the first message is kept. Charge returns at once on a failed
  // read, so a refused count takes nothing from the limit.
  if (n > rule.most) Fail("count is larger than the program makes");
  if (n < rule.least) Fail("count is smaller than the program makes");
  // n is at most the records left, so the product cannot overflow.
  if (n > 0) Charge(HeapBytes(n * elementBytes), rule.charged);
  return Failed() ? 0 : n;
}

std::vector<double> DoubleRecordReader::DoubleArray() {
  return Elements<double>(1, [](DoubleRecordReader& r) { return r.Double(); });
}

std::u32string DoubleRecordReader::String() {
  // The default rule means one record per code point, no bound, and a charge to the items' limit.
  const std::size_t n = Count(CountRule{}, sizeof(char32_t));
  std::u32string text;
  for (std::size_t i = 0; i < n && !Failed(); ++i) {
    if (text.size() == text.capacity()) text.reserve(Capacity(CountRule{}, n, text.size()));
    const std::int64_t v = Rounded("character");
    // A bad code point is still pushed, but the failure makes the function return an empty string.
    if (v < 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) Fail("not a valid character");
    text.push_back(static_cast<char32_t>(v));
  }
  if (Failed()) return {};
  return text;
}

float3d DoubleRecordReader::Node() {
  float3d node;
  node.x = Double();
  node.y = Double();
  node.z = Double();
  node.value = Double();
  node.flag = Int();
  return node;
}

CellLimit DoubleRecordReader::Limit() {
  CellLimit limit;
  limit.min = Double();
  limit.max = Double();
  return limit;
}

}  // namespace exchange
