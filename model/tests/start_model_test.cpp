/*
 * Checks StartModel, a depth-layered start model, together with the free functions
 * LayerValueAtDepth and ComputeLayerStatistics. ComputeStartLayers is checked for how it samples
 * layers onto the mesh layers between StartModelDepths and for the bounds it produces. The
 * grid-editing rules are checked through ValidateCell, SetLayerCount, PasteColumn, DragValue,
 * DragBoundary and the step curves. ThreeLayers and OneLayer build fresh fixtures for each case,
 * so one case cannot affect another. Under parameter 1 the cases show an admissible range whose
 * upper end is 10: values above it are rejected or clamped.
 */
#include "model/start_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "numerics/number_text.h"

namespace pelvanor::model {
namespace {

// Density settings, mesh depths 0, 10, 20, 40, 80 and three layers: tops 0, 10, 30, values 1, 2,
// 3, bounds (0, 2), (1, 3), (2, 4); new layers get +/- 1.
StartModel ThreeLayers() {
  StartModel s;
  s.SetParameter(1);
  s.StartModelDepths = {0, 10, 20, 40, 80};
  // BoundText is the +/- width given to new layers, which is why the reset case expects 2.5 +/- 1.
  s.BoundText = "1";
  s.StartModelTops = {0, 10, 30};
  s.StartModelValues = {1, 2, 3};
  s.StartModelLowerLimits = {0, 1, 2};
  s.StartModelUpperLimits = {2, 3, 4};
  // Thicknesses are the differences of consecutive tops, one fewer than the layers, so here they
  // are {10, 20}. Without this call they would not match the tops.
  s.RecalcThicknesses();
  return s;
}

// No tops are set and thicknesses are not recalculated; the single value stands for every depth.
StartModel OneLayer(double value, double lo, double hi) {
  StartModel s;
  s.SetParameter(1);
  s.StartModelDepths = {0, 10, 20, 40};
  s.StartModelValues = {value};
  s.StartModelLowerLimits = {lo};
  s.StartModelUpperLimits = {hi};
  return s;
}

TEST(ComputeStartLayers, LayersToMeshLayers) {
  struct Case {
    const char* name;
    StartModel model;
    arofdoubleM values;
    arofcomplexM limits;
    complexM range;
  };
  // The mesh layer [10, 20] is sampled at 10, 15 and 20. A depth on a boundary belongs to the
  // deeper layer, so the samples are 1, 2, 2 and average to 5/3.
  StartModel split = OneLayer(1, MissingValue, MissingValue);  // boundary at 15, the middle of [10, 20]
  split.StartModelTops = {0, 15};
  split.StartModelValues = {1, 2};
  split.StartModelLowerLimits = split.StartModelUpperLimits = {MissingValue, MissingValue};
  // With the boundary at 17 the samples of [10, 20] are 1, 1, 3, again averaging 5/3. Two of the
  // three samples are bounded (0, 2), so those bounds are kept.
  StartModel mixed = split;  // boundary at 17: the deeper layer has no bounds
  mixed.StartModelTops = {0, 17};
  mixed.StartModelValues = {1, 3};
  mixed.StartModelLowerLimits = {0, MissingValue};
  mixed.StartModelUpperLimits = {2, MissingValue};
  // The limits are {0, 0} where no sample has bounds. The range spans the smallest lower and the
  // largest upper bound found; with none it stays at the empty {1e30, -1e30}.
  const Case cases[] = {
      {"one layer 2.5 +/- 1", OneLayer(2.5, 1.5, 3.5), {2.5, 2.5, 2.5}, {{1.5, 3.5}, {1.5, 3.5}, {1.5, 3.5}}, {1.5, 3.5}},
      {"a bound of 0 clamps and widens", OneLayer(0.5, 0, 0.01), {0.01, 0.01, 0.01}, {{0, 0.01}, {0, 0.01}, {0, 0.01}},
       {0, 0.01}},
      {"only a lower bound: the upper is the admissible limit", OneLayer(2, 1, MissingValue), {2, 2, 2},
       {{1, 10}, {1, 10}, {1, 10}}, {1, 10}},
      {"no bounds", OneLayer(2, MissingValue, MissingValue), {2, 2, 2}, {{0, 0}, {0, 0}, {0, 0}}, {1e30, -1e30}},
      {"the middle sample takes the deeper layer", split, {1, 5.0 / 3, 2}, {{0, 0}, {0, 0}, {0, 0}}, {1e30, -1e30}},
      {"one unbounded sample of three keeps the bounds", mixed, {1, 5.0 / 3, 3}, {{0, 2}, {0, 2}, {0, 0}}, {0, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const StartLayers out = c.model.ComputeStartLayers();
    ASSERT_EQ(out.MeshLayerStartValues.size(), c.values.size());
    for (std::size_t k = 0; k < c.values.size(); ++k) {
      EXPECT_NEAR(out.MeshLayerStartValues[k], c.values[k], 1e-12) << k;
      EXPECT_EQ(out.MeshLayerStartLimits[k], c.limits[k]) << k;
    }
    EXPECT_EQ(out.StartValueRange, c.range);
  }
}

TEST(LayerValueAtDepth, BoundaryBelongsToTheDeeperLayer) {
  const arofdoubleM tops = {0, 10, 30}, values = {1, 2, 3};
  // Depth 10 equals a top, so it takes the deeper layer's value 2. Any depth past the last top
  // takes the last value, and a depth above the first top gives 0.
  EXPECT_EQ(LayerValueAtDepth(tops, values, 10), 2);
  EXPECT_EQ(LayerValueAtDepth(tops, values, 9.99), 1);
  EXPECT_EQ(LayerValueAtDepth(tops, values, 1000), 3);
  EXPECT_EQ(LayerValueAtDepth(tops, values, -1), 0);
}

TEST(LayerStatistics, MatchesNumpy) {
  // v = 3 sin(1.3 i + 0.7 j + 2.1 k) + k on 3 x 2 x 4, clamped to [-2, 4]; references from numpy.
  arararofdoubleM model(3, ararofdoubleM(2, arofdoubleM(4)));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 4; ++k) model[i][j][k] = 3 * std::sin(1.3 * i + 0.7 * j + 2.1 * k) + k;
  // The statistics are per k layer, so each array has four entries. The clamp bounds -2 and 4 are
  // passed in, and 4 shows up as the mean and maximum of layer 3.
  const LayerStatistics s = ComputeLayerStatistics(model, -2, 4);
  const arofdoubleM means = {1.4374144885793909, 0.17584577929672421, 1.3947276072437695, 4};
  const arofdoubleM minima = {-0.47323708242974472, -1.9997697726923027, -0.94735783787299743, 2.4770196563310556};
  const arofdoubleM maxima = {2.8906745562515792, 3.589628099946621, 4, 4};
  const arofdoubleM low = {0.32139246871654903, -1.5909648561844985, -0.55956871060831226, 2.7405274124817911};
  const arofdoubleM high = {2.5534365084422328, 1.942656414777947, 3.3490239250958513, 4};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(s.LayerMeans[k], means[k], 1e-12);
    EXPECT_NEAR(s.LayerMinima[k], minima[k], 1e-12);
    EXPECT_NEAR(s.LayerMaxima[k], maxima[k], 1e-12);
    EXPECT_NEAR(s.LayerLowBand[k], low[k], 1e-12);
    EXPECT_NEAR(s.LayerHighBand[k], high[k], 1e-12);
  }
  EXPECT_NEAR(s.StartModelMean, 1.7519969687799712, 1e-12);
  EXPECT_NEAR(s.OfferedBound, 1.3667163167388128, 1e-12);
}

TEST(LayerStatistics, ResetOffersTheBoundAndOneLayer) {
  StartModel s = ThreeLayers();
  s.ComputeLayerStatistics(arararofdoubleM(2, ararofdoubleM(2, arofdoubleM(4, 2.5))));  // uniform
  // On a uniform model every layer's minimum and high band equal its mean.
  EXPECT_EQ(s.Statistics.LayerMinima, s.Statistics.LayerMeans);
  EXPECT_EQ(s.Statistics.LayerHighBand, s.Statistics.LayerMeans);
  EXPECT_EQ(ParseNumber(s.BoundText), 1.0);  // the default limit of density
  EXPECT_EQ(s.StartModelLayerCount(), 1);
  EXPECT_EQ(s.StartModelValues[0], 2.5);
  EXPECT_EQ(s.StartModelLowerLimits[0], 1.5);
  // The model collapses to one layer with value 2.5 and bounds 2.5 +/- 1.
  EXPECT_EQ(s.StartModelUpperLimits[0], 3.5);
  s.BoundsOn = false;
  // With BoundsOn false no bounds are offered, so the lower limit is MissingValue.
  s.ComputeLayerStatistics(arararofdoubleM(1, ararofdoubleM(1, arofdoubleM(4, 20.0))));
  EXPECT_EQ(s.StartModelValues[0], 10);  // clamped to the admissible maximum
  EXPECT_EQ(s.StartModelLowerLimits[0], MissingValue);
  // The chart's second pair holds the admissible maximum 10 and the deepest mesh depth 80.
  EXPECT_EQ(s.ChartExtent().second, (complexM{10, 80}));
}

TEST(StartModelGrid, EditRules) {
  struct Case {
    const char* name;
    int column, row;
    std::string text;
    bool accepted;
    std::function<void(const StartModel&)> check;
  };
  // Rows count from 1, so row 1 is layer index 0.
  const StartModel before = ThreeLayers();
  auto unchanged = [&](const StartModel& s) {
    EXPECT_EQ(s.StartModelTops, before.StartModelTops);
    EXPECT_EQ(s.StartModelValues, before.StartModelValues);
    EXPECT_EQ(s.StartModelLowerLimits, before.StartModelLowerLimits);
    EXPECT_EQ(s.StartModelUpperLimits, before.StartModelUpperLimits);
  };
  // Tops must stay more than 0.01 from their neighbours, thicknesses must be at least 0.01, and
  // the first top and last thickness are fixed. A value outside its bounds drags the nearer bound
  // along with it, while a value outside the admissible range is rejected.
  const Case cases[] = {
      {"top within 0.01 of the previous", kLayerTop, 2, "0.005", false, unchanged},
      {"top within 0.01 of the next", kLayerTop, 2, "29.995", false, unchanged},
      {"first top is fixed", kLayerTop, 1, "1", false, unchanged},
      {"top moves the thicknesses", kLayerTop, 2, "20", true,
       [](const StartModel& s) { EXPECT_EQ(s.StartModelThicknesses, (arofdoubleM{20, 10})); }},
      {"last top has no lower neighbour", kLayerTop, 3, "100", true,
       [](const StartModel& s) { EXPECT_EQ(s.StartModelTops[2], 100); }},
      {"thickness moves the tops", kLayerThickness, 1, "5", true,
       [](const StartModel& s) { EXPECT_EQ(s.StartModelTops, (arofdoubleM{0, 5, 25})); }},
      {"thickness below 0.01", kLayerThickness, 1, "0.001", false, unchanged},
      {"last thickness is fixed", kLayerThickness, 3, "5", false, unchanged},
      {"value pushes the upper bound", kLayerValue, 1, "5", true,
       [](const StartModel& s) {
         EXPECT_EQ(s.StartModelValues[0], 5);
         EXPECT_EQ(s.StartModelLowerLimits[0], 0);
         EXPECT_EQ(s.StartModelUpperLimits[0], 5);
       }},
      {"value pushes the lower bound", kLayerValue, 3, "-1", true,
       [](const StartModel& s) { EXPECT_EQ(s.StartModelLowerLimits[2], -1); }},
      {"value beyond the admissible range", kLayerValue, 1, "11", false, unchanged},
      {"a lower bound of 0", kLayerMin, 2, "0", true,
       [](const StartModel& s) { EXPECT_EQ(s.StartModelLowerLimits[1], 0); }},
      {"lower bound above the value", kLayerMin, 1, "1.5", false, unchanged},
      {"upper bound below the value", kLayerMax, 1, "0.5", false, unchanged},
      {"\"*\" in min clears both bounds", kLayerMin, 2, "*", true,
       [](const StartModel& s) {
         EXPECT_EQ(s.CellText(kLayerMin, 2), "*");
         EXPECT_EQ(s.CellText(kLayerMax, 2), "*");
       }},
      {"text in max clears both bounds", kLayerMax, 1, "abc", true,
       [](const StartModel& s) { EXPECT_EQ(s.StartModelLowerLimits[0], MissingValue); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartModel s = ThreeLayers();
    // Each case gets a fresh ThreeLayers, so rejected edits are checked against unchanged arrays.
    EXPECT_EQ(s.ValidateCell(c.column, c.row, c.text), c.accepted);
    c.check(s);
  }
}

TEST(StartModelGrid, LayerCountInsertsAndRemoves) {
  struct Case {
    const char* name;
    int count, current;
    arofdoubleM tops, values, lower;
  };
  // current is a 0-based layer index. An inserted layer copies the values and bounds of layer
  // current and starts halfway down it; below the last layer it starts halfway between top 30 and
  // the deepest depth 80, at 55. Removing layer 0 keeps the first top at 0.
  const Case cases[] = {
      {"down to 1 does nothing", 1, 1, {0, 10, 30}, {1, 2, 3}, {0, 1, 2}},
      {"insert below a middle layer", 4, 0, {0, 5, 10, 30}, {1, 1, 2, 3}, {0, 0, 1, 2}},
      {"insert below the last layer", 4, 2, {0, 10, 30, 55}, {1, 2, 3, 3}, {0, 1, 2, 2}},
      {"remove the first layer", 2, 0, {0, 30}, {2, 3}, {1, 2}},
      {"remove a middle layer", 2, 1, {0, 10}, {1, 3}, {0, 2}},
      {"remove the last layer", 2, 2, {0, 10}, {1, 2}, {0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartModel s = ThreeLayers();
    // SetLayerCount returns the resulting layer count, which stays 3 in the "down to 1" case.
    EXPECT_EQ(s.SetLayerCount(c.count, c.current), static_cast<int>(c.tops.size()));
    EXPECT_EQ(s.StartModelTops, c.tops);
    EXPECT_EQ(s.StartModelValues, c.values);
    EXPECT_EQ(s.StartModelLowerLimits, c.lower);
    EXPECT_EQ(s.StartModelThicknesses.size(), c.tops.size() - 1);
  }
  StartModel one = OneLayer(2, 1, 3);
  one.SetLayerCount(2, 0);
  // With no second top, the new top is the middle of the depth range 0..40.
  EXPECT_EQ(one.StartModelTops, (arofdoubleM{0, 20}));  // the middle of the depth range
  StartModel shallow = ThreeLayers();
  shallow.StartModelDepths = {0, 10, 20};  // deepest 20 above the last top 30
  shallow.SetLayerCount(4, 2);
  // The deepest depth 20 lies above the last top, so the new top is the largest thickness 20 added
  // to the last top 30, giving 50.
  EXPECT_EQ(shallow.StartModelTops.back(), 50);  // largest thickness 20 + largest top 30
}

TEST(StartModelGrid, PasteKeepsRejectedCellsAndRowCount) {
  StartModel s = ThreeLayers();
  // Pasting starts at row 1. "x" leaves value 2 in place, and the fourth text has no row, so the
  // layer count stays 3.
  EXPECT_EQ(s.PasteColumn(kLayerValue, 1, {"4", "x", "6", "7"}), 2);
  EXPECT_EQ(s.StartModelValues, (arofdoubleM{4, 2, 6}));
  EXPECT_EQ(s.StartModelLayerCount(), 3);
  // The first top is fixed, so "5" does not land; "12" becomes the second top and the thicknesses
  // follow.
  EXPECT_EQ(s.PasteColumn(kLayerTop, 1, {"5", "12"}), 1);  // the first top stays 0
  EXPECT_EQ(s.StartModelTops, (arofdoubleM{0, 12, 30}));
  EXPECT_EQ(s.StartModelThicknesses, (arofdoubleM{12, 18}));
}

TEST(StartModelGrid, DraggingStaysInsideItsLimits) {
  StartModel s = ThreeLayers();
  // The first argument picks the curve: 0 drags a value, 1 a lower bound and 2 an upper bound.
  // Values must stay strictly inside their bounds.
  EXPECT_FALSE(s.DragValue(0, 0, 2));  // not strictly below the upper bound 2
  EXPECT_TRUE(s.DragValue(0, 0, 1.5));
  EXPECT_FALSE(s.DragValue(1, 1, 2.5));  // a lower bound above the value 2
  EXPECT_TRUE(s.DragValue(2, 1, 9));
  EXPECT_EQ(s.StartModelUpperLimits[1], 9);
  // Moving top 1 onto the next top at 30 is rejected.
  EXPECT_FALSE(s.DragBoundary(1, 30, 80));
  EXPECT_TRUE(s.DragBoundary(2, 79, 80));
  // Top 2 moved to 79 leaves thicknesses 10 and 79 - 10 = 69.
  EXPECT_EQ(s.StartModelThicknesses, (arofdoubleM{10, 69}));
  EXPECT_FALSE(s.DragBoundary(0, 1, 80));  // the first top stays 0
}

TEST(StartModelGrid, CurvesStepDownToTheDeepestDepth) {
  StartModel s = ThreeLayers();
  s.StartModelLowerLimits[1] = s.StartModelUpperLimits[1] = MissingValue;
  const arofcomplexM values = s.ValueCurve(), lower = s.LowerCurve();
  ASSERT_EQ(values.size(), 6u);
  // Each layer contributes two points, at its top and at the next top (the deepest depth for the
  // last layer): (1, 0), (1, 10), (2, 10), (2, 30), (3, 30), (3, 80).
  EXPECT_EQ(values[1], (complexM{1, 10}));
  EXPECT_EQ(values[5], (complexM{3, 80}));
  EXPECT_EQ(lower[2], (complexM{2, 10}));  // no bounds: the bound curve runs along the value
}

}  // namespace
}  // namespace pelvanor::model
