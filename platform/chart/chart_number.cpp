/*
 * Converts between text and numbers for chart settings and axis labels, building on ParseNumber
 * and FormatNumberPlain. Parsing first trims blanks and tabs. Formatting writes fixed-point or
 * exponent text and then drops trailing zeros with StripZeros. No function keeps state.
 */
#include "platform/chart/chart_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "numerics/number_text.h"

namespace pelvanor::chart {

namespace {

// Only spaces and tabs are trimmed, so other whitespace such as a newline stays in the text.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Removes trailing zeros of a fixed-point text and a trailing ".".
void StripZeros(std::string& text) {
  // Text without a point keeps its zeros, so "1000" stays as it is. With a point the loop stops at
  // the point at the latest: "2.500" gives "2.5" and "3.000" gives "3".
  if (text.find('.') == std::string::npos) return;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
}

}  // namespace

double ParseChartNumber(std::string_view text) { return ParseNumber(Trim(text)); }

bool ParseChartInteger(std::string_view text, int& value) {
  text = Trim(text);
  // from_chars accepts no leading '+', so one is skipped here. "+-5" then still fails.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // The end check rejects trailing text such as "12abc". An out-of-range value makes from_chars
  // report an error, so false is returned and value keeps its old content.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return false;
  value = parsed;
  return true;
}

std::string FormatGeneral15(double value) {
  // NaN and the infinities are written as "0".
  if (value == 0.0 || !std::isfinite(value)) return "0";
  char buffer[64];
  const double magnitude = std::fabs(value);
  if (magnitude >= 1e-5 && magnitude < 1e15) {
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    std::string text(buffer);
    if (text.find('e') == std::string::npos) return text;
    // %g chose an exponent for small values; write them fixed-point instead.
    const int decimals = 15 - static_cast<int>(std::floor(std::log10(magnitude))) - 1;
    text = FormatNumberPlain(value, std::clamp(decimals, 0, 30));
    StripZeros(text);
    return text;
  }
  // Fourteen decimals give 15 significant digits. The mantissa loses its trailing zeros and stoi
  // drops the sign and padding of the exponent, so 1e20 becomes "1E20".
  std::snprintf(buffer, sizeof buffer, "%.14e", value);
  std::string text(buffer);
  const auto e = text.find('e');
  std::string mantissa = text.substr(0, e);
  StripZeros(mantissa);
  const int exponent = std::stoi(text.substr(e + 1));
  return mantissa + "E" + std::to_string(exponent);
}

// The '#' and '0' after the first '.' count as decimals, and both act alike because trailing zeros
// are always stripped. "#,##0.###" gives 3, minDecimals 5 raises that to 5, and the cap is 15.
std::string FormatAxisValue(double value, std::string_view format, int minDecimals) {
  const auto dot = format.find('.');
  int decimals = 0;
  if (dot != std::string_view::npos)
    for (size_t i = dot + 1; i < format.size() && (format[i] == '#' || format[i] == '0'); ++i) ++decimals;
  decimals = std::clamp(std::max(decimals, minDecimals), 0, 15);
  // A ',' before the point turns on grouping. When there is no point, a ',' anywhere in the format
  // does.
  const bool thousands = format.substr(0, dot).find(',') != std::string_view::npos;

  // FormatNumberPlain writes a value that rounds to zero without its sign, so no "-0" is left.
  std::string text = FormatNumberPlain(value, decimals);
  StripZeros(text);
  if (!thousands) return text;
  // Group the integer digits by three.
  const size_t start = text.front() == '-' ? 1 : 0;
  size_t end = text.find('.');
  if (end == std::string::npos) end = text.size();
  std::string grouped = text.substr(0, start);
  // Example: in "-1234567.5" start is 1 and end is 8. Commas go before the digits where end - i is
  // 6 and 3, which gives "-1,234,567.5".
  for (size_t i = start; i < end; ++i) {
    if (i > start && (end - i) % 3 == 0) grouped += ',';
    grouped += text[i];
  }
  grouped += text.substr(end);
  return grouped;
}

}  // namespace pelvanor::chart
