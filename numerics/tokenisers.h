#pragma once
// Line tokenisers and joiners. A line's tokens are its maximal runs of characters other than
// blank and tab, numbered from 0. One extra empty token follows the last when the line ends in
// two or more blanks or tabs; a line of only blanks or tabs holds exactly one empty token; an
// empty line holds none. skip drops the tokens numbered below it (dropped tokens count).
// Outputs are replaced, never appended to. Pure functions, thread-safe.

#include <cstddef>
#include <string>
#include <string_view>

#include "numerics/arrays.h"

namespace pelvanor {

// The tokens of a line by the rule above.
arofstrM Tokenise(std::string_view line);

// Calls token(text, number) for each token of line but the extra empty one, in order, until it
// returns false. The tokens are views into line, so a line of millions of them is never held as a
// list of strings.
template <class Token>
void ForEachToken(std::string_view line, Token token) {
  const auto separator = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t i = 0;
  for (std::size_t number = 0; i < line.size(); ++number) {
    while (i < line.size() && separator(line[i])) ++i;
    const std::size_t begin = i;
    while (i < line.size() && !separator(line[i])) ++i;
    if (i > begin && !token(line.substr(begin, i - begin), number)) return;
  }
}

// The numbers of a line: each token read by ParseNumber (first "," as "."), no range test;
// tokens that do not parse, and a lone ".", are left out ("*" is left out too).
void SplitNumbers(std::string_view line, int skip, arofdoubleM& values);

// The first count numbers of a line as SplitNumbers reads them (fewer when it holds fewer), without
// reading the tokens after them.
void FirstNumbers(std::string_view line, std::size_t count, arofdoubleM& values);

// As SplitNumbers, but a lone "." reads as 0 and each number is rounded to the nearest integer,
// halves to even. Numbers outside the 32-bit range are left out.
void SplitInts(std::string_view line, int skip, arofintM& values);

// The tokens numbered skip or more as they stand (the extra empty token included).
void SplitWords(std::string_view line, int skip, arofstrM& words);

// prefix followed by the values in decimal, one blank between values, none after the prefix
// (the prefix carries its own trailing blank) and none at the end.
std::string JoinInts(const arofintM& values, std::string_view prefix);

// As JoinInts with each value written by FormatNumber(value, decimals, mode) ("*" if missing).
std::string JoinNumbers(const arofdoubleM& values, std::string_view prefix, int decimals, int mode);

}  // namespace pelvanor
