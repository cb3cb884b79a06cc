#include "views2d/colour_bar_scale.h"

#include <cmath>

#include <gtest/gtest.h>

namespace pelvanor::views2d {
namespace {

TEST(ColourBarScale, NiceTicksOnRoundValues) {
  // 0..100 over 300 px with 12 px labels: of the steps tried (100, 50, 10, 5, ...) the one whose
  // (n + 1) x 12 / 300 comes closest to 0.7.
  const arofdoubleM t = NiceTicks(300, 100, 0, 12);
  ASSERT_EQ(t.size(), 21u);  // step 5: 22 x 12 / 300 = 0.88 beats step 10 (0.48)
  EXPECT_DOUBLE_EQ(t[1], 5);
  EXPECT_DOUBLE_EQ(t.front(), 0);
  EXPECT_DOUBLE_EQ(t.back(), 100);
  EXPECT_TRUE(NiceTicks(300, 5, 5, 12).empty());
  EXPECT_EQ(NiceTicks(30, 10, 0, 12), (arofdoubleM{5}));  // three labels do not fit
}

TEST(ColourBarScale, RoundTicksAndLabels) {
  arofdoubleM t = {-0.5, 1e-17, 0.5};
  RoundTicks(t, 0.05);
  EXPECT_EQ(t[1], 0.0);
  arofdoubleM u = {0.30000000000000004, 0.6000000000000001, 0.9};
  RoundTicks(u, 0.05);
  EXPECT_EQ(u[0], 0.3);
  EXPECT_EQ(u[1], 0.6);
  EXPECT_EQ(TickLabel(0.3), "0.3");
  EXPECT_EQ(TickLabel(100), "100");
  EXPECT_EQ(TickLabel(1234567), "1.2^6");
  EXPECT_EQ(TickLabel(0.000012), "1.2^-5");
  EXPECT_EQ(TickLabel(-2.5), "-2.5");
}

// One text form per bar: never "2.7^-3" beside "0.0018".
TEST(ColourBarScale, BarLabelsShareOneForm) {
  struct Case {
    arofdoubleM values;
    arofstrM labels;
  };
  const Case cases[] = {
      {{0.0018, 0.0027438}, {"0.0018", "0.0027"}},  // within 0.05 of the 0.00094 spacing
      {{0.0009, 0.0018, 0.0027, 0.0036}, {"0.0009", "0.0018", "0.0027", "0.0036"}},
      {{0.00045, 0.0009, 0.0018, 0.0027}, {"0.00045", "0.0009", "0.0018", "0.0027"}},  // uneven: each its own
      {{0.5, 1, 1.5}, {"0.5", "1.0", "1.5"}},
      {{-0.5, 1e-17, 0.5}, {"-0.5", "0.0", "0.5"}},
      {{100, 200, 300}, {"100", "200", "300"}},
      {{0.1, 1, 10, 100}, {"0.1", "1", "10", "100"}},  // a logarithmic bar: each as short as it reads
      {{1234.5, 2000}, {"1234", "2000"}},  // halves to even, within 0.05 of the spacing
      {{1.5e7, 2.5e7}, {"15000000", "25000000"}},
      {{1.5e8, 2.5e8}, {"1.5^8", "2.5^8"}},
      {{1.2e-8, 2.4e-8}, {"1.2^-8", "2.4^-8"}},
      {{7}, {"7"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values.empty() ? 0.0 : c.values.front());
    EXPECT_EQ(BarLabels(c.values), c.labels);
  }
  // Levels of misfit maps of every scale: all fixed-point with one decimal count, or all exponent.
  for (double scale : {1e-6, 1e-4, 1e-3, 0.37, 1.0, 55.0, 1e4, 1e7}) {
    arofdoubleM levels;
    for (int i = 1; i <= 9; ++i) levels.push_back(scale * (0.3 * i + 0.00517 * i * i));
    const arofstrM labels = BarLabels(levels);
    const auto decimals = [](const std::string& t) {
      const std::size_t point = t.find('.');
      return t.find('^') != std::string::npos ? -1 : point == std::string::npos ? 0 : int(t.size() - point - 1);
    };
    for (const std::string& label : labels) {
      SCOPED_TRACE(scale);
      EXPECT_EQ(decimals(label), decimals(labels.front())) << label;
      EXPECT_LE(label.size(), 8u);
    }
  }
}

TEST(ColourBarScale, LogBarOfTheDefaultRange) {
  // 0.1 .. 100 on a 300 px bar: decades, the top one first, at evenly spaced rows.
  SectionModel s;
  s.SetColorRange(0.1, 100);
  s.SetColorMode(kLogScale);
  const auto ticks = ColourBarTicks(s, 10, 300, 12);
  ASSERT_GE(ticks.size(), 4u);
  EXPECT_DOUBLE_EQ(ticks.front().value, 100);
  EXPECT_NEAR(ticks.front().y, 10, 1e-9);
  EXPECT_DOUBLE_EQ(ticks.back().value, 0.1);
  EXPECT_NEAR(ticks.back().y, 310, 1e-9);
  for (std::size_t i = 1; i < ticks.size(); ++i) EXPECT_GT(ticks[i].y, ticks[i - 1].y);
  // The label of 10 stands one third down the bar.
  for (const auto& t : ticks) {
    if (t.value == 10) EXPECT_NEAR(t.y, 110, 1e-9);
  }
}

}  // namespace
}  // namespace pelvanor::views2d
