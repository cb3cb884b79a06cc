#include "view3d/node_values.h"

#include <algorithm>
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "test_models.h"
#include "view3d/section_colours.h"

namespace pelvanor {
namespace {

using testing::SmallModel;

TEST(ValueToTexCoord, LinearLogAndDegenerateRanges) {
  struct Case {
    double lo, hi;
    bool log;
    double v, expected;
  };
  const Case cases[] = {
      {0, 100, false, 100, 0.01}, {0, 100, false, 0, 0.99},  {0, 100, false, 50, 0.5},
      {0, 100, false, 150, 0.01}, {0, 100, false, -5, 0.99}, {1, 100, true, 10, 0.5},
      {1, 100, true, 0, 0.99},    // clamped up to the minimum before the logarithm
      {0, 0, false, 0, 0.5},      // zero width: a valid middle coordinate
      {7, 7, true, 3, 0.5},
      {-10, 10, true, 5, 0.25},   // log scale over a range through 0: the linear rule
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.lo << ".." << c.hi << " log " << c.log << " v " << c.v);
    View3DState s;
    s.Colours.ColorMin = c.lo;
    s.Colours.ColorMax = c.hi;
    s.Colours.ColorMode = c.log ? kLogScale : kLinearScale;
    const double t = ValueToTexCoord(s, 0, c.v);
    EXPECT_NEAR(t, c.expected, 1e-12);
  }
}

TEST(LayerOpacity, StackedLayersHideAsMuchAsOneLayerOfTheOpacity) {
  struct Case {
    double o;
    int layers;
    double each;  // by hand: 1 - (1 - o)^(1 / layers)
  };
  const Case cases[] = {{0.5, 1, 0.5},   {0.5, 2, 1 - std::sqrt(0.5)}, {0.75, 2, 0.5}, {0.0, 20, 0.0},
                        {1.0, 20, 1.0},  {0.3, 0, 0.3},                {0.936, 3, 0.6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.o << " in " << c.layers);
    const double each = LayerOpacity(c.o, c.layers);
    EXPECT_NEAR(each, c.each, 1e-12);
    // Drawn over each other (alpha blending), the layers let through 1 - o of the background.
    double through = 1.0;
    for (int l = 0; l < std::max(c.layers, 1); ++l) through *= 1 - each;
    EXPECT_NEAR(1 - through, c.o, 1e-12);
  }
}

TEST(NodeValues, CornersBordersAndInteriorMeans) {
  // Values i + 10 j + 100 k + 1 (all positive).
  SmallModel m(3, 2, 4, [](int i, int j, int k) { return i + 10.0 * j + 100.0 * k + 1; });
  View3DState s;
  EXPECT_DOUBLE_EQ(NodeValue(m.View, s, 0, 0, 0), m.Cells[0][0][0][0]);
  EXPECT_DOUBLE_EQ(NodeValue(m.View, s, 3, 2, 4), m.Cells[0][2][1][3]);
  // Interior node: brute-force mean of the eight cells around it.
  double sum = 0, logSum = 0;
  for (int i : {0, 1})
    for (int j : {0, 1})
      for (int k : {1, 2}) {
        sum += m.Cells[0][i][j][k];
        logSum += std::log(m.Cells[0][i][j][k]);
      }
  EXPECT_NEAR(NodeValue(m.View, s, 1, 1, 2), sum / 8, 1e-12);
  s.Colours.ColorMode = kLogScale;
  EXPECT_NEAR(NodeValue(m.View, s, 1, 1, 2), std::exp(logSum / 8), 1e-9);
  // Geometric mean of eight equal values is the value.
  SmallModel flat(2, 2, 2, [](int, int, int) { return 42.0; });
  EXPECT_NEAR(NodeValue(flat.View, s, 1, 1, 1), 42.0, 1e-12);
  // A non-positive cell under the log scale: the plain mean, no NaN.
  SmallModel mixed(2, 1, 1, [](int i, int, int) { return i == 0 ? -2.0 : 4.0; });
  EXPECT_DOUBLE_EQ(NodeValue(mixed.View, s, 1, 0, 0), 1.0);
  // Signed logarithmic scale: the mean of T(v) = sign(v) log10(1 + |v| / a), taken back.
  s.Colours.ColorMode = kSignedLogScale;
  s.Colours.LogThreshold = 1;
  const double tMean = (-std::log10(3.0) + std::log10(5.0)) / 2;  // four cells -2, four 4
  EXPECT_NEAR(NodeValue(mixed.View, s, 1, 0, 0), std::pow(10.0, tMean) - 1, 1e-12);
  // Cell lookup clamps only the upper bound.
  EXPECT_DOUBLE_EQ(CellValueAt(m.View, 0, 3, 2, 4), m.Cells[0][2][1][3]);
  EXPECT_DOUBLE_EQ(CellValueAt(m.View, 0, 1, 0, 2), m.Cells[0][1][0][2]);
}

TEST(NodeValues, ActiveParameterIsRead) {
  SmallModel m(1, 1, 1, [](int, int, int) { return 1.0; });
  m.Cells[1][0][0][0] = 9.0;
  m.View.ActiveParameter = 1;
  View3DState s;
  EXPECT_DOUBLE_EQ(CellValueAt(m.View, 0, 0, 0, 0), 9.0);
}

TEST(NodeValues, FaceCornerPairsFollowThePlaneCorners) {
  SmallModel m(2, 2, 2, [](int i, int j, int k) { return 10.0 * i + 3.0 * j + 1.0 * k; });
  View3DState s;
  s.Colours.ColorMin = 0;
  s.Colours.ColorMax = 40;
  s.OpacityTable[0] = {{0, 0}, {40, 100}};
  const int corners[3][4][3] = {{{1, 1, 0}, {2, 1, 0}, {2, 1, 1}, {1, 1, 1}},   // XZ
                                {{1, 1, 0}, {1, 2, 0}, {1, 2, 1}, {1, 1, 1}},   // YZ
                                {{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}}};  // XY
  for (int kind = 0; kind < 3; ++kind) {
    arofcomplexM pairs;
    FaceCornerPairs(m.View, s, 1, 1, 0, pairs, kind);
    ASSERT_EQ(pairs.size(), 4u);
    for (int c = 0; c < 4; ++c) {
      const double v = NodeValue(m.View, s, corners[kind][c][0], corners[kind][c][1], corners[kind][c][2]);
      EXPECT_DOUBLE_EQ(pairs[c].re, ValueToTexCoord(s, 0, v));
      EXPECT_NEAR(pairs[c].im, v / 40, 1e-12);  // the opacity line 0..100 over 0..40
    }
  }
}

TEST(AutoColorRange, PercentilesOfPositiveNegativeAndConstantModels) {
  struct Case {
    const char* name;
    std::function<double(int, int, int)> value;
    double lo, hi;
  };
  // 10 x 10 x 10 cells; cell number n = 100 i + 10 j + k.
  const Case cases[] = {
      {"1..1000", [](int i, int j, int k) { return 100.0 * i + 10 * j + k + 1; }, 11 / 1.2, 990 * 1.2},
      {"-1000..-1", [](int i, int j, int k) { return -(100.0 * i + 10 * j + k + 1); }, -990 / 1.2,
       -11 * 1.2},
      {"all -10", [](int, int, int) { return -10.0; }, -12.0, -10 / 1.2},
      {"all 0", [](int, int, int) { return 0.0; }, -1.0, 1.0},
      {"all 5", [](int, int, int) { return 5.0; }, 5 / 1.2, 6.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmallModel m(10, 10, 10, c.value);
    std::array<complexM, 2> range{};
    UpdateAutoColorRange(range, m.View, 0);
    EXPECT_NEAR(range[0].re, c.lo, 1e-9);
    EXPECT_NEAR(range[0].im, c.hi, 1e-9);
    EXPECT_LT(range[0].re, range[0].im);
    View3DState s;
    s.Colours.ColorMin = range[0].re;
    s.Colours.ColorMax = range[0].im;
    // The texture coordinate stays valid on the new range.
    const double t = ValueToTexCoord(s, 0, c.value(3, 4, 5));
    EXPECT_TRUE(t >= 0.01 && t <= 0.99);
  }
}

TEST(AutoColorRange, DisabledParameterUnchangedAndBothParameters) {
  SmallModel m(2, 2, 2, [](int i, int, int) { return 1.0 + i; });
  m.View.ParameterEnabled = {true, false};
  std::array<complexM, 2> range{complexM{0, 0}, complexM{-5, 5}};
  UpdateAutoColorRanges(range, m.View);
  EXPECT_EQ(range[1], (complexM{-5, 5}));
  EXPECT_NEAR(range[0].re, 1 / 1.2, 1e-12);
  EXPECT_NEAR(range[0].im, 2 * 1.2, 1e-12);
}

TEST(HeapSortDoubles, SortsLikeStdSort) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-100, 100);
  for (int n : {0, 1, 2, 3, 17, 1000}) {
    arofdoubleM v(n);
    for (double& x : v) x = std::floor(u(rng));  // with repeats
    arofdoubleM ref = v;
    std::sort(ref.begin(), ref.end());
    HeapSortDoubles(v);
    EXPECT_EQ(v, ref) << n;
  }
}

TEST(SectionColours, PaletteIndexRuleLinearLogAndDegenerate) {
  SectionColourScale c;
  c.Palette = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};  // N = 10, entry 0 for the maximum
  c.ColorMin = 0;
  c.ColorMax = 100;
  EXPECT_EQ(ValueToColor(c, 100), 0);
  EXPECT_EQ(ValueToColor(c, 0), 10);
  EXPECT_EQ(ValueToColor(c, 250), 0);
  EXPECT_EQ(ValueToColor(c, 75), 2);  // 2.5 rounds half to even
  EXPECT_EQ(ValueToColor(c, 65), 4);  // 3.5 rounds half to even
  c.ColorMin = 1;
  c.ColorMode = kLogScale;
  EXPECT_EQ(ValueToColor(c, 10), 5);
  c.ColorMin = c.ColorMax = 3;
  EXPECT_EQ(ValueToColor(c, 3), 5);
  c.Palette.clear();
  EXPECT_EQ(ValueToColor(c, 3), 0);
}

}  // namespace
}  // namespace pelvanor
