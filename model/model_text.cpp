/*
 * Reads model text files as lower-cased lines, finds headings by substring keywords, and refuses
 * files that are cut short. BlockLinesPresent, HasValues and SkipLimitBlock report a reason
 * through FailBecause or ShortLine, and the reader wraps it with DamagedFile. The writing side
 * formats numbers (LongReals, LimitReals, ExactFixed) and heading lines ended by CR LF.
 */
#include "model/model_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "numerics/exponent_text.h"
#include "numerics/text_lines.h"
#include "numerics/tokenisers.h"

namespace pelvanor::model {

bool ReadLowerCaseLines(const std::string& fileName, TextLines& lines, std::string& error) {
  std::string text;
  if (!ReadTextFile(fileName, kDataFileBound, text, error) || !CheckTextLineCount(text, kMaxTextLines, fileName, error))
    return false;
  // Only ASCII A to Z change; other bytes, such as those of UTF-8 letters, are kept as they are,
  // so every keyword can be matched in lower case.
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  lines = TextLines(std::move(text));
  return true;
}

std::string UnitOfLines(const TextLines& lines) {
  for (std::size_t l = 0; l < lines.size(); ++l)
    if (HasKeyword(lines[l], "units")) {
      if (l + 1 == lines.size()) return "m";
      const std::string unit = LastWord(lines[l]);
      // A last word of "units:" or "units" means nothing followed the keyword, so "m" is used;
      // "units: km" gives "km".
      return unit.empty() || unit == "units:" || unit == "units" ? "m" : unit;
    }
  return "m";
}

double UnitFactor(const std::string& unit) { return unit == "m" ? 1.0 : 1000.0; }

std::string LongReals(const arofdoubleM& values) {
  std::string s;
  for (double v : values) s += FormatExponent23(v) + " ";
  return s;
}

std::string ExactFixed(double x) {
  // The buffer leaves room for the longest fixed forms, such as the 309 integer digits of the
  // largest double.
  char buffer[400];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed);
  return std::string(buffer, r.ptr);
}

bool CountOf(double v, long long lo, long long hi, long long& count) {
  // The range test is negated so that NaN, which fails every comparison, is refused. 3.0 with 0..5
  // gives 3, and 2.5 is refused.
  if (!(v >= static_cast<double>(lo) && v <= static_cast<double>(hi)) || v != std::floor(v)) return false;
  count = static_cast<long long>(v);
  return true;
}

std::string LastWord(std::string_view line) {
  std::string_view last;
  ForEachToken(line, [&last](std::size_t, std::string_view word) {
    if (!word.empty()) last = word;
    return true;
  });
  return std::string(last);
}

std::string DamagedFile(const std::string& fileName, const std::string& why) {
  return "The model file is damaged: " + fileName + ": " + why;
}

bool FailBecause(std::string& error, const std::string& why) {
  error = why;
  return false;
}

bool IsHeadingLine(std::string_view line) {
  // Keywords match as substrings, so "param" also covers paramname, paramnumb, parammin and
  // parammax.
  for (const char* keyword : {"software", "units", "topoc", "_grid", "topo_shift", "geocoord", "gcoord", "param", "islog",
                              "minmaxcs", "cutting"})
    if (HasKeyword(line, keyword)) return true;
  return false;
}

bool BlockLinesPresent(const TextLines& lines, std::size_t l, long long count, const std::string& what,
                       std::string& error) {
  // k counts the lines already found: a count of 5 with the file ending after line l + 3 gives
  // "after 3 of its 5 lines". A count of 0 or less checks nothing.
  for (long long k = 0; k < count; ++k) {
    const std::size_t at = l + 1 + static_cast<std::size_t>(k);
    if (at >= lines.size())
      return FailBecause(error, "the file ends inside " + what + " after " + std::to_string(k) + " of its " +
                                    std::to_string(count) + " lines.");
    if (IsHeadingLine(lines[at]))
      return FailBecause(error, what + " holds " + std::to_string(k) + " of its " + std::to_string(count) +
                                    " lines.");
  }
  return true;
}

bool ReadParameterLine(std::string_view line, bool& hasParamCount, int& paramCount, std::map<int, std::string>& names) {
  arofdoubleM numbers;
  long long n = 0;
  if (HasKeyword(line, "paramnumb")) {
    if (hasParamCount) return true;
    // The last number: each word read on its own, as SplitNumbers reads the line.
    bool found = false;
    double last = 0;
    ForEachToken(line, [&](std::size_t, std::string_view word) {
      SplitNumbers(word, 0, numbers, 1);
      if (!numbers.empty()) found = true, last = numbers[0];
      return true;
    });
    // Once a count is set, later paramnumb lines are accepted and ignored. A last number that is
    // not whole, or lies outside 0 to 2^30, leaves hasParamCount false, so a later paramnumb line
    // can still set it.
    if (found && CountOf(last, 0, 1LL << 30, n)) hasParamCount = true, paramCount = static_cast<int>(n);
    return true;
  }
  if (HasKeyword(line, "paramname")) {
    SplitNumbers(line, 0, numbers, 1);
    // "paramname 2 : density" gives names[2] = "density"; a repeated block number overwrites the
    // earlier name.
    if (!numbers.empty() && CountOf(numbers[0], 0, 1LL << 30, n)) names[static_cast<int>(n)] = LastWord(line);
    return true;
  }
  return false;
}

void ReadFirstNumber(std::string_view line, double& value) {
  arofdoubleM numbers;
  SplitNumbers(line, 0, numbers, 1);
  if (!numbers.empty()) value = numbers[0];
}

bool HasValues(const TextLines& lines, std::size_t at, std::size_t count, arofdoubleM& numbers) {
  SplitNumbers(lines[at], 0, numbers, count);
  return numbers.size() >= count;
}

std::string ShortLine(std::size_t at, const std::string& what, std::size_t held, std::size_t count) {
  return "line " + std::to_string(at + 1) + " (" + what + ") holds " + std::to_string(held) + " of its " +
         std::to_string(count) + " values.";
}

bool SkipLimitBlock(const TextLines& lines, std::size_t& l, long long columns, std::size_t rows, std::string& error) {
  arofdoubleM numbers;
  SplitNumbers(lines[l], 0, numbers, 1);
  long long n;
  const bool numbered = !numbers.empty() && CountOf(numbers[0], 0, 1LL << 30, n);
  // Any heading without "parammin" is named the upper limits. n is used only when the first number
  // is a valid count: "parammin 2" gives "the lower limits of block 2".
  const std::string what = std::string(HasKeyword(lines[l], "parammin") ? "the lower limits" : "the upper limits") +
                           (numbered ? " of block " + std::to_string(n) : "");
  if (!BlockLinesPresent(lines, l, columns, what, error)) return false;
  for (long long k = 1; k <= columns; ++k)
    if (!HasValues(lines, l + k, rows, numbers))
      return FailBecause(error, ShortLine(l + k, "column " + std::to_string(k) + " of " + what, numbers.size(), rows));
  l += static_cast<std::size_t>(columns);
  return true;
}

std::string ParameterHeading(const std::string& sn, const std::string& name) {
  // Every block is written as not logarithmic: "mag" and "susceptibility" give "paramname mag :
  // susceptibility" and "islog mag : no".
  return "paramname " + sn + " : " + name + "\r\n" + "islog " + sn + " : no\r\n";
}

std::string LimitReals(const arofcomplexM& column, int bound) {
  arofdoubleM values;
  for (const complexM& m : column) values.push_back(bound ? m.im : m.re);
  return LongReals(values);
}

std::string SoftwareLine(const std::string& programFileName) {
  // The directory part is kept; only the last extension is removed before the dot is added.
  return std::filesystem::path(programFileName).replace_extension("").string() + ".";
}

}  // namespace pelvanor::model
