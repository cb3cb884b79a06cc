#pragma once
// Test helper: the main program's reading of the engine's pipe output, as far as the progress
// gauge goes, so that tests see the engine's step lines the way the main program does.

#include <charconv>
#include <string>
#include <vector>

namespace engine::testing_support {

// The numbers of a text split at runs of blanks and tabs, as the main program reads them: the
// first "," of a token is read as ".", tokens that are not wholly a number are dropped.
inline std::vector<double> SplitNumbers(const std::string& text) {
  std::vector<double> numbers;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::size_t end = i;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
    std::string token = text.substr(i, end - i);
    if (const auto comma = token.find(','); comma != std::string::npos) token[comma] = '.';
    double v = 0;
    const auto result = std::from_chars(token.data(), token.data() + token.size(), v);
    if (!token.empty() && token != "." && result.ec == std::errc() && result.ptr == token.data() + token.size())
      numbers.push_back(v);
    i = end;
  }
  return numbers;
}

// The progress values the main program's pipe reader takes from one chunk: tokens run from a "["
// to the next "[" more than two characters on (included) or the chunk's end; a token holding
// "step]" gives the text after its first "]", a final "]" and then a final "[" made blanks, and
// counts when that text holds exactly one number.
inline std::vector<double> GaugeValues(const std::string& chunk) {
  std::vector<double> values;
  for (std::size_t start = chunk.find('['); start != std::string::npos;) {
    const std::size_t next = chunk.find('[', start + 3);
    const std::string token = chunk.substr(start, next == std::string::npos ? std::string::npos : next - start + 1);
    if (token.find("step]") != std::string::npos) {
      std::string text = token.substr(token.find(']') + 1);
      if (!text.empty() && text.back() == ']') text.back() = ' ';
      if (!text.empty() && text.back() == '[') text.back() = ' ';
      const std::vector<double> numbers = SplitNumbers(text);
      if (numbers.size() == 1) values.push_back(numbers[0]);
    }
    start = next;
  }
  return values;
}

}  // namespace engine::testing_support
