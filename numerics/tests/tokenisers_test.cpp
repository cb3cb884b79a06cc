/*
 * Runs the tokenisers and joiners over worked lines. It checks the extra empty token, skip
 * numbering, integer rounding and the blank rules of the joiners.
 */
#include "numerics/tokenisers.h"

#include <gtest/gtest.h>

namespace pelvanor {
namespace {

TEST(Tokenise, TrailingSeparatorsAndBlankLines) {
  struct Case {
    const char* line;
    arofstrM expected;
  };
  // "a b  " ends in two blanks and so gets the extra "", while "a b " ends in one and gets none;
  // leading blanks, as in "  a", add nothing.
  const Case cases[] = {
      {"a b  ", {"a", "b", ""}},
      {"a b ", {"a", "b"}},
      {"a\tb\t\t", {"a", "b", ""}},
      {"   ", {""}},
      {" ", {""}},
      {"", {}},
      {"  a", {"a"}},
      {"a", {"a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("line '") + c.line + "'");
    EXPECT_EQ(Tokenise(c.line), c.expected);
    // words starts non-empty, so the check shows that SplitWords replaces its output rather than
    // appending.
    arofstrM words{"old"};
    SplitWords(c.line, 0, words);
    EXPECT_EQ(words, c.expected);
  }
}

TEST(SplitNumbers, SkipsUnparsableFieldsButCountsThem) {
  const std::string line = "1  2,5\tx 3";
  struct Case {
    int skip;
    arofdoubleM expected;
  };
  // The tokens are numbered "1" 0, "2,5" 1, "x" 2 and "3" 3. x never parses but keeps its number,
  // so skip 3 leaves {3} and skip -2 keeps all.
  const Case cases[] = {{0, {1, 2.5, 3}}, {1, {2.5, 3}}, {3, {3}}, {4, {}}, {-2, {1, 2.5, 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skip);
    arofdoubleM values{7};
    SplitNumbers(line, c.skip, values);
    EXPECT_EQ(values, c.expected);
  }
  arofdoubleM values;
  SplitNumbers("* . , 4 123456789 5,0,1", 0, values);
  EXPECT_EQ(values, (arofdoubleM{4, 123456789}));
  const arofdoubleM all{4, 123456789, 6};
  for (const std::size_t count : {0, 1, 2, 3, 4}) {
    SCOPED_TRACE(count);
    SplitNumbers("* . , 4 x 123456789 5,0,1 6", 0, values, count);
    EXPECT_EQ(values, arofdoubleM(all.begin(), all.begin() + std::min<std::size_t>(count, all.size())));
  }
}

TEST(SplitInts, RoundsHalvesToEvenAndReadsLoneDotAsZero) {
  arofintM values;
  // "7,6" reads as 7.6 and rounds to 8. "1e12" lies outside 32 bits and "x" does not parse, so
  // both are dropped.
  SplitInts("2.5 3.5 . -2.5 7,6 1e12 x", 0, values);
  EXPECT_EQ(values, (arofintM{2, 4, 0, -2, 8}));
}

TEST(SplitWords, KeepsCommasAndSkipsTokens) {
  arofstrM words;
  SplitWords("name 1,5  ", 1, words);
  EXPECT_EQ(words, (arofstrM{"1,5", ""}));
}

TEST(Join, PrefixCarriesItsOwnBlank) {
  EXPECT_EQ(JoinNumbers({1, MissingValue}, "v ", 1, 0), "v 1.0 *");
  EXPECT_EQ(JoinNumbers({}, "v ", 1, 0), "v ");
  EXPECT_EQ(JoinInts({3, -4, 5}, "n"), "n3 -4 5");
}

}  // namespace
}  // namespace pelvanor
