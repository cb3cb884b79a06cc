/*
 * Checks the statistics helpers on hand-worked cases: counting and averaging that skip missing
 * values, the robust and trimmed means with their tie rules, and the extremes found by FindMax and
 * FindMin in each mode. It also compares both means with plain quadratic scans over random data,
 * with and without ties.
 */
#include "numerics/statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace pelvanor {
namespace {

constexpr double M = MissingValue;

TEST(Statistics, CountsSumsAndMeansSkipMissingValue) {
  // Both MissingValue and NaN are left out, so three of the five values count.
  const arofdoubleM values{1, M, 2, std::nan(""), 6};
  EXPECT_EQ(CountValid(values), 3);
  EXPECT_DOUBLE_EQ(SumOfValid(values), 9.0);
  EXPECT_DOUBLE_EQ(MeanOfValid(values), 3.0);
  // A set with no valid value gives M, while an empty sum gives 0.
  EXPECT_EQ(MeanOfValid({M, M}), M);
  EXPECT_EQ(SumOfValid({}), 0.0);
}

TEST(Statistics, RobustMeanCases) {
  struct Case {
    arofdoubleM values;
    double expected;
  };
  const Case cases[] = {
      {{M, 3, 5}, 4},     {{1, 2, 100}, 2}, {{7}, 7},       {{M}, M},
      {{}, M},            {{M, 9, M}, 9},   {{4, 4, 4}, 4}, {{-1, 1, 0}, 0},  // ties: the first goes (-1, then 1)
      {{2, 1, 3, 3}, 3},  // mean 2.25: 1 goes; mean 8/3: 2 goes; then 3 and 3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.values));
    EXPECT_EQ(RobustMean(c.values), c.expected);
  }
}

TEST(Statistics, TrimmedMeanCases) {
  EXPECT_EQ(TrimmedMean({1, 2, 3}, 0.2), 1.0);  // 3 goes, then 2: later one on ties
  EXPECT_EQ(TrimmedMean({1, 2, 3}, 0.0), 1.0);
  EXPECT_EQ(TrimmedMean({1, 2, 3}, 5.0), 2.0);  // first pass only
  EXPECT_EQ(TrimmedMean({}, 0.2), M);
  // With 0.2 and 11 values the mean of the two values left after nine removals (every pass is
  // a tie between the ends, and the later element, the top one, goes).
  EXPECT_DOUBLE_EQ(TrimmedMean({0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, 0.2), 5.0);
  EXPECT_DOUBLE_EQ(TrimmedMean({100, 90, 80, 70, 60, 50, 40, 30, 20, 10, 0}, 0.2), 95.0);
  // With 5 values the single value left.
  EXPECT_EQ(TrimmedMean({1, 2, 3, 4, 50}, 0.2), 1.0);
  // MissingValue takes part like any number.
  EXPECT_DOUBLE_EQ(TrimmedMean({1, 2, M}, 5.0), (3 + M) / 3);
}

// Straightforward quadratic versions of the two loops, for comparison.
double RobustMeanByScanning(arofdoubleM set) {
  std::erase_if(set, [](double v) { return IsMissing(v); });
  if (set.empty()) return M;
  // Only a set that starts with two valid values is averaged. {1, 2, 100} first loses 100,
  // becoming {1, 2}, and then loses 1, the first of a tie, which gives 2.
  if (set.size() == 2) return (set[0] + set[1]) / 2;
  while (set.size() > 1) {
    long double sum = 0;
    for (double v : set) sum += v;
    const double m = static_cast<double>(sum / set.size());
    size_t far = 0;
    // The strict comparison keeps the earliest of equally far values, so the earlier one is
    // removed on a tie.
    for (size_t i = 1; i < set.size(); ++i)
      if (std::fabs(set[i] - m) > std::fabs(set[far] - m)) far = i;
    set.erase(set.begin() + far);
  }
  return set[0];
}

double TrimmedMeanByScanning(arofdoubleM set, double fraction) {
  // n is the starting size, and it stays fixed for the stop test below.
  const double n = set.size();
  while (true) {
    long double sum = 0;
    for (double v : set) sum += v;
    const double m = static_cast<double>(sum / set.size());
    const size_t k = set.size();
    if (k <= 1) return m;
    size_t far = 0;
    for (size_t i = 1; i < set.size(); ++i)
      if (std::fabs(set[i] - m) >= std::fabs(set[far] - m)) far = i;
    set.erase(set.begin() + far);
    // The mean returned is the one computed before this removal. For {1, 2, 3} with fraction 5,
    // the bound is 5 * 2 = 10, and 3 is not above it, so the result is 2.
    if (!(k > fraction * (n - 1))) return m;
  }
}

TEST(Statistics, RobustAndTrimmedMeansMatchAScanOnRandomData) {
  std::mt19937 random(7);
  // Integer draws from -20 to 20 repeat often, which exercises the tie rules.
  std::uniform_int_distribution<int> small(-20, 20);  // many ties
  std::normal_distribution<double> wide(5.0, 3.0);
  for (int trial = 0; trial < 200; ++trial) {
    arofdoubleM values(3 + trial % 40);
    for (double& v : values) v = trial % 2 ? small(random) : wide(random);
    // Every fifth trial one value is made missing. It is removed before TrimmedMean because that
    // function treats MissingValue as a number.
    if (trial % 5 == 0) values[trial % values.size()] = M;
    SCOPED_TRACE(trial);
    EXPECT_NEAR(RobustMean(values), RobustMeanByScanning(values), 1e-12);
    arofdoubleM noMissing = values;
    std::erase(noMissing, M);
    EXPECT_NEAR(TrimmedMean(noMissing, 0.2), TrimmedMeanByScanning(noMissing, 0.2), 1e-9);
  }
}

TEST(Statistics, ExtremesByModeWithSentinels) {
  struct Case {
    arofdoubleM values;
    bool max;
    int mode;
    double expected;
  };
  // Mode 0 takes every valid value, and mode 1 only positive ones (zero is excluded). Mode 2 takes
  // only negative ones, compared by magnitude: FindMax gives -3 from -3 and -1, and FindMin gives
  // -1 from -4 and -1. With nothing to pick, the sentinel ±1e20 shown is returned, and mode 3
  // gives 0.
  const Case cases[] = {
      {{M, -3, -1}, true, 0, -1},  {{M, -3, -1}, true, 1, -1e20}, {{M, -3, -1}, true, 2, -3},
      {{2, 0.5, -4}, false, 1, 0.5}, {{2, 0.5, -4}, false, 2, -4},   {{2, 0.5, -4, -1}, false, 2, -1},
      {{2, 0.5, -4}, false, 0, -4},  {{}, true, 0, -1e20},           {{}, true, 2, 1e20},
      {{}, false, 0, 1e20},          {{}, false, 1, -1e20},          {{}, false, 2, 1e20},
      {{1, 2}, true, 3, 0},          {{M}, false, 0, 1e20},          {{0, 0}, true, 1, -1e20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.values) + (c.max ? " max" : " min") + std::to_string(c.mode));
    EXPECT_EQ(c.max ? FindMax(c.values, c.mode) : FindMin(c.values, c.mode), c.expected);
  }
  EXPECT_EQ(FindMax2D({{1, -2}, {-5, 3}}, 2), -5);
  // An empty row and a row of missing values leave mode 2 with nothing, so it returns the
  // sentinel.
  EXPECT_EQ(FindMax2D({{}, {M, M}}, 2), 1e20);
  EXPECT_EQ(FindMin2D({{1, -2}, {-5, 3}}, 0), -5);
  EXPECT_EQ(FindMax2D({{1, -2}, {-5, 3}}, 0), 3);
}

}  // namespace
}  // namespace pelvanor
