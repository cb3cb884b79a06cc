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

bool DoubleRecordReader::NextBlock() {
  before_ += window_.size();
  pos_ = 0;
  window_ = {};
  if (Remaining() == 0 || source_ == nullptr) {
    Fail("file ends early");
    return false;
  }
  block_.resize(std::min(Remaining(), kBlockRecords));
  std::string error;
  if (!source_->Read(block_, error)) {
    Fail(error);
    return false;
  }
  window_ = block_;
  return true;
}

double DoubleRecordReader::Next() {
  if (Failed()) return 0.0;
  if (pos_ >= window_.size() && !NextBlock()) return 0.0;
  return window_[pos_++];
}

std::int64_t DoubleRecordReader::Rounded(const char* what) {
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
  return (Rounded("Boolean") & 0xFF) != 0;
}

std::uint8_t DoubleRecordReader::Byte() {
  return static_cast<std::uint8_t>(Rounded("byte") & 0xFF);
}

std::size_t DoubleRecordReader::Count(std::size_t recordsPerElement) {
  const std::int64_t n = Rounded("count");
  if (Failed()) return 0;
  const std::size_t per = recordsPerElement == 0 ? 1 : recordsPerElement;
  if (n < 0 || static_cast<std::uint64_t>(n) > Remaining() / per) {
    Fail("count does not fit the data that follows");
    return 0;
  }
  return static_cast<std::size_t>(n);
}

std::vector<double> DoubleRecordReader::DoubleArray() {
  const std::size_t n = Count(1);
  std::vector<double> values;
  values.reserve(n);
  while (!Failed() && values.size() < n) {
    if (pos_ >= window_.size() && !NextBlock()) break;
    const std::size_t take = std::min(n - values.size(), window_.size() - pos_);
    values.insert(values.end(), window_.begin() + pos_, window_.begin() + pos_ + take);
    pos_ += take;
  }
  if (Failed()) return {};
  return values;
}

std::u32string DoubleRecordReader::String() {
  std::u32string text(Count(1), U'\0');
  for (char32_t& c : text) {
    const std::int64_t v = Rounded("character");
    if (v < 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) {
      Fail("not a valid character");
      return {};
    }
    c = static_cast<char32_t>(v);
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
