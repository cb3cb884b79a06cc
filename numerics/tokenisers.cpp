/*
 * Splits a line into blank- or tab-separated tokens, reads them as words, doubles or rounded
 * 32-bit integers, and joins number lists back into text. SplitNumbers and FirstNumbers walk the
 * line with ForEachToken. SplitInts and SplitWords work on Tokenise's list, so the extra empty
 * token is numbered there.
 */
#include "numerics/tokenisers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numerics/number_text.h"

namespace pelvanor {
namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t'; }

// Parses one token for the number splitters; false when it is left out.
bool ParseToken(std::string_view token, bool loneDotIsZero, double& value) {
  // SplitNumbers and FirstNumbers refuse a lone "." or "," here. SplitInts passes true and leaves
  // such a token to TryParseNumber.
  if (!loneDotIsZero && (token == "." || token == ",")) return false;
  return TryParseNumber(token, value);
}

}  // namespace

arofstrM Tokenise(std::string_view line) {
  arofstrM tokens;
  ForEachToken(line, [&tokens](std::string_view token, size_t) {
    tokens.emplace_back(token);
    return true;
  });
  size_t trailing = 0;
  while (trailing < line.size() && IsSeparator(line[line.size() - 1 - trailing])) ++trailing;
  const bool onlySeparators = !line.empty() && trailing == line.size();
  if (onlySeparators || (!tokens.empty() && trailing >= 2)) tokens.emplace_back();
  return tokens;
}

void SplitNumbers(std::string_view line, int skip, arofdoubleM& values) {
  values.clear();
  ForEachToken(line, [&](std::string_view token, size_t number) {
    double v = 0.0;
    // number counts every token, parsed or not. The cast to long long keeps the comparison signed,
    // so a negative skip drops nothing instead of dropping everything.
    if (ParseToken(token, false, v) && static_cast<long long>(number) >= skip) values.push_back(v);
    return true;
  });
}

void FirstNumbers(std::string_view line, size_t count, arofdoubleM& values) {
  values.clear();
  ForEachToken(line, [&](std::string_view token, size_t) {
    double v = 0.0;
    if (values.size() < count && ParseToken(token, false, v)) values.push_back(v);
    // Returning false once count values are held stops ForEachToken, so the later tokens are never
    // read.
    return values.size() < count;
  });
}

void SplitInts(std::string_view line, int skip, arofintM& values) {
  const arofstrM tokens = Tokenise(line);
  arofintM result;
  for (size_t i = 0; i < tokens.size(); ++i) {
    double v = 0.0;
    if (!ParseToken(tokens[i], true, v) || static_cast<long long>(i) < skip) continue;
    const double rounded = std::nearbyint(v);
    // The negated test also drops a NaN, which fails both comparisons. 1e12 fails the upper bound.
    if (!(rounded >= std::numeric_limits<int32_t>::min() && rounded <= std::numeric_limits<int32_t>::max())) continue;
    result.push_back(static_cast<int32_t>(rounded));
  }
  values = std::move(result);
}

void SplitWords(std::string_view line, int skip, arofstrM& words) {
  arofstrM tokens = Tokenise(line);
  // A negative skip counts as 0, and a skip past the last token leaves no words.
  const size_t first = std::min(tokens.size(), static_cast<size_t>(std::max(skip, 0)));
  words.assign(std::make_move_iterator(tokens.begin() + first), std::make_move_iterator(tokens.end()));
}

std::string JoinInts(const arofintM& values, std::string_view prefix) {
  std::string text(prefix);
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += ' ';
    text += std::to_string(values[i]);
  }
  return text;
}

std::string JoinNumbers(const arofdoubleM& values, std::string_view prefix, int decimals, int mode) {
  std::string text(prefix);
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += ' ';
    text += FormatNumber(values[i], decimals, mode);
  }
  return text;
}

}  // namespace pelvanor
