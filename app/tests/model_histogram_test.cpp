/*
 * Checks the model histogram helpers against fixed references. ComputeHistogramBins takes values
 * and an optional colour range and returns 40 counts, the ends Lo and Hi and 40 bin positions from
 * Lo to Hi. TakeColorLinesBack turns the shown colour lines back into a minimum and a maximum, and
 * CellValuesInOrder flattens a cell array. Missing and NaN values are not counted, and an unset
 * range end falls back to the values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/model_histogram.h"

namespace {

using pelvanor::arofdoubleM;
using pelvanor::MissingValue;

// A value's bin is rint((v - lo) / (hi - lo) × 39), so lo falls in bin 0 and hi in bin 39.
TEST(ModelHistogram, CountsMatchNumpy) {
  // References: numpy.bincount(numpy.rint((v - lo) / (hi - lo) * 39), minlength=40).
  arofdoubleM inside, wide;
  // 1 + 0.99 sin stays between 0.01 and 1.99, so no value reaches the ends of the (-1, 3) range
  // and bins 0–9 and 30–39 stay empty.
  for (int i = 0; i < 100; ++i) inside.push_back(1 + std::sin(0.37 * i) * 0.99);  // within (0, 2)
  for (int i = 0; i < 60; ++i) wide.push_back(5 * std::sin(1.3 * i) + 0.1 * i);   // -4.02 .. 10.72
  struct Case {
    const char* name;
    arofdoubleM values;
    double colorMin, colorMax, lo, hi;
    std::vector<int> counts;
  } cases[] = {
      {"colour range (-1, 3) wider than the values", inside, -1, 3, -1, 3,
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12, 6, 6, 5, 6, 0, 5, 3, 3, 0,
        6, 6, 0, 6, 4, 2, 6, 6, 6, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"values wider than the colour range", wide, -1, 1, -4.017273278600765, 10.720159134436681,
       {1, 0, 4, 1, 1, 1, 1, 0, 1, 2, 3, 4, 1, 1, 3, 2, 0, 1, 3, 2,
        1, 1, 2, 2, 2, 1, 3, 5, 0, 1, 1, 1, 0, 1, 3, 2, 0, 1, 0, 1}},
      // Bin positions 0.5, 1.5, 2.5 and 38.5 round half to even; missing and NaN values are skipped.
      {"ties round to even", {1, 3, 5, 77, MissingValue, std::numeric_limits<double>::quiet_NaN()}, 0, 78, 0, 78,
       {1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HistogramBins bins = ComputeHistogramBins(c.values, c.colorMin, c.colorMax);
    EXPECT_DOUBLE_EQ(bins.Lo, c.lo);
    EXPECT_DOUBLE_EQ(bins.Hi, c.hi);
    EXPECT_EQ(bins.Counts, c.counts);
    ASSERT_EQ(bins.X.size(), 40u);
    EXPECT_DOUBLE_EQ(bins.X.front(), c.lo);
    EXPECT_DOUBLE_EQ(bins.X.back(), c.hi);
    // Bin positions are evenly spaced: X[20] = lo + 20/39 × (hi − lo).
    EXPECT_NEAR(bins.X[20], c.lo + 20.0 / 39 * (c.hi - c.lo), 1e-12 * (c.hi - c.lo));
  }
}

// Checks a range of zero width and ranges with one or both ends unset.
TEST(ModelHistogram, RangeWithoutWidthOrWithUnsetEnds) {
  struct Case {
    const char* name;
    arofdoubleM values;
    double colorMin, colorMax, lo, hi;
    int bin;  // where all values fall
  } cases[] = {
      // (5 - 4) / 2 x 39 = 19.5, rounded to even.
      {"one value spans lo - 1 .. lo + 1", {5, 5, 5}, HistogramRangeNotSet, HistogramRangeNotSet, 4, 6, 20},
      {"colour range of the values' own number", {5, 5}, 5, 5, 4, 6, 20},
      {"unset minimum leaves the low end to the values", {0, 0}, HistogramRangeNotSet, 3.9, 0, 3.9, 0},
      {"unset maximum leaves the high end to the values", {2, 2}, -1.9, HistogramRangeNotSet, -1.9, 2, 39},
      {"nothing to count and no range", {MissingValue}, HistogramRangeNotSet, HistogramRangeNotSet, -1, 1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HistogramBins bins = ComputeHistogramBins(c.values, c.colorMin, c.colorMax);
    EXPECT_DOUBLE_EQ(bins.Lo, c.lo);
    EXPECT_DOUBLE_EQ(bins.Hi, c.hi);
    int total = 0;
    for (int n : bins.Counts) total += n;
    if (c.bin < 0) {
      EXPECT_EQ(total, 0);
    } else {
      EXPECT_EQ(bins.Counts[c.bin], static_cast<int>(c.values.size()));
      EXPECT_EQ(total, static_cast<int>(c.values.size()));
    }
  }
}

// Crossed lines are swapped so that the minimum comes first, a hidden line leaves its end at
// HistogramRangeNotSet, and with no line shown both ends stay unset whatever the positions.
TEST(ModelHistogram, LinesTakenBackKeepMinimumBelowMaximum) {
  struct Case {
    const char* name;
    bool minShown, maxShown;
    double line1, line2, min, max;
  } cases[] = {
      {"lines in order", true, true, -1, 3, -1, 3},
      {"lines crossed", true, true, 2.5, 0.5, 0.5, 2.5},
      {"only the minimum line", true, false, 4, HistogramRangeNotSet, 4, HistogramRangeNotSet},
      {"only the maximum line", false, true, HistogramRangeNotSet, -2, HistogramRangeNotSet, -2},
      {"no line", false, false, 1, 2, HistogramRangeNotSet, HistogramRangeNotSet},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double min = HistogramRangeNotSet, max = HistogramRangeNotSet;
    TakeColorLinesBack(c.minShown, c.maxShown, c.line1, c.line2, min, max);
    EXPECT_EQ(min, c.min);
    EXPECT_EQ(max, c.max);
  }
}

// The last index varies fastest: [i][j][k] is read with k innermost.
TEST(ModelHistogram, CellValuesInIndexOrder) {
  const pelvanor::arararofdoubleM cells = {{{1, 2}, {3, 4}}, {{5, 6}, {7, 8}}};
  EXPECT_EQ(CellValuesInOrder(cells), (arofdoubleM{1, 2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
