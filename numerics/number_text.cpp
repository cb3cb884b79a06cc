#include "numerics/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "numerics/missing_value.h"

namespace pelvanor {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

size_t SkipDigits(std::string_view s, size_t i) {
  while (i < s.size() && IsDigit(s[i])) ++i;
  return i;
}

// Decimal exponent of the leading significant digit plus one, for a value that is not zero:
// positive for overflowing values, zero or negative for underflowing ones.
long long DecimalMagnitude(std::string_view intDigits, std::string_view fracDigits, std::string_view expText) {
  long long magnitude = 0;
  if (const size_t lead = intDigits.find_first_not_of('0'); lead != std::string_view::npos) {
    magnitude = static_cast<long long>(intDigits.size() - lead);
  } else {
    magnitude = -static_cast<long long>(fracDigits.find_first_not_of('0'));
  }
  if (!expText.empty()) {
    const bool negative = expText.front() == '-';
    if (expText.front() == '+' || negative) expText.remove_prefix(1);
    long long exponent = 0;
    const auto [ptr, ec] = std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
    if (ec == std::errc::result_out_of_range) exponent = 1'000'000'000;
    magnitude += negative ? -exponent : exponent;
  }
  return magnitude;
}

// Parses text that follows the grammar exactly (no comma handling); false when it does not.
bool ParseGrammar(std::string_view s, double& value) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  const size_t intBegin = i;
  i = SkipDigits(s, i);
  const std::string_view intDigits = s.substr(intBegin, i - intBegin);
  std::string_view fracDigits;
  bool hasPoint = false;
  if (i < s.size() && s[i] == '.') {
    hasPoint = true;
    const size_t fracBegin = ++i;
    i = SkipDigits(s, i);
    fracDigits = s.substr(fracBegin, i - fracBegin);
  }
  std::string_view expText;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    const size_t expBegin = ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const size_t digitsBegin = i;
    i = SkipDigits(s, i);
    if (i == digitsBegin) return false;
    expText = s.substr(expBegin, i - expBegin);
  }
  // A lone sign, or nothing at all, is not a number; "." and "E5" are.
  if (i != s.size()) return false;
  if (intDigits.empty() && fracDigits.empty() && !hasPoint && expText.empty()) return false;

  // Up to 15 digits without an exponent make a whole number and a power of ten that a double holds
  // exactly, so one division gives the correctly rounded value, as from_chars would, much faster.
  if (expText.empty() && intDigits.size() + fracDigits.size() <= 15) {
    std::uint64_t digits = 0;
    for (const std::string_view part : {intDigits, fracDigits})
      for (const char c : part) digits = 10 * digits + static_cast<std::uint64_t>(c - '0');
    value = static_cast<double>(digits) / kPowersOfTen[fracDigits.size()];
    if (negative) value = -value;
    return true;
  }
  // from_chars reads the text as it stands, less a leading "+"; a text without digits before its
  // exponent ("." or "E5") is a zero of its sign.
  std::string_view number = s.substr(s.find_first_not_of(' '));
  if (number.front() == '+') number.remove_prefix(1);
  if (intDigits.empty() && fracDigits.empty()) number = negative ? "-0" : "0";
  const char* first = number.data();
  const char* last = first + number.size();
  const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Underflow reads as a signed zero; overflow is beyond any value the program can use.
    if (DecimalMagnitude(intDigits, fracDigits, expText) > 0) return false;
    value = negative ? -0.0 : 0.0;
    return true;
  }
  return ec == std::errc() && ptr == last;
}

bool FailsRange(double v, bool inclusive, double lo, double hi) {
  if (lo != 0.0 && (inclusive ? !(lo <= v) : !(lo < v))) return true;
  if (hi != 0.0 && (inclusive ? !(v <= hi) : !(v < hi))) return true;
  return false;
}

int ExtraDecimals(double x, int mode) {
  if (mode != 1 || !std::isfinite(x)) return 0;
  if (x == 0.0 || std::fabs(x) >= 1.0) return 1;  // log10 of 1 and more is not negative
  const double l = std::log10(std::fabs(x));
  return l >= 0.0 ? 1 : static_cast<int>(std::ceil(-l));
}

}  // namespace

bool TryParseNumber(std::string_view text, double& value) {
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return ParseGrammar(text, value);
  std::string s(text);
  s[comma] = '.';
  return ParseGrammar(s, value);
}

double ParseNumber(std::string_view text, bool inclusive, double lo, double hi) {
  double value = 0.0;
  if (!TryParseNumber(text, value)) return MissingValue;
  if (lo == hi) return value;
  return FailsRange(value, inclusive, lo, hi) ? MissingValue : value;
}

std::string FormatNumberPlain(double x, int decimals, int mode) {
  std::string text;
  AppendNumberPlain(text, x, decimals, mode);
  return text;
}

void AppendNumberPlain(std::string& out, double x, int decimals, int mode) {
  const int precision = std::max(decimals, 0) + ExtraDecimals(x, mode);
  // Most numbers fit a buffer on the stack; fixed notation of any double needs at most 309 integer
  // digits, a sign and a point besides its decimals.
  char small[64];
  std::string large;
  std::string_view text;
  if (const auto [ptr, ec] = std::to_chars(small, small + sizeof small, x, std::chars_format::fixed, precision);
      ec == std::errc()) {
    text = std::string_view(small, static_cast<size_t>(ptr - small));
  } else {
    large.resize(static_cast<size_t>(precision) + 320);
    const auto [end, error] = std::to_chars(large.data(), large.data() + large.size(), x, std::chars_format::fixed, precision);
    text = std::string_view(large.data(), error == std::errc() ? static_cast<size_t>(end - large.data()) : 0);
  }
  // A negative value that rounds to zero is written without its sign ("0.00", not "-0.00").
  if (text.starts_with('-') && text.find_first_of("123456789") == std::string_view::npos && text != "-inf")
    text.remove_prefix(1);
  out.append(text);
}

std::string FormatNumber(double x, int decimals, int mode) {
  if (x == MissingValue) return "*";
  return FormatNumberPlain(x, decimals, mode);
}

std::string FormatNumberExact(double x) {
  if (!std::isfinite(x)) return FormatNumber(x, 0);
  char buffer[400];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed);
  return ec == std::errc() ? std::string(buffer, end) : FormatNumber(x, 17);
}

}  // namespace pelvanor
