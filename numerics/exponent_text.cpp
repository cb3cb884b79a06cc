/*
 * Formats the magnitude with to_chars in scientific form with 14 decimals, then rebuilds the sign,
 * mantissa and a signed four-digit exponent.
 */
#include "numerics/exponent_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace pelvanor {

std::string FormatExponent23(double x) {
  char buffer[64];
  if (!std::isfinite(x)) {
    const std::string text = std::isnan(x) ? "nan" : x < 0 ? "-inf" : "inf";
    return std::string(23 - text.size(), ' ') + text;
  }
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x),
                                       std::chars_format::scientific, 14);
  const std::string digits(buffer, end);  // d.ddddddddddddddde[+-]dd..
  const std::size_t e = digits.find('e');
  const int exponent = std::atoi(digits.c_str() + e + 1);
  const std::string exponentDigits = std::to_string(std::abs(exponent));
  // Negative zero gets a blank, not a minus sign.
  std::string text(1, std::signbit(x) && x != 0 ? '-' : ' ');
  text.append(digits, 0, e);
  text.push_back('E');
  text.push_back(exponent < 0 ? '-' : '+');
  // Pads the exponent to four digits. For example, 1.5 gives exponent 0, which is written
  // "E+0000".
  text.append(4 - std::min<std::size_t>(4, exponentDigits.size()), '0');
  text.append(exponentDigits);
  return text;
}

}  // namespace pelvanor
