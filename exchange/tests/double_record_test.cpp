#include "exchange/double_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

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

// Records in memory handed out as a file would, noting the largest read.
class MemorySource : public RecordSource {
 public:
  explicit MemorySource(std::vector<double> records) : records_(std::move(records)) {}
  bool Read(std::span<double> out, std::string& error) override {
    largestRead = std::max(largestRead, out.size());
    if (out.size() > records_.size() - pos_) {
      error = "the source ends";
      return false;
    }
    std::copy_n(records_.begin() + static_cast<std::ptrdiff_t>(pos_), out.size(), out.begin());
    pos_ += out.size();
    return true;
  }
  std::size_t largestRead = 0;

 private:
  std::vector<double> records_;
  std::size_t pos_ = 0;
};

// Items longer than a block and items across the ends of blocks read as from a span, with the
// source never read whole; a source that ends before its records fails the read with its reason.
TEST(DoubleRecordTest, SourceReadInBlocksGivesTheItemsOfTheSpan) {
  std::vector<double> longValues(150000);
  std::iota(longValues.begin(), longValues.end(), 0.5);
  const Array3<double> a(3, std::vector<std::vector<double>>(100, std::vector<double>(333, -1.25)));
  DoubleRecordWriter w;
  w.Int(7);
  w.DoubleArray(longValues);
  w.Array3Of(a, [](DoubleRecordWriter& out, double v) { out.Double(v); });
  w.String(U"end");
  const std::vector<double>& records = w.Records();
  MemorySource source(records);
  DoubleRecordReader in(source, records.size());
  EXPECT_EQ(in.Int(), 7);
  EXPECT_EQ(in.DoubleArray(), longValues);
  EXPECT_EQ((in.Array3Of<double>(1, [](DoubleRecordReader& x) { return x.Double(); })), a);
  EXPECT_EQ(in.String(), U"end");
  EXPECT_FALSE(in.Failed()) << in.Error();
  EXPECT_EQ(in.Remaining(), 0u);
  EXPECT_LT(source.largestRead, records.size());

  MemorySource cut(std::vector<double>(records.begin(), records.begin() + 100000));
  DoubleRecordReader shortInput(cut, records.size());
  EXPECT_EQ(shortInput.Int(), 7);
  EXPECT_TRUE(shortInput.DoubleArray().empty());
  EXPECT_EQ(shortInput.Error(), "the source ends");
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
