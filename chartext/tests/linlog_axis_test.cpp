/*
 * Tests the lin-log axis helpers: tolerant rounding, rounding to decades, AdjustAxisRange's choice
 * of lin-log mode and its scale constant, rounded and fixed limits, decade labels with minor
 * ticks, and a chart model with the extensions installed. Each test builds a TChartAxis and calls
 * AdjustAxisRange before it reads LinLogMode or LinLogConstant. The label and tick tests also call
 * it before LinLogLabels and LinLogMinorTicks. The expected positions in the last test follow the
 * transform log10(1 + |v| / c).
 */
#include "chartext/linlog_axis.h"

#include <gtest/gtest.h>

#include <cmath>

#include "chartext/chart_extensions.h"

namespace pelvanor::chartext {
namespace {

using chart::TChartAxis;

// Returns a logarithmic axis with the given limits, ready for AdjustAxisRange; callers change
// further fields before adjusting.
TChartAxis LogAxis(double lo, double hi) {
  TChartAxis axis(false, false);
  axis.Logarithmic = true;
  axis.Minimum = lo;
  axis.Maximum = hi;
  return axis;
}

TEST(LinLogAxis, ToleranceAndDecades) {
  // Values within a tiny tolerance of an integer snap to it, so both 2.99999999999 and
  // 3.00000000001 give 3, while 3.001 is far enough off to ceil to 4.
  EXPECT_EQ(TolerantCeil(2.99999999999), 3);
  EXPECT_EQ(TolerantCeil(3.00000000001), 3);
  EXPECT_EQ(TolerantCeil(3.001), 4);
  // The same tolerance applies to floors of negatives; -1.5 is not near an integer and floors
  // plainly to -2.
  EXPECT_EQ(TolerantFloor(-1.99999999999), -2);
  EXPECT_EQ(TolerantFloor(-1.5), -2);
  // Zero gives zero rather than a power of ten, and the sign is kept on negative inputs.
  EXPECT_DOUBLE_EQ(DecadeRound(0), 0);
  EXPECT_DOUBLE_EQ(DecadeRound(-37), -100);  // log10 37 = 1.57 rounds to 2
  EXPECT_DOUBLE_EQ(DecadeRound(0.004), 0.01);  // log10 0.004 = -2.4 rounds to -2
  // Exactly half a decade (log10 = 2.5) rounds to the even exponent.
  EXPECT_DOUBLE_EQ(DecadeRound(std::pow(10.0, 2.5)), 100);
}

TEST(LinLogAxis, ModeAndScaleConstantFromThePartExamples) {
  const struct {
    const char* name;
    double lo, hi;
    bool useMinDecade;
    double minDecade;
    bool linlog;
    double c;
  } cases[] = {
      {"positive range stays plain", 0.5, 2000, false, 0.01, false, 1.0},
      {"range reaching below zero", -50, 2000, false, 0.01, true, 1.0 / 9.0},
      {"range reaching zero", 0, 2000, false, 0.01, true, 1.0 / 9.0},
      {"min dec 0.01", -50, 2000, true, 0.01, true, 0.01 / 9.0},
      {"min dec 0 takes m / 100", -50, 2000, true, 0, true, 10.0 / 9.0},
      {"min dec above the data", -5, 20, true, 100, true, 10.0 / 9.0},
      {"negative maximum", -2000, -500, false, 0.01, true, 0.01 / 9.0},
  };
  // Every expected constant in the table is a decade divided by 9: 1/9, 0.01/9 or 10/9. A range
  // that stays positive keeps the plain log axis.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TChartAxis axis = LogAxis(c.lo, c.hi);
    axis.UseMinDecade = c.useMinDecade;
    axis.MinDecade = c.minDecade;
    AdjustAxisRange(axis);
    EXPECT_EQ(axis.LinLogMode, c.linlog);
    if (c.linlog) {
      // The tolerance is relative because the constants span a thousandfold, from 0.01/9 to 10/9.
      EXPECT_NEAR(axis.LinLogConstant, c.c, c.c * 1e-12);
    }
  }
  // A non-logarithmic axis does not enter lin-log mode even though -5..5 crosses zero.
  TChartAxis linear = LogAxis(-5, 5);
  linear.Logarithmic = false;
  AdjustAxisRange(linear);
  EXPECT_FALSE(linear.LinLogMode);
}

TEST(LinLogAxis, RoundedAndFixedLimits) {
  TChartAxis linear(true, false);
  linear.RoundedLimits = true;
  linear.Increment = 5;
  linear.Minimum = 3;
  linear.Maximum = 17;
  // A linear axis with Increment 5 rounds 3..17 outward to multiples of 5: 0..20.
  AdjustAxisRange(linear);
  EXPECT_DOUBLE_EQ(linear.Minimum, 0);
  EXPECT_DOUBLE_EQ(linear.Maximum, 20);

  TChartAxis linlog = LogAxis(-37, 420);
  linlog.RoundedLimits = true;
  // Each end rounds outward to a decade of its own sign: -37 to -100 and 420 to 1000.
  AdjustAxisRange(linlog);
  EXPECT_DOUBLE_EQ(linlog.Minimum, -100);
  EXPECT_DOUBLE_EQ(linlog.Maximum, 1000);

  TChartAxis negative = LogAxis(-420, -0.37);
  negative.RoundedLimits = true;
  // Outward on the negative side, -0.37 goes toward zero to -0.1. That value is not exact in
  // binary, hence EXPECT_NEAR.
  AdjustAxisRange(negative);
  EXPECT_DOUBLE_EQ(negative.Minimum, -1000);
  EXPECT_NEAR(negative.Maximum, -0.1, 1e-15);

  TChartAxis plain = LogAxis(3, 17);
  plain.RoundedLimits = true;
  // A positive log range rounds to whole decades, 3..17 to 1..100.
  AdjustAxisRange(plain);
  EXPECT_DOUBLE_EQ(plain.Minimum, 1);
  EXPECT_DOUBLE_EQ(plain.Maximum, 100);
  TChartAxis single = LogAxis(10, 10);
  single.RoundedLimits = true;
  // A single-point range at 10 still widens to the decades on either side, 1..100.
  AdjustAxisRange(single);
  EXPECT_DOUBLE_EQ(single.Minimum, 1);
  EXPECT_DOUBLE_EQ(single.Maximum, 100);

  TChartAxis zoomed = LogAxis(-37, 420);
  zoomed.RoundedLimits = true;
  // SetMinMax fixes the limits, so rounding is skipped, while the lin-log mode is still chosen
  // from -37.
  zoomed.SetMinMax(-37, 420);
  AdjustAxisRange(zoomed);
  EXPECT_DOUBLE_EQ(zoomed.Minimum, -37);  // limits set by hand are not rounded
  EXPECT_TRUE(zoomed.LinLogMode);

  TChartAxis fixed(true, false);
  fixed.Automatic = fixed.AutomaticMinimum = false;
  fixed.FixedAutoRange = true;
  fixed.FixedAutoMin = 0;
  fixed.FixedAutoMax = 10;
  fixed.Minimum = -3;
  fixed.Maximum = 99;
  // With FixedAutoRange only the maximum is replaced by FixedAutoMax; the minimum -3 stays,
  // although FixedAutoMin is 0.
  AdjustAxisRange(fixed);
  EXPECT_DOUBLE_EQ(fixed.Minimum, -3);
  EXPECT_DOUBLE_EQ(fixed.Maximum, 10);
}

TEST(LinLogAxis, DecadeLabelsAndMinorTicks) {
  TChartAxis axis = LogAxis(-100, 100);
  axis.LinLogDecades = 2;  // t = 1: the decade 1 is one transformed unit from zero
  AdjustAxisRange(axis);
  ASSERT_NEAR(axis.LinLogConstant, 1.0 / 9.0, 1e-15);
  // Labels sit at each decade on both sides of zero and at zero itself, from -100 to 100.
  const auto labels = LinLogLabels(axis);
  const double expected[] = {-100, -10, -1, 0, 1, 10, 100};
  ASSERT_EQ(labels.size(), std::size(expected));
  for (size_t i = 0; i < labels.size(); ++i) EXPECT_NEAR(labels[i].Value, expected[i], 1e-9);
  EXPECT_EQ(labels[0].Text, "-100");
  EXPECT_EQ(labels[3].Text, "0");

  // Minor ticks fall at the integer multiples inside each decade, so 1..10 holds 2 through 9.
  // Every tick lies strictly inside the axis range.
  const auto ticks = LinLogMinorTicks(axis, labels);
  // Between 1 and 10: 2 .. 9.
  std::vector<double> between;
  for (double t : ticks)
    if (t > 1 && t < 10) between.push_back(t);
  ASSERT_EQ(between.size(), 8u);
  EXPECT_NEAR(between.front(), 2, 1e-12);
  EXPECT_NEAR(between.back(), 9, 1e-12);
  for (double t : ticks) EXPECT_TRUE(t > -100 && t < 100);

  // Labels below the minimum are left out.
  TChartAxis partial = LogAxis(-37, 420);
  AdjustAxisRange(partial);
  // For -37..420 the outer labels -100 and 1000 fall outside the limits, leaving -10 up to 100.
  const auto some = LinLogLabels(partial);
  ASSERT_FALSE(some.empty());
  EXPECT_NEAR(some.front().Value, -10, 1e-9);
  EXPECT_NEAR(some.back().Value, 100, 1e-9);
}

TEST(LinLogAxis, ChartRangesRunThroughTheExtensions) {
  chart::TChartModel chart;
  InstallChartExtensions(chart);
  auto& line = chart.AddSeries(std::make_unique<chart::TLineSeries>());
  line.AddXY(0, -50);
  line.AddXY(1, 2000);
  chart.LeftAxis.Logarithmic = true;
  // CalcAxisRanges runs the installed extension. Data -50..2000 gives lin-log with c = 1/9, and
  // the unrounded minimum -50.
  chart.CalcAxisRanges();
  EXPECT_TRUE(chart.LeftAxis.LinLogMode);
  EXPECT_DOUBLE_EQ(chart.LeftAxis.Minimum, -50);
  EXPECT_NEAR(chart.LeftAxis.LinLogConstant, 1.0 / 9.0, 1e-15);
  chart.LeftAxis.IStartPos = 0;
  chart.LeftAxis.IEndPos = 300;
  // Zero lies where the transform puts it: f(50) / (f(50) + f(2000)) of the way up.
  const double c = 1.0 / 9.0;
  // With c = 1/9: f(50) = log10(451) ≈ 2.654 and f(2000) = log10(18001) ≈ 4.255, so share ≈ 0.384.
  // The pixel counts down from IEndPos: 300 - 115.2 ≈ 184.8, rounded to 185.
  const double share = std::log10(1 + 50 / c) / (std::log10(1 + 50 / c) + std::log10(1 + 2000 / c));
  EXPECT_EQ(chart.LeftAxis.CalcPosValue(0), static_cast<int>(std::nearbyint(300 - 300 * share)));
}

}  // namespace
}  // namespace pelvanor::chartext
