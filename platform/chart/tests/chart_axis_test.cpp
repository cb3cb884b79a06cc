/*
 * Tests for the axis's value-to-pixel mapping and back, on linear, logarithmic and
 * linear-logarithmic scales in both directions, along with end offsets, degenerate ranges, label
 * lists in displayed units and scrolling. Each test builds its axis with MakeAxis, whose 100..500
 * pixel span all the expected numbers assume. The mapping cases are table-driven, and each
 * expected pixel is a closed form traced by hand.
 */
#include "platform/chart/chart_axis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pelvanor::chart {
namespace {

// Fixes the span at 100..500 (400 pixels) unless the caller gives others, so each value's pixel
// can be worked out by hand.
TChartAxis MakeAxis(bool horizontal, double lo, double hi, int start = 100, int end = 500) {
  TChartAxis axis(horizontal, false);
  axis.Minimum = lo;
  axis.Maximum = hi;
  axis.IStartPos = start;
  axis.IEndPos = end;
  return axis;
}

struct MappingCase {
  const char* name;
  bool horizontal, inverted, logarithmic, linlog;
  double lo, hi, value;
  double expectedPixel;  // closed form, before rounding
};

TEST(ChartAxis, ValueToPixelAndBack) {
  // The expected linear-logarithmic transform, sign(v) times log10(1 + |v|/c); with c = 1/9, f(1)
  // = log10(10) = 1.
  const double c = 1.0 / 9.0;
  const auto f = [c](double v) { return (v < 0 ? -1 : 1) * std::log10(1 + std::fabs(v) / c); };
  // Worked examples: 2.5 on 0..10 is a quarter of the span, so pixel 200 horizontally and 400
  // vertically, because vertical axes run upward from 500. 10 on 1..1000 is one of three decades,
  // so 100 + 133.3, which rounds to 233.
  const MappingCase cases[] = {
      {"linear horizontal", true, false, false, false, 0, 10, 2.5, 100 + 400 * 0.25},
      {"linear vertical", false, false, false, false, 0, 10, 2.5, 500 - 400 * 0.25},
      {"linear horizontal inverted", true, true, false, false, 0, 10, 2.5, 500 - 400 * 0.25},
      {"linear vertical inverted", false, true, false, false, 0, 10, 2.5, 100 + 400 * 0.25},
      {"negative range", true, false, false, false, -20, -10, -12.5, 100 + 400 * 0.75},
      {"log horizontal", true, false, true, false, 1, 1000, 10, 100 + 400 / 3.0},
      {"log vertical inverted", false, true, true, false, 1, 1000, 100, 100 + 800 / 3.0},
      {"linlog horizontal", true, false, true, true, -50, 2000, 10,
       100 + 400 * (f(10) - f(-50)) / (f(2000) - f(-50))},
      {"linlog vertical", false, false, true, true, -50, 2000, -7,
       500 - 400 * (f(-7) - f(-50)) / (f(2000) - f(-50))},
      {"linlog inverted", true, true, true, true, -50, 2000, 0,
       500 - 400 * (f(0) - f(-50)) / (f(2000) - f(-50))},
  };
  for (const auto& m : cases) {
    SCOPED_TRACE(m.name);
    TChartAxis axis = MakeAxis(m.horizontal, m.lo, m.hi);
    axis.Inverted = m.inverted;
    axis.Logarithmic = m.logarithmic;
    axis.LinLogMode = m.linlog;
    axis.LinLogConstant = c;
    const int pixel = axis.CalcPosValue(m.value);
    // The closed form is rounded to the nearest pixel before comparing, since the axis returns
    // whole pixels.
    EXPECT_EQ(pixel, static_cast<int>(std::nearbyint(m.expectedPixel)));
    // Back to a value: within one pixel's worth of the axis scale.
    const double back = axis.CalcPosPoint(pixel);
    // The tolerance is the width of one pixel at this spot, which varies along a logarithmic axis.
    const double onePixel = std::fabs(axis.CalcPosPoint(pixel + 1) - back);
    EXPECT_NEAR(back, m.value, onePixel + 1e-12);
    // The ends of the range land on the ends of the axis.
    const bool minAtStart = m.horizontal != m.inverted;
    EXPECT_EQ(axis.CalcPosValue(m.lo), minAtStart ? 100 : 500);
    EXPECT_EQ(axis.CalcPosValue(m.hi), minAtStart ? 500 : 100);
  }
}

// End offsets keep the range's ends that many pixels inside the axis (100 .. 500 here).
TEST(ChartAxis, EndOffsetsKeepTheRangeInsideTheAxis) {
  struct Case {
    const char* name;
    bool horizontal, inverted;
    int minimumOffset, maximumOffset;
    int atMinimum, atMaximum;
  };
  // Horizontal example: the minimum lands at 100 + 10 = 110, the maximum at 500 - 20 = 480, and 5
  // at (110 + 480) / 2 = 295. In the last case the offsets sum to 500, more than the 400-pixel
  // span, so they are dropped.
  const Case cases[] = {
      {"horizontal", true, false, 10, 20, 110, 480},
      {"vertical", false, false, 10, 20, 490, 120},
      {"horizontal inverted", true, true, 10, 20, 490, 120},
      {"vertical inverted", false, true, 10, 20, 110, 480},
      {"no room left: offsets ignored", true, false, 300, 200, 100, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TChartAxis axis = MakeAxis(c.horizontal, 0, 10);
    axis.Inverted = c.inverted;
    axis.MinimumOffset = c.minimumOffset;
    axis.MaximumOffset = c.maximumOffset;
    EXPECT_EQ(axis.CalcPosValue(0), c.atMinimum);
    EXPECT_EQ(axis.CalcPosValue(10), c.atMaximum);
    EXPECT_EQ(axis.CalcPosValue(5), (c.atMinimum + c.atMaximum) / 2);
    EXPECT_DOUBLE_EQ(axis.CalcPosPoint(c.atMinimum), 0);
    EXPECT_DOUBLE_EQ(axis.CalcPosPoint(c.atMaximum), 10);
  }
}

// With minimum equal to maximum, a linear axis puts the value at the centre, (100 + 500) / 2 =
// 300, while a linear-logarithmic one puts it at the start.
TEST(ChartAxis, DegenerateRanges) {
  TChartAxis axis = MakeAxis(true, 5, 5);
  EXPECT_EQ(axis.CalcPosValue(5), 300);  // centre
  axis.Logarithmic = axis.LinLogMode = true;
  EXPECT_EQ(axis.CalcPosValue(5), 100);  // start
  TChartAxis log = MakeAxis(true, 1, 100);
  log.Logarithmic = true;
  EXPECT_EQ(log.CalcPosValue(-3), 100);  // values <= 0 at the minimum end
}

TEST(ChartAxis, LinLogTransformIsOddAndInvertible) {
  TChartAxis axis = MakeAxis(true, -1, 1);
  axis.Logarithmic = axis.LinLogMode = true;
  axis.LinLogConstant = 0.25;
  for (double v : {0.0, 1e-6, 0.3, 7.0, 1e5}) {
    EXPECT_DOUBLE_EQ(axis.ScaleForward(-v), -axis.ScaleForward(v));
    // The tolerance grows with v, since at 1e5 an absolute 1e-9 would be below double precision.
    EXPECT_NEAR(axis.ScaleInverse(axis.ScaleForward(v)), v, 1e-9 * std::max(1.0, v));
  }
  EXPECT_NEAR(axis.ScaleForward(0.25 * 9), 1.0, 1e-15);  // f(9C) = 1
}

TEST(ChartAxis, LinearLabelsInDisplayedUnits) {
  TChartAxis axis = MakeAxis(true, 0, 10);
  axis.Increment = 2;
  // 0..10 with a step of 2 gives 0, 2, 4, 6, 8, 10: six labels.
  auto labels = axis.LinearOrLogLabels(20);
  ASSERT_EQ(labels.size(), 6u);
  EXPECT_EQ(labels[1].Text, "2");
  EXPECT_DOUBLE_EQ(labels[5].Value, 10);

  // Displayed values (v + 100) x -2: range 200..220 displayed; labels stand at u/2 - 100, read -u.
  axis.DisplayOffset = 100;
  axis.DisplayFactor = -2;
  axis.Increment = 5;
  // The step of 5 is counted in displayed units over a 20-unit displayed span, giving five labels.
  // Value 2.5 displays as (2.5 + 100) x -2 = -205.
  labels = axis.LinearOrLogLabels(20);
  ASSERT_EQ(labels.size(), 5u);
  EXPECT_DOUBLE_EQ(labels[0].Value, 0.0);
  EXPECT_EQ(labels[0].Text, "-200");
  EXPECT_DOUBLE_EQ(labels[1].Value, 2.5);
  EXPECT_EQ(labels[1].Text, "-205");
}

TEST(ChartAxis, DisplayFactorZeroLabelsLikeFactorOne) {
  TChartAxis axis = MakeAxis(true, 0, 4);
  axis.Increment = 1;
  // A factor of 0 gives the same labels as 1, rather than collapsing every label to zero.
  axis.DisplayFactor = 0;
  const auto labels = axis.LinearOrLogLabels(10);
  ASSERT_EQ(labels.size(), 5u);
  EXPECT_DOUBLE_EQ(labels[3].Value, 3);
  EXPECT_EQ(labels[3].Text, "3");
}

TEST(ChartAxis, AutomaticStepAndLogDecades) {
  TChartAxis axis = MakeAxis(false, 0, 1);
  // 0..1 with a limit of 5 picks a step of 0.2, so six labels. A raw step of 7.3 rounds up to 10,
  // and 0.003 to 0.005.
  const auto labels = axis.LinearOrLogLabels(5);
  ASSERT_EQ(labels.size(), 6u);  // step 0.2
  EXPECT_EQ(labels[3].Text, "0.6");
  EXPECT_DOUBLE_EQ(NiceLabelStep(73, 10), 10);
  EXPECT_DOUBLE_EQ(NiceLabelStep(0.03, 10), 0.005);

  TChartAxis log = MakeAxis(false, 0.5, 2000);
  log.Logarithmic = true;
  // 0.5..2000 holds the decades 1, 10, 100 and 1000, and 1000 is written with a thousands
  // separator.
  const auto decades = log.LinearOrLogLabels(10);
  ASSERT_EQ(decades.size(), 4u);
  EXPECT_DOUBLE_EQ(decades[0].Value, 1);
  EXPECT_EQ(decades[3].Text, "1,000");
}

TEST(ChartAxis, ScrollMovesByTheMouseStepOnTheScale) {
  TChartAxis axis = MakeAxis(true, 0, 100);
  // 400 pixels over 100 units is 4 pixels per unit, so 40 pixels is 10 units. Scrolling also turns
  // the axis's automatic range off.
  axis.Scroll(300, 340);  // 40 px = 10 units to the right: the range moves left
  EXPECT_NEAR(axis.Minimum, -10, 1e-9);
  EXPECT_NEAR(axis.Maximum, 90, 1e-9);
  EXPECT_FALSE(axis.Automatic);

  TChartAxis log = MakeAxis(true, 1, 1000);
  log.Logarithmic = true;
  // 400 / 3 is integer division, giving pixel 233, just short of 10. Dragging it to the start
  // makes that value the new minimum, and the maximum stays three decades above it.
  const double start = log.CalcPosPoint(100 + 400 / 3);
  log.Scroll(100 + 400 / 3, 100);  // one decade to the left: the range moves one decade up
  EXPECT_NEAR(log.Minimum, start, start * 1e-9);
  EXPECT_NEAR(log.Maximum, 1000 * start, 1000 * start * 1e-9);

  // A linear-logarithmic axis moves its limits by the step in transformed units.
  const double c = 1.0 / 9.0;
  const auto f = [c](double v) { return (v < 0 ? -1 : 1) * std::log10(1 + std::fabs(v) / c); };
  const auto g = [c](double s) { return (s < 0 ? -1 : 1) * (std::pow(10.0, std::fabs(s)) - 1) * c; };
  TChartAxis linlog = MakeAxis(true, -50, 2000);
  linlog.Logarithmic = linlog.LinLogMode = true;
  linlog.LinLogConstant = c;
  // d is the step between pixels 200 and 250 in transformed units. Dragging right lowers both
  // limits by d, and the maximum's tolerance is looser because its values are larger.
  const double d = f(linlog.CalcPosPoint(250)) - f(linlog.CalcPosPoint(200));
  linlog.Scroll(200, 250);
  EXPECT_NEAR(linlog.Minimum, g(f(-50) - d), 1e-9);
  EXPECT_NEAR(linlog.Maximum, g(f(2000) - d), 1e-6);
}

}  // namespace
}  // namespace pelvanor::chart
