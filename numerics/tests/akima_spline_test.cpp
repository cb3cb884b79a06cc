/*
 * Tests the Akima spline builder and evaluator. It checks the table layout, exact reproduction of
 * lines and of parabolas on equal spacing, agreement with reference values on inner intervals, and
 * monotone output on step data. It also checks that input order does not matter, that an outlier
 * changes only nearby intervals, and that bad input is refused without touching the output table.
 */
#include "numerics/akima_spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>

namespace pelvanor {
namespace {

// The node count passed is the number of points given.
arofdoubleM Build(const arofdoubleM& x, const arofdoubleM& y) {
  arofdoubleM table;
  BuildAkimaSpline(x, y, static_cast<int>(x.size()), table);
  return table;
}

TEST(AkimaSpline, TableLayout) {
  const arofdoubleM table = Build({0, 1, 2, 3, 4}, {0, 1, 4, 9, 16});
  ASSERT_EQ(table.size(), 24u);
  // With five nodes, the x values occupy indices 3 to 7 and the per-interval blocks start at 8,
  // four entries each. So index 20 is y at the start of interval 3 (x = 3, y = 9).
  EXPECT_EQ(table[0], 24);
  EXPECT_EQ(table[1], 3);
  EXPECT_EQ(table[2], 5);
  EXPECT_EQ(table[3 + 4], 4);  // last node
  EXPECT_EQ(table[8 + 4 * 3], 9);  // y at the start of the last interval
}

TEST(AkimaSpline, ReproducesLinesEverywhereAndParabolasOnEqualSpacing) {
  const arofdoubleM x{0, 1, 2, 3, 4, 5, 6};
  arofdoubleM line, parabola;
  for (double v : x) {
    line.push_back(3 - 2 * v);
    parabola.push_back(v * v - 3 * v + 1);
  }
  const arofdoubleM lineTable = Build(x, line), parabolaTable = Build(x, parabola);
  // Points from -2 to 8 lie beyond the nodes 0 to 6 on both sides, so the extrapolation must also
  // reproduce both curves.
  for (double t = -2; t <= 8; t += 0.37) {
    EXPECT_NEAR(EvalSpline(lineTable, t), 3 - 2 * t, 1e-12) << t;
    EXPECT_NEAR(EvalSpline(parabolaTable, t), t * t - 3 * t + 1, 1e-12) << t;
  }
}

TEST(AkimaSpline, CubicSamplesAndScipyOnInnerIntervals) {
  const arofdoubleM x{0, 1, 1.5, 3, 4, 4.5, 6, 7.5, 8, 10};
  arofdoubleM y;
  for (double v : x) y.push_back(v * v * v - 4 * v * v + 2 * v);
  const arofdoubleM table = Build(x, y);
  // Every node must be hit on uneven spacing.
  for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(EvalSpline(table, x[i]), y[i], 1e-12) << x[i];
  // scipy 1.10 Akima1DInterpolator(x, y) at points of the intervals 2..6, whose node slopes
  // both use Akima's inner weights (the end rules differ).
  const double reference[][2] = {
      {1.875, -3.412623355263158},  {2.25, -3.7253289473684212},  {2.7, -3.4997368421052633},
      {3.25, -1.6829291615667075},  {3.5, 0.89925030599755207},   {3.8, 5.0134638922888577},
      {4.125, 10.162186783491649},  {4.25, 12.827362430396331},   {4.4, 16.498847035702596},
      {4.875, 30.742490096830988},  {5.25, 45.503741197183103},   {5.7, 67.205957746478887},
      {6.375, 109.35216934562663},  {6.75, 140.13703492167102},   {7.2, 182.09232375979113},
  };
  for (const auto& r : reference) EXPECT_NEAR(EvalSpline(table, r[0]), r[1], 1e-10) << r[0];
}

TEST(AkimaSpline, StaysMonotoneOnStepData) {
  const arofdoubleM x{0, 1, 2, 3, 4, 5, 6, 7};
  const arofdoubleM y{0, 0, 0, 0, 1, 1, 1, 1};
  const arofdoubleM table = Build(x, y);
  double previous = EvalSpline(table, 0);
  // Steps of 0.01 cover all seven intervals; the 1e-15 slack allows for rounding on the flat
  // parts.
  for (double t = 0; t <= 7; t += 0.01) {
    const double v = EvalSpline(table, t);
    EXPECT_GE(v, previous - 1e-15) << t;
    EXPECT_GE(v, -1e-15);
    EXPECT_LE(v, 1 + 1e-15);
    previous = v;
  }
}

TEST(AkimaSpline, OrderOfInputPointsDoesNotMatter) {
  const arofdoubleM x{0, 1, 2, 3, 4, 5}, y{1, 3, 2, 5, 4, 0};
  const arofdoubleM ascending = Build(x, y);
  // The comparison is exact, so every input order must produce a bit-identical table after
  // sorting.
  EXPECT_EQ(Build({5, 4, 3, 2, 1, 0}, {0, 4, 5, 2, 3, 1}), ascending);
  EXPECT_EQ(Build({3, 0, 5, 1, 4, 2}, {5, 1, 0, 3, 4, 2}), ascending);
}

TEST(AkimaSpline, OutlierChangesOnlyNearbyIntervals) {
  arofdoubleM x, y;
  for (int i = 0; i < 16; ++i) {
    x.push_back(i);
    y.push_back(0.5 * i + 1);
  }
  const int k = 8;
  y[k] += 10;
  const arofdoubleM table = Build(x, y);
  for (int interval = 0; interval < 15; ++interval) {
    // A node's slope uses secants on both sides of it, so raising y[8] may affect only intervals 5
    // to 10. Every other interval must still follow the straight line.
    if (interval >= k - 3 && interval <= k + 2) continue;
    const double t = interval + 0.5;
    EXPECT_NEAR(EvalSpline(table, t), 0.5 * t + 1, 1e-12) << interval;
  }
}

TEST(AkimaSpline, FailsOnTooFewOrRepeatedPoints) {
  // table starts as {42}, so the checks below can show that failed builds leave it untouched.
  arofdoubleM table{42};
  try {
    BuildAkimaSpline({0, 1, 2, 3}, {0, 1, 2, 3}, 4, table);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "BuildAkimaSpline: N<5!");
  }
  EXPECT_THROW(BuildAkimaSpline({0, 1, 1, 3, 4}, {0, 1, 2, 3, 4}, 5, table), std::invalid_argument);
  // A node count larger than the arrays is refused as well.
  EXPECT_THROW(BuildAkimaSpline({0, 1, 2}, {0, 1, 2}, 5, table), std::invalid_argument);
  EXPECT_EQ(table, arofdoubleM{42});
  // A node count of 5 uses only the first five points; the sixth point (99) is ignored, as
  // table[2] = 5 shows.
  EXPECT_NO_THROW(BuildAkimaSpline({0, 1, 2, 3, 4, 99}, {0, 1, 2, 3, 4, 99}, 5, table));
  EXPECT_EQ(table[2], 5);
  EXPECT_EQ(EvalSpline({}, 1.0), MissingValue);
}

}  // namespace
}  // namespace pelvanor
