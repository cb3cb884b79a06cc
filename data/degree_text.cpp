#include "data/degree_text.h"

#include <string>

#include "numerics/arrays.h"
#include "numerics/missing_value.h"
#include "numerics/number_text.h"
#include "numerics/tokenisers.h"

namespace pelvanor::data {

double DegreeTextValue(std::string_view text, DegreeForm form) {
  double plain = 0;
  if (TryParseNumber(text, plain)) return plain;
  std::string parts(text);
  int dots = 0;
  for (char& c : parts) {
    if (c == ':') c = ' ';
    else if (c == '.' && form == DegreeForm::kImportCell && dots < 2) {
      c = ' ';
      ++dots;
    }
  }
  arofdoubleM numbers;
  SplitNumbers(parts, 0, numbers);
  const std::size_t n = numbers.size();
  const bool counted = form == DegreeForm::kImportCell ? (n == 1 || n == 3) : (n >= 1 && n <= 3);
  if (!counted) return MissingValue;
  const std::size_t first = parts.find_first_not_of(" \t");
  const bool negative = numbers[0] < 0 || (first != std::string::npos && parts[first] == '-');
  const double magnitude = std::abs(numbers[0]) + (n > 1 ? std::abs(numbers[1]) / 60.0 : 0.0) +
                           (n > 2 ? std::abs(numbers[2]) / 3600.0 : 0.0);
  return negative ? -magnitude : magnitude;
}

}  // namespace pelvanor::data
