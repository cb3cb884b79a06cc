#include "numerics/tokenisers.h"

#include <cmath>
#include <limits>

#include "numerics/number_text.h"

namespace pelvanor {
namespace {

// Parses one token for the number splitters; false when it is left out.
bool ParseToken(std::string_view token, bool loneDotIsZero, double& value) {
  if (!loneDotIsZero && (token == "." || token == ",")) return false;
  return TryParseNumber(token, value);
}

}  // namespace

arofstrM Tokenise(std::string_view line) {
  arofstrM tokens;
  ForEachToken(line, [&tokens](std::size_t, std::string_view token) {
    tokens.emplace_back(token);
    return true;
  });
  return tokens;
}

void SplitNumbers(std::string_view line, int skip, arofdoubleM& values, std::size_t most) {
  values.clear();
  if (most == 0) return;
  ForEachToken(line, [&](std::size_t number, std::string_view token) {
    double v = 0.0;
    if (static_cast<long long>(number) >= skip && ParseToken(token, false, v)) values.push_back(v);
    return values.size() < most;
  });
}

void SplitInts(std::string_view line, int skip, arofintM& values) {
  values.clear();
  ForEachToken(line, [&](std::size_t number, std::string_view token) {
    double v = 0.0;
    if (static_cast<long long>(number) < skip || !ParseToken(token, true, v)) return true;
    const double rounded = std::nearbyint(v);
    if (rounded >= std::numeric_limits<int32_t>::min() && rounded <= std::numeric_limits<int32_t>::max())
      values.push_back(static_cast<int32_t>(rounded));
    return true;
  });
}

void SplitWords(std::string_view line, int skip, arofstrM& words) {
  words.clear();
  ForEachToken(line, [&](std::size_t number, std::string_view token) {
    if (static_cast<long long>(number) >= skip) words.emplace_back(token);
    return true;
  });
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
