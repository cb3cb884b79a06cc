#include "exchange/double_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "platform/tests/memory_limited_child.h"

namespace exchange {
namespace {

TEST(DoubleRecordTest, NestedArraysAndStringsRoundTrip) {
  DoubleRecordWriter w;
  const Array3<double> a{{{1.5, -2.0}, {3.0, 4.0}}, {{5.0, 6.0}, {7.0, 8.25}}};
  w.Array3Of(a, [](DoubleRecordWriter& out, double v) { out.Double(v); });
  w.String(U"Zürich \u4e2d");
  w.Node(float3d{1, 2, 3, 4, -7});
  w.Bool(true);
  // Layout: counts level by level, one record per value.
  const std::vector<double>& r = w.Records();
  ASSERT_GE(r.size(), 11u);
  EXPECT_EQ(std::vector<double>(r.begin(), r.begin() + 5), (std::vector<double>{2, 2, 2, 1.5, -2.0}));

  DoubleRecordReader in(r);
  EXPECT_EQ((in.Array3Of<double>(1, [](DoubleRecordReader& x) { return x.Double(); })), a);
  EXPECT_EQ(in.String(), U"Zürich \u4e2d");
  EXPECT_EQ(in.Node(), (float3d{1, 2, 3, 4, -7}));
  EXPECT_TRUE(in.Bool());
  EXPECT_FALSE(in.Failed());
  EXPECT_EQ(in.Remaining(), 0u);
}

TEST(DoubleRecordTest, IntegersAndBooleansRoundHalfToEven) {
  const std::vector<double> records{2.5, -3.5, 0.4, 256.0, 257.0, 1.6, 255.5};
  DoubleRecordReader in(records);
  EXPECT_EQ(in.Int(), 2);
  EXPECT_EQ(in.Int(), -4);
  EXPECT_FALSE(in.Bool());   // rounds to 0
  EXPECT_FALSE(in.Bool());   // 256: low 8 bits are zero
  EXPECT_TRUE(in.Bool());    // 257
  EXPECT_EQ(in.Byte(), 2);
  EXPECT_EQ(in.Byte(), 0);  // 256 -> low 8 bits
  EXPECT_FALSE(in.Failed());
}

struct BadInputCase {
  const char* name;
  std::vector<double> records;
  int reads;  // which reader: 0 Int, 1 Bool, 2 Count(1) then elements
};

TEST(DoubleRecordTest, BadRecordsFailWithoutAllocating) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const BadInputCase cases[] = {
      {"NaN integer", {nan}, 0},
      {"infinite integer", {inf}, 0},
      {"integer above 32 bits", {3e9}, 0},
      {"NaN Boolean", {nan}, 1},
      {"huge Boolean", {1e300}, 1},
      {"empty input", {}, 0},
      {"negative count", {-1.0}, 2},
      {"count beyond the data", {4.0, 1.0, 2.0, 3.0}, 2},
      {"huge count", {1e18, 0.0}, 2},
      {"NaN count", {nan}, 2},
  };
  for (const BadInputCase& c : cases) {
    SCOPED_TRACE(c.name);
    DoubleRecordReader in(c.records);
    if (c.reads == 0) {
      EXPECT_EQ(in.Int(), 0);
    } else if (c.reads == 1) {
      EXPECT_FALSE(in.Bool());
    } else {
      EXPECT_TRUE(in.DoubleArray().empty());
    }
    EXPECT_TRUE(in.Failed());
    EXPECT_FALSE(in.Error().empty());
  }
}

TEST(DoubleRecordTest, FailureIsSticky) {
  const std::vector<double> records{1e12, 5.0};
  DoubleRecordReader in(records);
  in.Int();
  EXPECT_EQ(in.Int(), 0);  // the 5 is not read after the failure
  EXPECT_TRUE(in.Failed());
}

// Hands out records in blocks of a given size; claims that mostLeft records can follow, or, when
// it is 0, exactly the records it still holds.
class BlockSource : public RecordSource {
 public:
  BlockSource(std::vector<double> records, std::size_t blockSize, std::uint64_t mostLeft = 0)
      : records_(std::move(records)), blockSize_(blockSize), mostLeft_(mostLeft) {}
  bool Next(std::span<const double>& block, std::string&) override {
    const std::size_t n = std::min(blockSize_, records_.size() - pos_);
    block = std::span<const double>(records_).subspan(pos_, n);
    pos_ += n;
    return true;
  }
  std::uint64_t MostLeft() const override { return mostLeft_ != 0 ? mostLeft_ : records_.size() - pos_; }
  bool BacksCounts() const override { return mostLeft_ == 0; }

 private:
  std::vector<double> records_;
  std::size_t blockSize_, pos_ = 0;
  std::uint64_t mostLeft_;
};

// Values that span blocks read as from one span, whatever the blocks' size.
TEST(DoubleRecordTest, RecordsFromASourceReadAsFromASpan) {
  const Array3<double> a{{{1.5, -2.0}, {3.0, 4.0, 4.5}}, {{5.0}, {}}};
  DoubleRecordWriter w;
  w.Array3Of(a, [](DoubleRecordWriter& out, double v) { out.Double(v); });
  w.String(U"Zürich \u4e2d");
  w.DoubleArray(std::vector<double>{7, 8, 9});
  for (std::size_t blockSize : {1, 2, 5, 1000}) {
    SCOPED_TRACE(blockSize);
    BlockSource source(w.Records(), blockSize);
    DoubleRecordReader in(source);
    EXPECT_EQ((in.Array3Of<double>(1, [](DoubleRecordReader& x) { return x.Double(); })), a);
    EXPECT_EQ(in.String(), U"Zürich \u4e2d");
    EXPECT_EQ(in.DoubleArray(), (std::vector<double>{7, 8, 9}));
    EXPECT_TRUE(in.AtEnd());
    EXPECT_FALSE(in.Failed()) << in.Error();
  }
}

// A count that a source's bound allows but its records do not back fails when the records end,
// having allocated no more than what was read: a reader that reserved by the count would take
// gigabytes.
TEST(DoubleRecordTest, ACountASourceDoesNotBackAllocatesOnlyWhatWasRead) {
  const std::function<bool(DoubleRecordReader&)> reads[] = {
      [](DoubleRecordReader& in) { return in.DoubleArray().empty(); },
      [](DoubleRecordReader& in) { return in.String().empty(); },
      [](DoubleRecordReader& in) {
        return in.Array3Of<double>(1, [](DoubleRecordReader& x) { return x.Double(); }).empty();
      },
  };
  for (std::size_t k = 0; k < std::size(reads); ++k) {
    SCOPED_TRACE(k);
    std::vector<double> records(10000, 0.0);
    records[0] = 1e9;
    BlockSource source(records, 4096, std::uint64_t{1} << 40);
    const auto end = pelvanor::testing::RunUnderLimits(64 << 20, 10, [&] {
      DoubleRecordReader in(source);
      return reads[k](in) && in.Error() == "file ends early";
    });
    EXPECT_EQ(end, pelvanor::testing::ChildEnd::WorkSucceeded) << pelvanor::testing::Describe(end);
  }
}

// An array is reserved at its count once the input backs it, whatever the blocks the records come
// in; from a source whose bound backs nothing it grows with the records, never past its count.
TEST(DoubleRecordTest, ArraysAreReservedAtTheirCountAndNeverPastIt) {
  DoubleRecordWriter w;
  w.DoubleArray(std::vector<double>(1000, 2.5));
  w.String(std::u32string(300, U'x'));
  const struct {
    const char* name;
    std::uint64_t mostLeft;  // 0: exactly the records held follow
    bool backed;
  } sources[] = {{"exactly what follows", 0, true}, {"a bound that backs nothing", std::uint64_t{1} << 40, false}};
  for (const auto& s : sources) {
    SCOPED_TRACE(s.name);
    BlockSource source(w.Records(), 64, s.mostLeft);
    DoubleRecordReader in(source);
    const std::vector<double> values = in.DoubleArray();
    const std::u32string text = in.String();
    ASSERT_FALSE(in.Failed()) << in.Error();
    EXPECT_EQ(values.size(), 1000u);
    EXPECT_EQ(text.size(), 300u);
    if (s.backed) {
      EXPECT_EQ(values.capacity(), 1000u);
      EXPECT_EQ(text.capacity(), 300u);
    } else {
      EXPECT_LE(values.capacity(), 1000u);
    }
  }
}

// A count keeps to the fewest and the most its rule allows and its elements' memory (each array's
// heap block of sizeof each, a string's code points 4 bytes each, as HeapBytes takes it) to what
// its memory limit leaves over the whole read; content takes nothing from the items' limit.
TEST(DoubleRecordTest, CountsKeepToTheirRuleAndTheMemoryLimit) {
  DoubleRecordWriter w;
  for (int k = 0; k < 2; ++k) {
    w.Count(4);
    for (int i = 0; i < 4; ++i) w.String(U"ab");
  }
  const auto strings = [](DoubleRecordReader& in, const CountRule& rule) {
    return in.Elements<std::u32string>(rule, [](DoubleRecordReader& r) { return r.String(); });
  };
  // One array: its block of four strings and each string's block of two code points.
  constexpr std::size_t kCodePoints = HeapBytes(2 * sizeof(char32_t));
  constexpr std::size_t kStrings = HeapBytes(4 * sizeof(std::u32string)) + 4 * kCodePoints;
  const struct {
    const char* name;
    CountRule rule;
    std::uint64_t limit;  // 0: none set
    std::string error;    // of the second array; empty when both are read
    std::uint64_t contentLimit = 0;  // 0: none set
  } cases[] = {
      {"at the most", {1, 4}, 0, ""},
      {"one past the most", {1, 3}, 0, "count is larger than the program makes"},
      {"one short of the fewest", {1, 4, Charged::kItems, 5}, 0, "count is smaller than the program makes"},
      {"within the memory limit", {}, 2 * kStrings, ""},
      {"one byte past the memory limit", {}, 2 * kStrings - 1, "its arrays need more than"},
      {"content, past the items' memory limit", {1, 4, Charged::kContent}, 2 * 4 * kCodePoints, ""},
      {"content, one byte past its own limit", {1, 4, Charged::kContent}, 0, "its arrays need more than",
       2 * HeapBytes(4 * sizeof(std::u32string)) - 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DoubleRecordReader in(w.Records());
    in.LimitMemory(c.limit != 0 ? c.limit : ~std::uint64_t{0}, c.contentLimit != 0 ? c.contentLimit : ~std::uint64_t{0});
    strings(in, c.rule);
    EXPECT_EQ(strings(in, c.rule).size(), c.error.empty() ? 4u : 0u);
    EXPECT_EQ(in.Error().substr(0, c.error.size()), c.error);
  }
}

TEST(DoubleRecordTest, RaggedArraysAreNotRectangular) {
  Dims3 dims;
  EXPECT_TRUE(RectangularDims(Array3<int>{{{1, 2}, {3, 4}}}, dims));
  EXPECT_EQ(dims, (Dims3{1, 2, 2}));
  EXPECT_FALSE(RectangularDims(Array3<int>{{{1, 2}, {3}}}, dims));
  EXPECT_FALSE(RectangularDims(Array3<int>{{{1}}, {}}, dims));
  EXPECT_TRUE(RectangularDims(Array3<int>{}, dims));
}

}  // namespace
}  // namespace exchange
