/*
 * Checks how numbers are read from text and written back. ParseNumber gives MissingValue for any
 * text it refuses, and optional bounds are tested only when they are non-zero. TryParseNumber is
 * compared, bit for bit, against strtod on random decimals. FormatNumber is checked for rounding,
 * extra decimals in mode 1, and the "*" written for MissingValue. A last test formats and re-reads
 * random values, with a point or a comma, to 15 significant digits.
 */
#include "numerics/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

#include "numerics/missing_value.h"

namespace pelvanor {
namespace {

TEST(ParseNumber, GrammarWithoutRange) {
  struct Case {
    const char* text;
    double expected;
  };
  // A comma serves as the decimal point, and spaces may lead but not trail; a tab is refused
  // anywhere. A bare point or a missing mantissa such as "E5" reads as 0, but an exponent needs
  // digits. Hex, inf, nan and overflow are refused. Underflow gives zero, and the text equal to
  // the marker itself gives MissingValue.
  const Case cases[] = {
      {"1,5", 1.5},
      {" -2.5e3 ", MissingValue},  // nothing may follow, not even a blank
      {" -2.5e3", -2500.0},
      {"abc", MissingValue},
      {"*", MissingValue},
      {"", MissingValue},
      {"   ", MissingValue},
      {"-", MissingValue},
      {"+", MissingValue},
      {"12", 12.0},
      {" 12", 12.0},
      {"12 ", MissingValue},
      {".", 0.0},
      {"5.", 5.0},
      {"E5", 0.0},
      {"+.5e-1", 0.05},
      {"+12", 12.0},
      {"-0.000000000000000000001234", -1.234e-21},
      {"1e", MissingValue},
      {"1e+", MissingValue},
      {"1,5,3", MissingValue},
      {"1.5,3", MissingValue},
      {"\t12", MissingValue},
      {"0x10", MissingValue},
      {"inf", MissingValue},
      {"nan", MissingValue},
      {"123456789", MissingValue},  // the marker reads as itself
      {"1e400", MissingValue},      // beyond the double range
      {"-1e-400", 0.0},
      {"1e-999999999999999999999", 0.0},
      {"0.1", 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("text '") + c.text + "'");
    EXPECT_EQ(ParseNumber(c.text), c.expected);
  }
  // Underflow and a bare "-." both keep the minus sign on the zero they return.
  EXPECT_TRUE(std::signbit(ParseNumber("-1e-400")));
  EXPECT_TRUE(std::signbit(ParseNumber("-.")));
}

// Decimals of 1 to 20 digits, a point anywhere or none, a sign or none, read as the C library's
// strtod reads them: short ones through the whole-number path, long ones through from_chars.
TEST(ParseNumber, DecimalsReadAsStrtodReadsThem) {
  std::mt19937_64 random(7);
  for (int n = 0; n < 200'000; ++n) {
    const int digits = 1 + static_cast<int>(random() % 20);
    std::string text = random() % 3 == 0 ? "-" : "";
    // `point` runs from -1 to digits. -1 means no point, 0 puts the point before the first digit,
    // and `digits` puts it after the last.
    const int point = static_cast<int>(random() % static_cast<unsigned>(digits + 2)) - 1;  // -1: none
    for (int d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    if (point == digits) text += '.';
    double parsed = 0;
    ASSERT_TRUE(TryParseNumber(text, parsed)) << text;
    const double expected = std::strtod(text.c_str(), nullptr);
    // Both the value and the sign are compared, so "-0" must give negative zero just as strtod
    // does.
    ASSERT_EQ(parsed, expected) << text;
    ASSERT_EQ(std::signbit(parsed), std::signbit(expected)) << text;
  }
}

TEST(ParseNumber, RangeTestsOnlyNonZeroBounds) {
  struct Case {
    const char* text;
    bool inclusive;
    double lo, hi, expected;
  };
  // A zero bound is not tested: "-3" passes a lower bound of 0, and "50" passes an upper bound of
  // 0. Equal bounds let anything through, as 700 passes with both at 5. Otherwise an exclusive
  // range refuses its own ends, 1 and 10, and an inclusive one accepts them.
  const Case cases[] = {
      {"3,5", false, 1, 10, 3.5},     {"10", false, 1, 10, MissingValue}, {"10", true, 1, 10, 10.0},
      {"1", false, 1, 10, MissingValue}, {"1", true, 1, 10, 1.0},       {"-3", false, 0, 10, -3.0},
      {"11", false, 0, 10, MissingValue}, {"50", false, -5, 0, 50.0},   {"-6", true, -5, 0, MissingValue},
      {"700", false, 5, 5, 700.0},     {"0", false, 0, 0, 0.0},          {"x", true, 1, 10, MissingValue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("text '") + c.text + "'");
    EXPECT_EQ(ParseNumber(c.text, c.inclusive, c.lo, c.hi), c.expected);
  }
}

TEST(FormatNumber, FixedPointCases) {
  struct Case {
    double x;
    int decimals, mode;
    const char* expected;
  };
  // In mode 1 the output has more decimals than asked, and more still below 1. 12.3 with 2 gives
  // three, and 0.05 with 2 gives four. A negative count acts as 0. Results that round to zero lose
  // their minus sign, while exact ties round to even: -2.5 gives -2 but -3.5 gives -4.
  const Case cases[] = {
      {MissingValue, 0, 0, "*"},
      {MissingValue, 5, 1, "*"},
      {0.0, 1, 1, "0.00"},
      {0.05, 2, 1, "0.0500"},
      {12.3, 2, 1, "12.300"},
      {0.1, 0, 1, "0.1"},
      {-2.5, 0, 0, "-2"},  // the exact tie rounds to even
      {-3.5, 0, 0, "-4"},
      {1234567.891, 2, 0, "1234567.89"},
      {-0.000123, 1, 1, "-0.00012"},
      {1e20, 0, 0, "100000000000000000000"},
      {2.0, -3, 0, "2"},
      {1.0, 0, 5, "1"},
      {-0.0001, 2, 0, "0.00"},
      {-0.0, 1, 0, "0.0"},
      {-1e300 * 1e300, 2, 1, "-inf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(FormatNumber(c.x, c.decimals, c.mode), c.expected);
  }
  // The plain form prints the marker's own digits instead of "*".
  EXPECT_EQ(FormatNumberPlain(MissingValue, 1, 0), "123456789.0");
}

TEST(NumberText, RoundTripsFifteenSignificantDigits) {
  std::mt19937_64 random(20261213);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(-8, 12);
  for (int i = 0; i < 2000; ++i) {
    const double x = (i % 2 ? -1 : 1) * mantissa(random) * std::pow(10.0, exponent(random));
    // Enough decimals for 15 significant digits.
    const int decimals = std::max(0, 14 - static_cast<int>(std::floor(std::log10(std::fabs(x)))));
    // For x = 3.2e5, floor(log10) is 5, giving 9 decimals: 6 digits before the point plus 9 after
    // makes 15.
    const double back = ParseNumber(FormatNumber(x, decimals, 0));
    ASSERT_NEAR(back, x, std::fabs(x) * 1e-14) << FormatNumber(x, decimals, 0);
    // The same text with a decimal comma reads the same.
    std::string text = FormatNumber(x, decimals, 0);
    if (const size_t point = text.find('.'); point != std::string::npos) text[point] = ',';
    // Swapping the point for a comma must give exactly the same double.
    ASSERT_EQ(ParseNumber(text), back);
  }
}

}  // namespace
}  // namespace pelvanor
