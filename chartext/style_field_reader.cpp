/*
 * Reads typed fields of a style string: an absent field is skipped, and a field that does not
 * parse clears Clean, which Ok reports afterwards.
 */
#include "chartext/style_field_reader.h"

#include "platform/chart/chart_number.h"

namespace pelvanor::chartext {

void TStyleFieldReader::Int(size_t n, int& value) {
  if (Has(n) && !chart::ParseChartInteger(Fields[n - 1], value)) Clean = false;
}

void TStyleFieldReader::Bool(size_t n, bool& value) {
  // Starts from the current value, so an absent field leaves the boolean unchanged; any non-zero
  // number reads as true.
  int number = value ? 1 : 0;
  Int(n, number);
  value = number != 0;
}

void TStyleFieldReader::Float(size_t n, double& value) {
  if (!Has(n)) return;
  const double number = chart::ParseChartNumber(Fields[n - 1]);
  if (number == MissingValue && Fields[n - 1].find("123456789") == std::string_view::npos) Clean = false;
  else value = number;
}

}  // namespace pelvanor::chartext
