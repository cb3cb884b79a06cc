/*
 * Tests the chart's number text: parsing with either '.' or ',' as the decimal sign, strict
 * integer parsing, 15-significant-digit general formatting that round-trips through the parser,
 * and axis label format patterns.
 */
#include "platform/chart/chart_number.h"

#include <gtest/gtest.h>

namespace pelvanor::chart {
namespace {

TEST(ChartNumber, ParsesDotCommaAndRejectsText) {
  EXPECT_DOUBLE_EQ(ParseChartNumber("1.5"), 1.5);
  EXPECT_DOUBLE_EQ(ParseChartNumber(" -2,25\t"), -2.25);
  EXPECT_DOUBLE_EQ(ParseChartNumber("1E-7"), 1e-7);
  EXPECT_DOUBLE_EQ(ParseChartNumber("+3"), 3.0);
  // Each rejected text, including "nan" and "inf", gives MissingValue rather than a number.
  for (const char* bad : {"abc", "", "1.2.3", "1,2,3", "1x", "nan", "inf"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(ParseChartNumber(bad), MissingValue);
  }
}

TEST(ChartNumber, IntegerWords) {
  int v = 7;
  EXPECT_TRUE(ParseChartInteger("-12", v));
  EXPECT_EQ(v, -12);
  EXPECT_FALSE(ParseChartInteger("1.5", v));
  EXPECT_FALSE(ParseChartInteger("", v));
  // A value beyond int range fails like any other bad text, and a failed parse leaves v as it was.
  EXPECT_FALSE(ParseChartInteger("99999999999", v));
  EXPECT_EQ(v, -12);
}

TEST(ChartNumber, GeneralFifteenDigits) {
  // Fifteen significant digits make 0.1 + 0.2 print as "0.3". 1e-5 still prints in full, while
  // 1e-7 switches to exponent form.
  const struct { double value; const char* text; } cases[] = {
      {0.0, "0"}, {0.5, "0.5"}, {1000.0, "1000"}, {-2.5, "-2.5"}, {0.01, "0.01"}, {1e-5, "0.00001"},
      {1e-7, "1E-7"}, {1.5e20, "1.5E20"}, {123456789.0, "123456789"}, {0.1 + 0.2, "0.3"},
      {1.0 / 3.0, "0.333333333333333"}, {-1.25e-9, "-1.25E-9"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatGeneral15(c.value), c.text);
    EXPECT_NEAR(ParseChartNumber(FormatGeneral15(c.value)), c.value, std::abs(c.value) * 1e-14);
  }
}

TEST(ChartNumber, AxisValueFormats) {
  EXPECT_EQ(FormatAxisValue(1234567.5, "#,##0.###"), "1,234,567.5");
  EXPECT_EQ(FormatAxisValue(-1234.0, "#,##0.###"), "-1,234");
  EXPECT_EQ(FormatAxisValue(0.12345, "##0.###"), "0.123");
  // -0.0001 rounds to zero and prints without a minus sign. The third argument lets 0.0005 keep
  // its fourth decimal.
  EXPECT_EQ(FormatAxisValue(-0.0001, "##0.###"), "0");
  EXPECT_EQ(FormatAxisValue(0.0005, "##0.###", 4), "0.0005");
  EXPECT_EQ(FormatAxisValue(100.0, "##0.###"), "100");
}

}  // namespace
}  // namespace pelvanor::chart
