/*
 * Checks PrepareCarotageValues and the conversions between the sample-pair and layer forms of a
 * column. PrepareCarotageValues fills ShownSamples, ShownMin, ShownMax and Reference from Samples,
 * applying Norming and LogScale. SamplesToLayers and LayersToSamples convert between the forms,
 * and running sums link thicknesses to bottoms. Curve places one value every 10 of depth.
 */
#include "survey/borehole_values.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pelvanor::survey {
namespace {

carotagedata Curve(std::initializer_list<double> values, int norming) {
  carotagedata log;
  double depth = 0;
  // The depth is increased before use, so the first sample lies at 10 and the fourth at 40.
  for (double v : values) log.Samples.push_back({depth += 10, v});
  log.Norming = norming;
  return log;
}

TEST(PrepareCarotageValues, NormingSubtractsTheRobustMean) {
  // Norming 1 and 2 subtract a reference of 5; the plain mean would be 28.75, so the outlier 100
  // does not pull the reference. Norming 0 keeps the raw 5..100.
  arcar list{Curve({5, 5, 5, 100}, 1), Curve({5, 5, 5, 100}, 0), Curve({5, 5, 5, 100}, 2)};
  PrepareCarotageValues(list);
  for (int k : {0, 2}) {
    SCOPED_TRACE(k);
    EXPECT_DOUBLE_EQ(list[k].Reference, 5);
    ASSERT_EQ(list[k].ShownSamples.size(), 4u);
    EXPECT_DOUBLE_EQ(list[k].ShownSamples[0].im, 0);
    EXPECT_DOUBLE_EQ(list[k].ShownSamples[3].im, 95);
    EXPECT_DOUBLE_EQ(list[k].ShownSamples[3].re, 40);
    EXPECT_DOUBLE_EQ(list[k].ShownMin, 0);
    EXPECT_DOUBLE_EQ(list[k].ShownMax, 95);
  }
  EXPECT_DOUBLE_EQ(list[1].ShownMin, 5);
  EXPECT_DOUBLE_EQ(list[1].ShownMax, 100);
  EXPECT_EQ(list[1].Samples, list[1].ShownSamples);
}

TEST(PrepareCarotageValues, NoSamplesAndLogarithms) {
  carotagedata empty;
  // The logarithms of e and e squared are 1 and 2. Both -3 and 0 fall back to the smallest
  // positive value, e.
  carotagedata logs = Curve({std::exp(1.0), -3, 0, std::exp(2.0)}, 0);
  logs.LogScale = true;
  arcar list{empty, logs};
  PrepareCarotageValues(list);
  // With no samples, the minimum stays above the maximum, and Reference stays MissingValue.
  EXPECT_EQ(list[0].ShownMin, 1e19);
  EXPECT_EQ(list[0].ShownMax, -1e19);
  EXPECT_EQ(list[0].Reference, MissingValue);
  // Values <= 0 show as the logarithm of the smallest positive value.
  const double expected[] = {1, 1, 1, 2};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(list[1].ShownSamples[i].im, expected[i], 1e-12);
  EXPECT_NEAR(list[1].ShownMin, 1, 1e-12);
  EXPECT_NEAR(list[1].ShownMax, 2, 1e-12);
}

TEST(ColumnForms, SamplesToLayersAndBackIsTheIdentity) {
  carotagedata column;
  column.Kind = 2;
  // Each layer is a pair of samples, one at its top and one at its bottom. Colours, patterns and
  // names are given once per sample.
  column.Samples = {{0, 7}, {10, 7}, {10, 8}, {25, 8}, {25, 9}, {40, 9}};
  column.Colors = {1, 1, 2, 2, 3, 3};
  column.Patterns = {0, 0, 9, 9, 5, 5};
  column.LayerNames = {"a", "a", "b", "b", "c", "c"};
  carotagedata editor = column;
  SamplesToLayers(editor);
  // Each layer's bottom is the depth of its pair's second sample, and each layer keeps one entry
  // per list.
  EXPECT_EQ(editor.Bottoms, (arofdoubleM{10, 25, 40}));
  EXPECT_EQ(editor.Thicknesses, (arofdoubleM{10, 15, 15}));
  EXPECT_EQ(editor.Colors, (arofintM{1, 2, 3}));
  EXPECT_EQ(editor.LayerNames, (arofstrM{"a", "b", "c"}));
  LayersToSamples(editor);
  EXPECT_EQ(editor.Samples, column.Samples);
  EXPECT_EQ(editor.Colors, column.Colors);
  EXPECT_EQ(editor.Patterns, column.Patterns);
  EXPECT_EQ(editor.LayerNames, column.LayerNames);

  carotagedata model = column;
  model.Kind = 3;
  SamplesToLayers(model);
  // For a model column (Kind 3), every layer gets red and pattern 1, whatever colours were given.
  EXPECT_EQ(model.Colors, (arofintM{0xFF0000, 0xFF0000, 0xFF0000}));
  EXPECT_EQ(model.Patterns, (arofintM{1, 1, 1}));
}

TEST(ColumnForms, OneLayerAndRunningSums) {
  carotagedata log;
  log.Bottoms = {12};
  log.Colors = {5};
  LayersToSamples(log);
  // A single bottom at 12 becomes one pair from depth 0, with its colour repeated for both
  // samples.
  EXPECT_EQ(log.Samples, (arofcomplexM{{0, 0}, {12, 0}}));
  EXPECT_EQ(log.Colors, (arofintM{5, 5}));
  log.Thicknesses = {1, 2, 3.5};
  BottomsFromThicknesses(log);
  EXPECT_EQ(log.Bottoms, (arofdoubleM{1, 3, 6.5}));
  ThicknessesFromBottoms(log);
  EXPECT_EQ(log.Thicknesses, (arofdoubleM{1, 2, 3.5}));
}

}  // namespace
}  // namespace pelvanor::survey
