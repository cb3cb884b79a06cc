#include "data/degree_text.h"

#include <string>

#include "numerics/arrays.h"
#include "numerics/missing_value.h"
#include "numerics/number_text.h"
#include "numerics/tokenisers.h"

namespace pelvanor::data {
namespace {

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The hemisphere letter at either end of a text ("33:30:00 S", "S33.5"): 1 for N and E, -1 for S
// and W, 0 when there is none; text loses the letter.
int TakeHemisphere(std::string_view& text) {
  auto sign = [](char c) {
    switch (c) {
      case 'N': case 'n': case 'E': case 'e': return 1;
      case 'S': case 's': case 'W': case 'w': return -1;
      default: return 0;
    }
  };
  text = Trimmed(text);
  if (text.empty()) return 0;
  if (const int s = sign(text.back())) {
    text = Trimmed(text.substr(0, text.size() - 1));
    return s;
  }
  if (const int s = sign(text.front())) {
    text = Trimmed(text.substr(1));
    return s;
  }
  return 0;
}

// The degrees of a text without hemisphere letter, or MissingValue.
double UnsignedTextValue(std::string_view text, DegreeForm form) {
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
  const std::string_view trimmed = Trimmed(parts);
  // Three parts at most make a value: a fourth number is read only to tell such texts apart.
  arofdoubleM numbers;
  SplitNumbers(trimmed, 0, numbers, 4);
  std::size_t words = 0;
  ForEachToken(trimmed, [&words](std::size_t, std::string_view) {
    ++words;
    return words < 4;
  });
  const std::size_t n = numbers.size();
  // Every part must be a number: a word left in the text is never passed over.
  if (words != n) return MissingValue;
  const bool counted = form == DegreeForm::kImportCell ? (n == 1 || n == 3) : (n >= 1 && n <= 3);
  if (!counted) return MissingValue;
  const bool negative = numbers[0] < 0 || trimmed.front() == '-';
  const double magnitude = std::abs(numbers[0]) + (n > 1 ? std::abs(numbers[1]) / 60.0 : 0.0) +
                           (n > 2 ? std::abs(numbers[2]) / 3600.0 : 0.0);
  return negative ? -magnitude : magnitude;
}

}  // namespace

double DegreeTextValue(std::string_view text, DegreeForm form) {
  double plain = 0;
  if (TryParseNumber(text, plain)) return plain;
  const int hemisphere = TakeHemisphere(text);
  const double value = UnsignedTextValue(text, form);
  if (hemisphere == 0 || IsMissing(value)) return value;
  // A sign and a letter together are refused rather than one of them ignored.
  if (value < 0 || Trimmed(text).front() == '-') return MissingValue;
  return hemisphere * value;
}

}  // namespace pelvanor::data
