#include "app/program_setup.h"

#include <gtest/gtest.h>

namespace {

std::vector<int> Groups(const std::vector<LayerGroup>& g) {
  std::vector<int> out;
  for (const LayerGroup& l : g) out.push_back(l.group);
  return out;
}

TEST(ProgramSetup, StoreKeepsValuesOutsideTheirBounds) {
  struct Case {
    const char* name;
    void (*edit)(SetupView&);
    void (*check)(const InversionSettings&);
  } cases[] = {
      {"valid values", [](SetupView& v) { v.Threshold = std::string("0,5"); v.SmoothingFactor = std::string("0.05"); v.SmoothnessRatio = std::string("2"); },
       [](const InversionSettings& s) {
         EXPECT_EQ(s.FocusingThreshold[1], 0.5);
         EXPECT_EQ(s.FocusingThreshold[0], 0.01);
         EXPECT_EQ(s.SmoothingFactor, 0.05);
         EXPECT_EQ(s.SmoothnessRatio, 2);
       }},
      {"out of range", [](SetupView& v) { v.SmoothnessRatio = std::string("20"); v.SmoothingFactor = std::string("abc"); v.Sharpness = std::string("1.5"); },
       [](const InversionSettings& s) {
         EXPECT_EQ(s.SmoothnessRatio, 1);
         EXPECT_EQ(s.SmoothingFactor, 0.1);
         EXPECT_EQ(s.FocusingSharpness, 0.01);
       }},
      {"negative sharpness refused", [](SetupView& v) { v.Sharpness = std::string("-0.5"); },
       [](const InversionSettings& s) { EXPECT_EQ(s.FocusingSharpness, 0.01); }},
      {"positive minimum, negative maximum refused", [](SetupView& v) { v.MinParameter = std::string("3"); v.MaxParameter = std::string("-1"); },
       [](const InversionSettings& s) {
         EXPECT_EQ(s.DensityMin, -5);
         EXPECT_EQ(s.DensityMax, 5);
       }},
      {"density range", [](SetupView& v) { v.MinParameter = std::string("-0.1"); v.MaxParameter = std::string("0.1"); },
       [](const InversionSettings& s) {
         EXPECT_EQ(s.DensityMin, -0.1);
         EXPECT_EQ(s.DensityMax, 0.1);
         EXPECT_EQ(s.SusceptibilityMin, -50);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InversionSettings s;
    SetupView v = LoadSetup(s, 1);
    EXPECT_EQ(v.MinParameter, "-5.0");
    c.edit(v);
    StoreSetup(v, s, 1);
    c.check(s);
  }
}

TEST(ProgramSetup, TextsThatAreNoNumberAreNamed) {
  struct Case {
    const char* name;
    void (*edit)(SetupView&);
    const char* error;
  } cases[] = {
      {"loaded view", [](SetupView&) {}, ""},
      {"comma and out of range are numbers", [](SetupView& v) { v.Threshold = std::string("0,5"); v.SmoothnessRatio = std::string("20"); }, ""},
      {"threshold", [](SetupView& v) { v.Threshold = std::string("0.5x"); }, "'0.5x' is not a valid number"},
      {"empty maximum", [](SetupView& v) { v.MaxParameter.clear(); }, "'' is not a valid number"},
      {"first of two", [](SetupView& v) { v.Sharpness = std::string("a"); v.SmoothingFactor = std::string("b"); }, "'a' is not a valid number"},
      {"smoothness ratio", [](SetupView& v) { v.SmoothnessRatio = std::string("one"); }, "'one' is not a valid number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetupView v = LoadSetup(InversionSettings(), 0);
    c.edit(v);
    EXPECT_EQ(SetupNumberError(v), c.error);
  }
}

// "Apply" refuses a value outside its bounds by its field's caption, rather than keeping the
// former setting in silence (a minimum density of 5 with a maximum of -10 came back as -5 and 5).
TEST(ProgramSetup, ValuesOutsideTheirBoundsAreNamed) {
  struct Case {
    const char* name;
    int field;
    void (*edit)(SetupView&);
    const char* error;
  } cases[] = {
      {"loaded gravity view", 1, [](SetupView&) {}, ""},
      {"loaded magnetic view", 0, [](SetupView&) {}, ""},
      {"bounds and a comma are inside", 1,
       [](SetupView& v) { v.MinParameter = "-100", v.MaxParameter = "100", v.SmoothnessRatio = "0.1", v.Threshold = "0,5"; }, ""},
      {"minimum 5, maximum -10", 1, [](SetupView& v) { v.MinParameter = "5", v.MaxParameter = "-10"; },
       "\"Min density\" must lie between -100 and 0."},
      {"maximum -10", 1, [](SetupView& v) { v.MaxParameter = "-10"; }, "\"Max density\" must lie between 0 and 100."},
      {"susceptibility minimum", 0, [](SetupView& v) { v.MinParameter = "-10001"; },
       "\"Min susceptiability\" must lie between -10000 and 0."},
      {"negative sharpness", 1, [](SetupView& v) { v.Sharpness = "-0.5"; }, "\"Sharpness\" must lie between 0 and 1."},
      {"threshold 0", 0, [](SetupView& v) { v.Threshold = "0"; }, "\"Threshold\" must lie between 1e-10 and 5000."},
      {"smoothing factor", 1, [](SetupView& v) { v.SmoothingFactor = "1000"; },
       "\"Smoothing factor\" must lie between 0.0001 and 500."},
      {"smoothness ratio", 1, [](SetupView& v) { v.SmoothnessRatio = "20"; },
       "\"Smoothness ratio\" must lie between 0.1 and 10."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetupView v = LoadSetup(InversionSettings(), c.field);
    c.edit(v);
    EXPECT_EQ(SetupRangeError(v, c.field), c.error);
  }
}

TEST(ProgramSetup, FocusedSetsMedianReference) {
  InversionSettings s;
  ChooseMethod(kMethodFocused, s);
  EXPECT_EQ(s.InversionMethod, kMethodFocused);
  EXPECT_EQ(s.SmoothnessReference, 1);
  EXPECT_EQ(MethodHint(kMethodFocused), "(J^J+@FR)m = J^d-@FRm");
}

TEST(ProgramSetup, MemoryEstimate) {
  // 1099 x 99 x 99 x 49 x 4 / 1e9 = 2.11 Gb
  EXPECT_EQ(MemoryEstimateText(1000, 0, 100, 100, 50, 7.46e9), " 2.1Gb for needed, available 7.5Gb");
  EXPECT_EQ(MemoryEstimateText(1000, 0, 0, 0, 0, 7.46e9), "");
}

TEST(ProgramSetup, GroupRule) {
  std::vector<LayerGroup> g = DefaultGrouping(4);
  EXPECT_TRUE(SetLayerGroup(g, 2, 0));
  EXPECT_EQ(Groups(g), (std::vector<int>{0, 1, 0, 1}));

  g = DefaultGrouping(4);
  EXPECT_FALSE(SetLayerGroup(g, 0, 1));  // first layer
  EXPECT_FALSE(SetLayerGroup(g, 1, 3));  // above the next layer's group
  EXPECT_FALSE(SetLayerGroup(g, 3, 4));  // above the highest layer index
  EXPECT_FALSE(SetLayerGroup(g, 3, -1));
  EXPECT_TRUE(SetLayerGroup(g, 1, 0));
  EXPECT_EQ(Groups(g), (std::vector<int>{0, 0, 1, 2}));

  EXPECT_TRUE(SetGroupXSize(g, 1, 4));
  EXPECT_EQ(g[0].x, 4);
  EXPECT_EQ(g[2].x, 1);
  EXPECT_FALSE(SetGroupYSize(g, 2, 25));
  EXPECT_EQ(g[2].y, 1);
}

// "Set widths" on layer 1 of the groups 0, 1, 0, 1: its group (layers 1 and 3) and the layers
// from 1 down take the size; layer 0, in the group of layer 2 below, keeps its own.
TEST(ProgramSetup, SetWidthsLeavesLayersAboveInTheGroupOfALowerLayer) {
  std::vector<LayerGroup> g = DefaultGrouping(4);
  ASSERT_TRUE(SetLayerGroup(g, 2, 0));
  ASSERT_EQ(Groups(g), (std::vector<int>{0, 1, 0, 1}));
  for (const bool x : {true, false}) {
    SCOPED_TRACE(x);
    EXPECT_TRUE(SetWidthsDownFrom(g, 1, 5, x));
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(x ? g[k].x : g[k].y, k == 0 ? 1 : 5) << k;
    EXPECT_FALSE(SetWidthsDownFrom(g, 1, 20, x));
    EXPECT_EQ(x ? g[1].x : g[1].y, 5);
  }
}

}  // namespace
