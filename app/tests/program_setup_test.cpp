/*
 * Checks the inversion setup dialog's logic on plain texts. LoadSetup turns InversionSettings into
 * a SetupView for a field, which by the captions is density for 1 and susceptibility for 0.
 * SetupRefusal names the first field whose text is out of bounds or no number, and StoreSetup
 * writes the texts back but keeps the former value for any refused text. Further tests cover the
 * focused method's hint, the memory estimate text, and the layer grouping rules.
 */
#include "app/program_setup.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Group number of each layer in layer order, so whole groupings compare as one vector.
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
         // A comma is read as a decimal point, so "0,5" gives 0.5, while the other threshold entry
         // stays 0.01.
         EXPECT_EQ(s.FocusingThreshold[1], 0.5);
         EXPECT_EQ(s.FocusingThreshold[0], 0.01);
         EXPECT_EQ(s.SmoothingFactor, 0.05);
         EXPECT_EQ(s.SmoothnessRatio, 2);
       }},
      {"out of range", [](SetupView& v) { v.SmoothnessRatio = std::string("20"); v.SmoothingFactor = std::string("abc"); v.Sharpness = std::string("1.5"); },
       [](const InversionSettings& s) {
         // 20 is above the ratio's bound of 10, "abc" is no number, and 1.5 is above sharpness'
         // bound of 1, so each keeps its former value: 1, 0.1 and 0.01.
         EXPECT_EQ(s.SmoothnessRatio, 1);
         EXPECT_EQ(s.SmoothingFactor, 0.1);
         EXPECT_EQ(s.FocusingSharpness, 0.01);
       }},
      {"negative sharpness refused", [](SetupView& v) { v.Sharpness = std::string("-0.5"); },
       [](const InversionSettings& s) { EXPECT_EQ(s.FocusingSharpness, 0.01); }},
      {"positive minimum, negative maximum refused", [](SetupView& v) { v.MinParameter = std::string("3"); v.MaxParameter = std::string("-1"); },
       [](const InversionSettings& s) {
         // Minimum 3 is outside -100..0 and maximum -1 is outside 0..100, so both are refused and
         // -5 and 5 remain.
         EXPECT_EQ(s.DensityMin, -5);
         EXPECT_EQ(s.DensityMax, 5);
       }},
      {"density range", [](SetupView& v) { v.MinParameter = std::string("-0.1"); v.MaxParameter = std::string("0.1"); },
       [](const InversionSettings& s) {
         EXPECT_EQ(s.DensityMin, -0.1);
         EXPECT_EQ(s.DensityMax, 0.1);
         // With field 1 only the density range is taken; the susceptibility minimum stays -50.
         EXPECT_EQ(s.SusceptibilityMin, -50);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InversionSettings s;
    // The density minimum of -5 is loaded as the text "-5.0".
    SetupView v = LoadSetup(s, 1);
    EXPECT_EQ(v.MinParameter, "-5.0");
    c.edit(v);
    StoreSetup(v, s, 1);
    c.check(s);
  }
}

// A text that is no number is refused as a value outside the bounds is: by its field's caption,
// the first refused field in the dialog's order.
TEST(ProgramSetup, TextsThatAreNoNumberAreNamedByTheirField) {
  // field selects what LoadSetup and SetupRefusal work on, and an empty error means the view is
  // accepted.
  struct Case {
    const char* name;
    int field;
    void (*edit)(SetupView&);
    const char* error;
  } cases[] = {
      {"loaded view", 0, [](SetupView&) {}, ""},
      {"a comma is a number", 1, [](SetupView& v) { v.Threshold = std::string("0,5"); }, ""},
      {"threshold", 1, [](SetupView& v) { v.Threshold = std::string("0.5x"); },
       "\"Threshold\" must lie between 1e-10 and 5000."},
      {"empty maximum", 0, [](SetupView& v) { v.MaxParameter.clear(); },
       "\"Max susceptiability\" must lie between 0 and 10000."},
      {"first of two", 1, [](SetupView& v) { v.Sharpness = std::string("a"); v.SmoothingFactor = std::string("b"); },
       "\"Sharpness\" must lie between 0 and 1."},
      {"smoothness ratio", 1, [](SetupView& v) { v.SmoothnessRatio = std::string("one"); },
       "\"Smoothness ratio\" must lie between 0.1 and 10."},
  };
  // Every case starts from default settings, so a refusal comes from the edit alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetupView v = LoadSetup(InversionSettings(), c.field);
    c.edit(v);
    EXPECT_EQ(SetupRefusal(v, c.field), c.error);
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
      {"threshold 0", 0, [](SetupView& v) { v.Threshold = "0"; }, "\"Threshold\" must lie between 1e-10 and 5000."},
  };
  // Minimum 5 with maximum -10 is named by the minimum, the first of the two in the dialog's
  // order.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetupView v = LoadSetup(InversionSettings(), c.field);
    c.edit(v);
    EXPECT_EQ(SetupRefusal(v, c.field), c.error);
  }
}

// Every bound, each side once: a value just outside, and "abc", are refused by the field's caption
// and "Apply" would keep the setting; the bound itself is taken and stored.
TEST(ProgramSetup, EveryBoundRefusesJustOutsideOrNoNumberAndTakesItsBound) {
  // text points to the SetupView member being edited, and setting returns a reference to the value
  // it is stored in. outside lies just past the bound and inside is the bound itself.
  struct Case {
    int field;
    std::string SetupView::*text;
    double& (*setting)(InversionSettings&);
    const char *outside, *inside;
    double bound;
    const char* refusal;
  };
  // Reference accessors let one loop read any setting; the threshold stored is
  // FocusingThreshold[1].
  const auto threshold = [](InversionSettings& s) -> double& { return s.FocusingThreshold[1]; };
  const auto sharpness = [](InversionSettings& s) -> double& { return s.FocusingSharpness; };
  const auto densityMin = [](InversionSettings& s) -> double& { return s.DensityMin; };
  const auto densityMax = [](InversionSettings& s) -> double& { return s.DensityMax; };
  const auto susceptibilityMin = [](InversionSettings& s) -> double& { return s.SusceptibilityMin; };
  const auto susceptibilityMax = [](InversionSettings& s) -> double& { return s.SusceptibilityMax; };
  const auto smoothing = [](InversionSettings& s) -> double& { return s.SmoothingFactor; };
  const auto ratio = [](InversionSettings& s) -> double& { return s.SmoothnessRatio; };
  const char* const thresholdRefusal = "\"Threshold\" must lie between 1e-10 and 5000.";
  const char* const sharpnessRefusal = "\"Sharpness\" must lie between 0 and 1.";
  const char* const densityMinRefusal = "\"Min density\" must lie between -100 and 0.";
  const char* const densityMaxRefusal = "\"Max density\" must lie between 0 and 100.";
  const char* const susceptibilityMinRefusal = "\"Min susceptiability\" must lie between -10000 and 0.";
  const char* const susceptibilityMaxRefusal = "\"Max susceptiability\" must lie between 0 and 10000.";
  const char* const smoothingRefusal = "\"Smoothing factor\" must lie between 0.0001 and 500.";
  const char* const ratioRefusal = "\"Smoothness ratio\" must lie between 0.1 and 10.";
  // Each outside value misses its bound by 0.001, except 9.9e-11 and 0.00009, which miss by 1e-12
  // and 1e-5.
  const Case cases[] = {
      {1, &SetupView::Threshold, threshold, "9.9e-11", "1e-10", 1e-10, thresholdRefusal},
      {1, &SetupView::Threshold, threshold, "5000.001", "5000", 5000, thresholdRefusal},
      {1, &SetupView::Sharpness, sharpness, "-0.001", "0", 0, sharpnessRefusal},
      {1, &SetupView::Sharpness, sharpness, "1.001", "1", 1, sharpnessRefusal},
      {1, &SetupView::MinParameter, densityMin, "-100.001", "-100", -100, densityMinRefusal},
      {1, &SetupView::MinParameter, densityMin, "0.001", "0", 0, densityMinRefusal},
      {1, &SetupView::MaxParameter, densityMax, "-0.001", "0", 0, densityMaxRefusal},
      {1, &SetupView::MaxParameter, densityMax, "100.001", "100", 100, densityMaxRefusal},
      {0, &SetupView::MinParameter, susceptibilityMin, "-10000.001", "-10000", -10000, susceptibilityMinRefusal},
      {0, &SetupView::MinParameter, susceptibilityMin, "0.001", "0", 0, susceptibilityMinRefusal},
      {0, &SetupView::MaxParameter, susceptibilityMax, "-0.001", "0", 0, susceptibilityMaxRefusal},
      {0, &SetupView::MaxParameter, susceptibilityMax, "10000.001", "10000", 10000, susceptibilityMaxRefusal},
      {1, &SetupView::SmoothingFactor, smoothing, "0.00009", "0.0001", 0.0001, smoothingRefusal},
      {1, &SetupView::SmoothingFactor, smoothing, "500.001", "500", 500, smoothingRefusal},
      {1, &SetupView::SmoothnessRatio, ratio, "0.099", "0.1", 0.1, ratioRefusal},
      {1, &SetupView::SmoothnessRatio, ratio, "10.001", "10", 10, ratioRefusal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.refusal) + " " + c.outside);
    InversionSettings s;
    // before is the default value, read before the view is loaded.
    const double before = c.setting(s);
    SetupView v = LoadSetup(s, c.field);
    // Both refused texts are stored as well, which shows that StoreSetup leaves the setting
    // untouched for either.
    for (const char* refused : {c.outside, "abc"}) {
      v.*c.text = refused;
      EXPECT_EQ(SetupRefusal(v, c.field), c.refusal) << refused;
      StoreSetup(v, s, c.field);
      EXPECT_EQ(c.setting(s), before) << refused;
    }
    // The bound itself is accepted and stored exactly, so every range is closed at both ends.
    v.*c.text = c.inside;
    EXPECT_EQ(SetupRefusal(v, c.field), "");
    StoreSetup(v, s, c.field);
    EXPECT_EQ(c.setting(s), c.bound);
  }
}

TEST(ProgramSetup, FocusedSetsMedianReference) {
  InversionSettings s;
  // Choosing the focused method also sets SmoothnessReference to 1.
  ChooseMethod(kMethodFocused, s);
  EXPECT_EQ(s.InversionMethod, kMethodFocused);
  EXPECT_EQ(s.SmoothnessReference, 1);
  EXPECT_EQ(MethodHint(kMethodFocused), "(J^J+@FR)m = J^d-@FRm");
}

// Sizes are shown in Gb with one decimal, so 2.11 becomes " 2.1Gb" and 7.46e9 becomes "7.5Gb".
TEST(ProgramSetup, MemoryEstimate) {
  // 1099 x 99 x 99 x 49 x 4 / 1e9 = 2.11 Gb
  EXPECT_EQ(MemoryEstimateText(1000, 0, 100, 100, 50, 7.46e9), " 2.1Gb for needed, available 7.5Gb");
  // With the third to fifth arguments zero, the text is empty.
  EXPECT_EQ(MemoryEstimateText(1000, 0, 0, 0, 0, 7.46e9), "");
}

TEST(ProgramSetup, GroupRule) {
  std::vector<LayerGroup> g = DefaultGrouping(4);
  // Groups are renumbered to stay compact: once layer 2 joins group 0, layer 3 takes group 1.
  EXPECT_TRUE(SetLayerGroup(g, 2, 0));
  EXPECT_EQ(Groups(g), (std::vector<int>{0, 1, 0, 1}));

  g = DefaultGrouping(4);
  EXPECT_FALSE(SetLayerGroup(g, 0, 1));  // first layer
  EXPECT_FALSE(SetLayerGroup(g, 1, 3));  // above the next layer's group
  EXPECT_FALSE(SetLayerGroup(g, 3, 4));  // above the highest layer index
  EXPECT_FALSE(SetLayerGroup(g, 3, -1));
  // Layer 1 joins group 0, and the groups after it close up to 1 and 2.
  EXPECT_TRUE(SetLayerGroup(g, 1, 0));
  EXPECT_EQ(Groups(g), (std::vector<int>{0, 0, 1, 2}));

  // A size set through layer 1 reaches every layer of its group, so layer 0 gets 4 while layer 2,
  // in another group, keeps 1.
  EXPECT_TRUE(SetGroupXSize(g, 1, 4));
  EXPECT_EQ(g[0].x, 4);
  EXPECT_EQ(g[2].x, 1);
  // A y size of 25 is refused, and layer 2 keeps 1.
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
    // Layers 1 to 3 take 5, while layer 0 keeps 1.
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(x ? g[k].x : g[k].y, k == 0 ? 1 : 5) << k;
    // A size of 20 is refused and nothing changes, so layer 1 keeps 5.
    EXPECT_FALSE(SetWidthsDownFrom(g, 1, 20, x));
    EXPECT_EQ(x ? g[1].x : g[1].y, 5);
  }
}

}  // namespace
